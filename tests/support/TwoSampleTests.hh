// Two-sample tests for samplers checked against a slower sampler they stand for: chi-square of
// counts and Kolmogorov-Smirnov of values.
#ifndef HxTest_TwoSampleTests_hh
#define HxTest_TwoSampleTests_hh

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace hxtest {

// Chi-square of two samples' counts per key, bins of fewer than 20 together pooled into one,
// as the Wilson-Hilferty normal deviate of chi^2 over its degrees of freedom: above 3.5 with
// probability 2e-4 when both samples come from one distribution.
template <class Key>
double TwoSampleChiSquareDeviate(const std::map<Key, double>& a, const std::map<Key, double>& b) {
  std::map<Key, std::pair<double, double>> bins;
  double na = 0., nb = 0.;
  for (const auto& [k, n] : a) {
    bins[k].first += n;
    na += n;
  }
  for (const auto& [k, n] : b) {
    bins[k].second += n;
    nb += n;
  }
  double chi2 = 0., pooledA = 0., pooledB = 0.;
  int dof = -1;
  const auto add = [&](double x, double y) {
    const double d = std::sqrt(nb / na) * x - std::sqrt(na / nb) * y;
    chi2 += d * d / (x + y);
    ++dof;
  };
  for (const auto& [k, n] : bins) {
    if (n.first + n.second < 20.) {
      pooledA += n.first;
      pooledB += n.second;
    } else {
      add(n.first, n.second);
    }
  }
  if (pooledA + pooledB > 0.) {
    add(pooledA, pooledB);
  }
  if (dof < 1) {
    return 0.;
  }
  const double v = 2. / (9. * dof);
  return (std::cbrt(chi2 / dof) - (1. - v)) / std::sqrt(v);
}

// sqrt(n m / (n + m)) times the largest distance of the two empirical distributions: above
// 1.95 with probability 1e-3 when both come from one continuous distribution.
inline double TwoSampleKolmogorovSmirnov(std::vector<double> x, std::vector<double> y) {
  std::sort(x.begin(), x.end());
  std::sort(y.begin(), y.end());
  std::size_t i = 0, j = 0;
  double d = 0.;
  while (i < x.size() && j < y.size()) {
    const double v = std::min(x[i], y[j]);
    while (i < x.size() && x[i] <= v) {
      ++i;
    }
    while (j < y.size() && y[j] <= v) {
      ++j;
    }
    d = std::max(d, std::fabs(double(i) / double(x.size()) - double(j) / double(y.size())));
  }
  const double n = double(x.size()), m = double(y.size());
  return d * std::sqrt(n * m / (n + m));
}

} // namespace hxtest

#endif
