// The ziggurat's deviates against the standard normal distribution: Kolmogorov-Smirnov over all
// and beyond the base's width, where its tail method takes over, and a chi-square of 1000 bins
// of equal probability, which sees the layers' wedges one by one.
#include "detail/HxZiggurat.hh"

#include "ScriptedEngine.hh"

#include <CLHEP/Random/Random.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double Phi(double x) {
  return 0.5 * std::erfc(-x / std::sqrt(2.));
}

// sqrt(n) times the largest distance of the sample's distribution function from cdf.
template <class Cdf> double KolmogorovSmirnov(std::vector<double> x, Cdf cdf) {
  std::sort(x.begin(), x.end());
  const double n = double(x.size());
  double d = 0.;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double f = cdf(x[i]);
    d = std::max({d, std::fabs(f - double(i) / n), std::fabs(f - double(i + 1) / n)});
  }
  return d * std::sqrt(n);
}

class Ziggurat : public hxtest::SeededEngineTest {};

TEST_F(Ziggurat, DeviatesAreStandardNormalIncludingTheTails) {
  const HxZiggurat ziggurat;
  CLHEP::HepRandomEngine& engine = *CLHEP::HepRandom::getTheEngine();
  constexpr int n = 2000000;
  constexpr double base = 3.44; // about the base's width, where the tail begins
  std::vector<double> all, beyond;
  all.reserve(n);
  for (int i = 0; i < n; ++i) {
    const double x = ziggurat.Normal(engine.flat(), engine);
    all.push_back(x);
    if (std::fabs(x) > base) {
      beyond.push_back(std::fabs(x));
    }
  }
  EXPECT_LT(KolmogorovSmirnov(all, Phi), 1.95); // false alarms 1e-3
  constexpr int bins = 1000;
  std::vector<double> counts(bins, 0.);
  for (const double x : all) {
    ++counts[static_cast<std::size_t>(std::min(int(Phi(x) * bins), bins - 1))];
  }
  double chi2 = 0.;
  for (const double c : counts) {
    chi2 += (c - double(n) / bins) * (c - double(n) / bins) / (double(n) / bins);
  }
  const double v = 2. / (9. * (bins - 1)); // Wilson-Hilferty: false alarms 2e-4 at 3.5
  EXPECT_LT((std::cbrt(chi2 / (bins - 1)) - (1. - v)) / std::sqrt(v), 3.5) << chi2;
  // |x| beyond the base: P(|x| > x | |x| > base) = Phi(-x) / Phi(-base); 1150 of them.
  const double tail = Phi(-base);
  ASSERT_GT(beyond.size(), 900u);
  EXPECT_LT(KolmogorovSmirnov(beyond, [&](double x) { return 1. - Phi(-x) / tail; }), 1.95);
  // Their number: 2 n Phi(-base), Poisson.
  const double expected = 2. * n * tail;
  EXPECT_NEAR(double(beyond.size()), expected, 4. * std::sqrt(expected));
}

} // namespace
