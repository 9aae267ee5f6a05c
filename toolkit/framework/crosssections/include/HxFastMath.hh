// Exponential and logarithm in plain arithmetic, for loops over many numbers that the compiler
// can vectorise (no calls, no tables, no branches): within 1e-15 of libm's, far below any
// statistical error of the Monte Carlo estimates they serve.
#ifndef HxFastMath_hh
#define HxFastMath_hh

#include <cstdint>
#include <cstring>
#include <limits>

namespace hxfast {

inline std::uint64_t Bits(double x) {
  std::uint64_t b = 0;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

inline double FromBits(std::uint64_t b) {
  double x = 0.0;
  std::memcpy(&x, &b, sizeof x);
  return x;
}

// ln 2 split so that k ln2Hi is exact for |k| < 2^20 (the high part of fdlibm's).
constexpr double ln2Hi = 6.93147180369123816490e-01;
constexpr double ln2Lo = 1.90821492927058770002e-10;

// e^x with a relative error below 1e-15 for x in [-708, 709]; 0 below, +inf above (where e^x
// leaves the normal numbers or nearly overflows); NaN stays NaN. x = k ln 2 + r with
// |r| <= ln 2 / 2, e^r by its Taylor series to r^12 (remainder below r^13 / 13! e^{-r} < 3e-16),
// 2^k from the exponent bits: the rounding of x log2(e) + 1.5 2^52 leaves k in the low bits of
// the sum. The range is settled by a choice at the end: a choice that arithmetic follows would
// keep the compiler from vectorising (it may not speculate a floating operation).
inline double Exp(double x) {
  constexpr double log2e = 1.4426950408889634;
  constexpr double shift = 0x1.8p52;
  const double kd = x * log2e + shift;
  const double k = kd - shift;
  const double r = (x - k * ln2Hi) - k * ln2Lo;
  // Estrin's scheme: pairs of terms, then pairs of pairs, so that the chain of dependent
  // operations is four deep instead of twelve.
  const double r2 = r * r;
  const double r4 = r2 * r2;
  const double r8 = r4 * r4;
  const double a0 = 1.0 + r;
  const double a1 = 1.0 / 2.0 + r * (1.0 / 6.0);
  const double a2 = 1.0 / 24.0 + r * (1.0 / 120.0);
  const double a3 = 1.0 / 720.0 + r * (1.0 / 5040.0);
  const double a4 = 1.0 / 40320.0 + r * (1.0 / 362880.0);
  const double a5 = 1.0 / 3628800.0 + r * (1.0 / 39916800.0);
  const double a6 = 1.0 / 479001600.0;
  const double b0 = a0 + r2 * a1;
  const double b1 = a2 + r2 * a3;
  const double b2 = a4 + r2 * a5;
  const double c0 = b0 + r4 * b1;
  const double c1 = b2 + r4 * a6;
  const double p = c0 + r8 * c1;
  // (bits of kd) << 52 is k << 52 modulo 2^64; adding the bits of 1.0 makes 2^k.
  const double y = p * FromBits((Bits(kd) << 52) + 0x3ff0000000000000ULL);
  return x < -708.0 ? 0.0 : (x > 709.0 ? std::numeric_limits<double>::infinity() : y);
}

// ln x with a relative error below 1e-15 for positive, normal, finite x (nothing else is
// checked). x = 2^e m with m in [sqrt(1/2), sqrt(2)); ln m = 2 atanh(u), u = (m - 1) / (m + 1),
// |u| <= 0.172, by its series to u^19 (remainder below u^20 / 21 < 1e-16 relative).
inline double Log(double x) {
  const std::uint64_t bits = Bits(x);
  // The exponent field of x / sqrt(1/2) is e + 1023; 1024 more keeps the difference positive.
  // Integer steps only, which vectorise where a selected product would not.
  const std::uint64_t biased = (bits - 0x3fe6a09e667f3bcdULL + 0x4000000000000000ULL) >> 52;
  const double m = FromBits(bits - (biased << 52) + 0x4000000000000000ULL);
  // e + 1024 read as a double: 2^52 + e + 1024, minus 2^52 + 1024.
  const double e = FromBits(0x4330000000000000ULL | biased) - (0x1p52 + 1024.0);
  const double f = m - 1.0; // exact
  const double u = f / (2.0 + f);
  const double u2 = u * u;
  // 2/3 + 2/5 u^2 + ... + 2/19 u^16 by Estrin's scheme, as in Exp
  const double u4 = u2 * u2;
  const double u8 = u4 * u4;
  const double a0 = 2.0 / 3.0 + u2 * (2.0 / 5.0);
  const double a1 = 2.0 / 7.0 + u2 * (2.0 / 9.0);
  const double a2 = 2.0 / 11.0 + u2 * (2.0 / 13.0);
  const double a3 = 2.0 / 15.0 + u2 * (2.0 / 17.0);
  const double b0 = a0 + u4 * a1;
  const double b1 = a2 + u4 * a3;
  const double p = b0 + u8 * (b1 + u8 * (2.0 / 19.0));
  const double lnM = 2.0 * u + u * u2 * p;
  return e * ln2Hi + (e * ln2Lo + lnM);
}

} // namespace hxfast

#endif
