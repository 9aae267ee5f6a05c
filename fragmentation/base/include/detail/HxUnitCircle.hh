// Cosine and sine of uniform angles (azimuths) and the tangent of a Breit-Wigner's angle, to
// rounding, in a few multiplications and a table: they follow every hadron and every decay.
#ifndef HxUnitCircle_hh
#define HxUnitCircle_hh

#include <algorithm>
#include <array>
#include <cmath>

class HxUnitCircle {
public:
  // cos and sin of 2 pi u, u in [0, 1]: 2 pi u = the centre of one of kArcs equal arcs (its
  // cosine and sine from the table) plus r, |r| <= pi / kArcs, with cos r and sin r by their
  // series to r^6 and r^7 (remainders below 2e-20). Within 4e-16 of the exact values; libm's
  // sincos costs three times as much.
  static void CosSinTwoPi(double u, double& c, double& s) {
    const Table& t = GetTable();
    const double x = u * kArcs; // exact: kArcs is a power of 2
    const auto i = static_cast<std::size_t>(std::min(static_cast<int>(x), kArcs - 1));
    const double r = (x - static_cast<double>(i) - 0.5) * kArc;
    const double r2 = r * r;
    const double cr = 1. + r2 * (-1. / 2. + r2 * (1. / 24. - r2 * (1. / 720.)));
    const double sr = r * (1. + r2 * (-1. / 6. + r2 * (1. / 120. - r2 * (1. / 5040.))));
    c = t.cos[i] * cr - t.sin[i] * sr;
    s = t.sin[i] * cr + t.cos[i] * sr;
  }

  // tan(theta) for |theta| <= pi / 2 (plus rounding), as sin / cos of |theta| with its sign:
  // within 4e-16 (1 + |tan|) (1 + 1 / (pi / 2 - |theta|)), the error of cos near the pole being
  // as large as the rounding of theta itself there.
  static double Tan(double theta) {
    double c = 0.;
    double s = 0.;
    CosSinTwoPi(std::fabs(theta) * kOverTwoPi, c, s);
    return std::copysign(s / c, theta);
  }

private:
  static constexpr int kArcs = 256;
  static constexpr double kArc = 6.283185307179586476925286766559 / kArcs;
  static constexpr double kOverTwoPi = 1. / 6.283185307179586476925286766559;

  struct Table {
    std::array<double, kArcs> cos, sin;
  };
  // The arcs' centres in long double (64 bits of mantissa), rounded once to double.
  static const Table& GetTable() {
    static const Table table = [] {
      const long double twoPi = 6.283185307179586476925286766559L;
      Table t{};
      for (int i = 0; i < kArcs; ++i) {
        const long double a = twoPi * (i + 0.5L) / kArcs;
        t.cos[static_cast<std::size_t>(i)] = static_cast<double>(std::cos(a));
        t.sin[static_cast<std::size_t>(i)] = static_cast<double>(std::sin(a));
      }
      return t;
    }();
    return table;
  }
};

#endif
