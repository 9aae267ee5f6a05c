// Exact standard normal deviates by the ziggurat method, one number from the engine in 98.8 % of
// draws: the transverse momenta of the string's breaks.
#ifndef HxZiggurat_hh
#define HxZiggurat_hh

#include <array>

namespace CLHEP {
class HepRandomEngine;
}

// G. Marsaglia, W. W. Tsang, "The Ziggurat Method for Generating Random Variables", J. Stat.
// Softw. 5 (2000) 8: f(x) = exp(-x^2 / 2) on x >= 0 covered by N = 128 layers of equal area v, the
// base a rectangle of width r = x_1 with the tail beyond it, layer k >= 1 the rectangle [0, x_k]
// x [f(x_k), f(x_{k+1})], x_{k+1} = f^-1(f(x_k) + v / x_k), x_N = 0. A draw: u in [0, 1) gives
// the layer (7 bits), the sign (1 bit) and x = w X_k (w the remaining 45 bits, X_0 = v / f(r),
// X_k = x_k); x < x_{k+1} is under the curve. Otherwise, for the base, x from the tail by
// Marsaglia's method (x = -ln(u1) / r, kept when -2 ln(u2) > x^2: r + x), and for a layer, a
// height in it by one more number, kept below f(x); else all again. The tables are computed in
// long double, v = r f(r) + the tail's area, r solved so that the top layer closes at x_N = 0
// (to 2e-19; the paper's 3.442619855899 to its twelve digits).
class HxZiggurat {
public:
  HxZiggurat();

  // A standard normal deviate; the first number u given (the caller's), the engine's after it.
  double Normal(double u, CLHEP::HepRandomEngine& engine) const;

private:
  static constexpr int kLayers = 128;
  std::array<double, kLayers + 1> width{};  // X_k, and x_N = 0
  std::array<double, kLayers + 1> height{}; // f(x_k) for k >= 1, f(x_N) = 1
  double tail = 0.;                         // r
};

#endif
