// The ziggurat's tables and draws.
#include "detail/HxZiggurat.hh"

#include "HxFastMath.hh"

#include <CLHEP/Random/RandomEngine.h>

#include <cmath>

namespace {

long double F(long double x) {
  return std::exp(-0.5L * x * x);
}

long double Area(long double r) { // of each layer: the base's rectangle and the tail
  return r * F(r) + std::sqrt(std::acos(-1.L) / 2.L) * std::erfc(r / std::sqrt(2.L));
}

// f(x_{N-1}) + v / x_{N-1} - 1 for a base of width r: zero when the top layer closes at x_N = 0;
// positive (1) when the layers close below the top already.
long double Closure(long double r, int layers) {
  const long double v = Area(r);
  long double x = r;
  for (int k = 1; k < layers - 1; ++k) {
    const long double next = F(x) + v / x;
    if (next >= 1.L) {
      return 1.L;
    }
    x = std::sqrt(-2.L * std::log(next));
  }
  return F(x) + v / x - 1.L;
}

} // namespace

HxZiggurat::HxZiggurat() {
  // r by bisection about the paper's 3.442619855899, to 2e-19 of closure.
  long double lo = 3.43L;
  long double hi = 3.45L;
  for (int i = 0; i < 64; ++i) {
    const long double mid = 0.5L * (lo + hi);
    (Closure(mid, kLayers) > 0.L ? lo : hi) = mid;
  }
  const long double r = lo;
  const long double v = Area(r);
  width[0] = static_cast<double>(v / F(r));
  width[1] = static_cast<double>(r);
  height[1] = static_cast<double>(F(r));
  long double x = r;
  for (int k = 1; k + 1 < kLayers; ++k) {
    x = std::sqrt(-2.L * std::log(F(x) + v / x));
    width[static_cast<std::size_t>(k + 1)] = static_cast<double>(x);
    height[static_cast<std::size_t>(k + 1)] = static_cast<double>(F(x));
  }
  width[kLayers] = 0.;
  height[kLayers] = 1.;
  tail = static_cast<double>(r);
}

double HxZiggurat::Normal(double u, CLHEP::HepRandomEngine& engine) const {
  for (;;) {
    const double scaled = u * (2 * kLayers);
    const int j = static_cast<int>(scaled);
    const auto k = static_cast<std::size_t>(j >> 1);
    const double sign = (j & 1) != 0 ? -1. : 1.;
    const double x = (scaled - j) * width[k];
    if (x < width[k + 1]) {
      return sign * x;
    }
    if (k == 0) {
      for (;;) {
        double r[2];
        engine.flatArray(2, r);
        const double t = -hxfast::Log(r[0]) / tail;
        if (-2. * hxfast::Log(r[1]) > t * t) {
          return sign * (tail + t);
        }
      }
    }
    const double y = height[k] + engine.flat() * (height[k + 1] - height[k]);
    if (y < hxfast::Exp(-0.5 * x * x)) {
      return sign * x;
    }
    u = engine.flat();
  }
}
