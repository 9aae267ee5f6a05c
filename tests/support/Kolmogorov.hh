// Test helper: Kolmogorov's asymptotic distribution, for one-sample tests of a sampler against
// the distribution function it stands for.
#ifndef HxTest_Kolmogorov_hh
#define HxTest_Kolmogorov_hh

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace hxtest {

// The probability of a one-sample distance at least d among n samples (with Stephens'
// correction of the scale for finite n).
inline double KolmogorovP(double d, std::size_t n) {
  const double lambda = (std::sqrt(double(n)) + 0.12 + 0.11 / std::sqrt(double(n))) * d;
  double p = 0.;
  for (int k = 1; k <= 100; ++k) {
    p += (k % 2 == 1 ? 2. : -2.) * std::exp(-2. * k * k * lambda * lambda);
  }
  return std::clamp(p, 0., 1.);
}

} // namespace hxtest

#endif
