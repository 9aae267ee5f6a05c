// Tests of the z sampler of Lund fragmentation: its draws follow f(z) ~ z^-1 (1 - z)^a
// exp(-c / z) (Kolmogorov-Smirnov, c on the tables and beyond, quark and diquark a), and its
// envelope lies above f with an integral within the bound that keeps the rejection rate low.
#include "detail/HxLundZSampler.hh"

#include "HxHadronicException.hh"
#include "Kolmogorov.hh"
#include "ScriptedEngine.hh"

#include <CLHEP/Random/MTwistEngine.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ln of f(z) z e^c, the density of s = -ln z on the scale the envelope is given in, written
// from f itself: (1 - z)^a exp(-c / z) e^c = (1 - z)^a exp(-c (1/z - 1)).
double LogDensity(double a, double c, double s) {
  return (a > 0. ? a * std::log(-std::expm1(-s)) : 0.) - c * std::expm1(s);
}

// The density of s on a grid dense where it lives, its maximum subtracted, and its running
// integral by Simpson's rule.
struct Tabulated {
  std::vector<double> s, cdf;
  double logMax = 0.;
  double Integral() const { return cdf.back(); }
  double Cdf(double x) const {
    if (x <= s.front()) {
      return 0.;
    }
    if (x >= s.back()) {
      return 1.;
    }
    const std::size_t i =
        static_cast<std::size_t>(std::upper_bound(s.begin(), s.end(), x) - s.begin());
    const double t = (x - s[i - 1]) / (s[i] - s[i - 1]);
    return (cdf[i - 1] + t * (cdf[i] - cdf[i - 1])) / cdf.back();
  }
};

Tabulated Tabulate(double a, double c, int points = 40000) {
  // The mode of f(z) z, and where the density has fallen by e^-60 above it.
  const double z0 = a > 0. ? 2. / (1. + std::sqrt(1. + 4. * a / c)) : 1.;
  const double s0 = -std::log(z0);
  Tabulated t;
  t.logMax = LogDensity(a, c, std::max(s0, 1e-300));
  double top = s0 + 1e-12 + s0;
  while (LogDensity(a, c, top) - t.logMax > -60.) {
    top = 2. * top + 1e-9;
  }
  const auto q = [&](double s) { return s > 0. ? std::exp(LogDensity(a, c, s) - t.logMax) : 0.; };
  t.s.resize(static_cast<std::size_t>(points) + 1);
  t.cdf.assign(t.s.size(), 0.);
  for (int i = 0; i <= points; ++i) {
    const double u = double(i) / points;
    t.s[static_cast<std::size_t>(i)] = top * u * u * u; // dense near s = 0 (large c)
  }
  for (std::size_t i = 1; i < t.s.size(); ++i) {
    const double mid = 0.5 * (t.s[i - 1] + t.s[i]);
    t.cdf[i] =
        t.cdf[i - 1] + (t.s[i] - t.s[i - 1]) * (q(t.s[i - 1]) + 4. * q(mid) + q(t.s[i])) / 6.;
  }
  return t;
}

struct Case {
  double a, c;
  bool slow; // c outside the grid: envelope built for c itself
};

TEST(LundZSampler, DrawsFollowTheSymmetricFragmentationFunction) {
  // a of quark ends (0.68), diquark ends (0.68 + 0.97), none and large; c = b mT^2 of a pion
  // (0.02), a proton (0.9), heavy (8, 200) and far off the grid on both sides; a grid node.
  const std::vector<Case> cases = {{0.68, 0.02, false},  {0.68, 0.3, false}, {0.68, 3., false},
                                   {1.65, 0.1, false},   {1.65, 0.9, false}, {1.65, 8., false},
                                   {0., 0.5, false},     {0., 1e-3, false},  {3., 200., false},
                                   {0.68, 0.125, false}, {0.68, 1e-9, true}, {1.65, 1e6, true},
                                   {3., 2000., true}};
  constexpr std::size_t kSamples = 20000;
  CLHEP::MTwistEngine engine(2027);
  double smallest = 1.;
  std::string worst;
  for (const Case& k : cases) {
    const HxLundZSampler sampler(k.a);
    const Tabulated t = Tabulate(k.a, k.c);
    std::vector<double> s(kSamples);
    for (double& x : s) {
      double oneMinusZ = 0.;
      bool slow = false;
      const double z = sampler.Sample(k.c, engine, oneMinusZ, slow);
      ASSERT_TRUE(z > 0. && z < 1.) << z;
      ASSERT_NEAR(oneMinusZ, 1. - z, 1e-15);
      ASSERT_EQ(slow, k.slow) << "a " << k.a << " c " << k.c;
      x = -std::log(z);
    }
    std::sort(s.begin(), s.end());
    double distance = 0.;
    for (std::size_t i = 0; i < s.size(); ++i) {
      const double model = t.Cdf(s[i]);
      distance = std::max({distance, std::fabs(model - double(i) / kSamples),
                           std::fabs(model - double(i + 1) / kSamples)});
    }
    const double p = hxtest::KolmogorovP(distance, kSamples);
    if (p < smallest) {
      smallest = p;
      std::ostringstream os;
      os << "a " << k.a << ", c " << k.c << ": D " << distance;
      worst = os.str();
    }
  }
  // Bonferroni over the cases.
  EXPECT_GT(smallest * double(cases.size()), 1e-3) << worst;
}

TEST(LundZSampler, EnvelopeLiesAboveTheDensityAndStaysClose) {
  // Every a the parameters allow in practice and c over the tables, between their nodes and
  // beyond the tables' ends: the envelope must hold everywhere (else the draws are biased) and
  // its integral stay within 1.3 of the density's (else the rejection rate grows). In z:
  // g(z) = f(z) e^c, the envelope's scale, and the integral of g over z is that of the density of
  // s = -ln z over s.
  double worstRatio = 0.;
  std::string where;
  for (const double a : {0., 0.3, 0.68, 1.65, 3., 6.}) {
    const HxLundZSampler sampler(a);
    for (double log2c = -30.; log2c <= 20.; log2c += 0.73) {
      const double c = std::exp2(log2c);
      const Tabulated t = Tabulate(a, c, 20000);
      for (std::size_t i = 1; i < t.s.size(); i += 37) {
        const double s = t.s[i];
        const double logG = LogDensity(a, c, s) + s; // ln g(z), z = e^-s
        ASSERT_GE(sampler.LogEnvelope(c, std::exp(-s)), logG - 1e-9 * (1. + std::fabs(logG)))
            << "a " << a << " c " << c << " s " << s;
      }
      const double ratio =
          std::exp(sampler.LogEnvelopeIntegral(c) - t.logMax - std::log(t.Integral()));
      EXPECT_GE(ratio, 1. - 1e-6) << "a " << a << " c " << c;
      if (ratio > worstRatio) {
        worstRatio = ratio;
        where = "a " + std::to_string(a) + ", c " + std::to_string(c);
      }
    }
  }
  EXPECT_LT(worstRatio, 1.3) << where;
}

TEST(LundZSampler, RefusesACThatIsNotPositiveAndFinite) {
  const HxLundZSampler sampler(0.68);
  CLHEP::MTwistEngine engine(1);
  hxtest::HxcoutCapture quiet;
  for (const double c : {0., -1., std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity()}) {
    double oneMinusZ = 0.;
    bool slow = false;
    EXPECT_THROW(sampler.Sample(c, engine, oneMinusZ, slow), HxHadronicException) << c;
  }
}

} // namespace
