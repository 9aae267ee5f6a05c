// Statistics of first-rank hadrons, the hadron next to the first end made by the first break:
// its z against the Lund function (Kolmogorov-Smirnov, quark and diquark ends), its transverse
// momentum's width, the flavour ratios of the breaks against their parameters, and resonance
// masses and channels from their whole lines, with the Monash 2013 set (under which few strings
// are fragmented again).
#include "HxStringFragmentation.hh"

#include "HxDecayTable.hh"
#include "HxParticleDefinition.hh"
#include "HxParticleTable.hh"
#include "HxScopedEngine.hh"
#include "Kolmogorov.hh"
#include "ReplayEngine.hh"
#include "StringFixtures.hh"

#include <CLHEP/Random/MTwistEngine.h>
#include <CLHEP/Units/SystemOfUnits.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using CLHEP::GeV;

// Replays a prefix of numbers at the start of each string, then a seeded Mersenne Twister: the
// prefix (stopping smearing 1/2, first break at the + end) makes the first hadron of the list
// the first end's first-rank hadron.
class PrefixEngine : public hxtest::ReplayEngine {
public:
  explicit PrefixEngine(long seed) : ReplayEngine("PrefixEngine"), rest(seed) {}
  void Restart() { next = 0; }
  double flat() override { return next < prefix.size() ? prefix[next++] : rest.flat(); }

private:
  std::vector<double> prefix = {0.5, 0.25};
  std::size_t next = 0;
  CLHEP::MTwistEngine rest;
};

// First-rank hadrons of many strings along z at rest, from the first end; strings fragmented
// again (a finish without solution) are left out, their first break not being the first draws.
std::vector<HxHadron> FirstRank(const HxLundParameters& p, int code1, int code2, double mass,
                                int strings, long seed) {
  PrefixEngine engine(seed);
  const HxScopedEngine installed(engine);
  HxStringFragmentation fragmentation(p);
  const HxStringEnds string = hxtest::MakeString(code1, code2, mass, {0., 0., 1.});
  std::vector<HxHadron> hadrons, first;
  for (int i = 0; i < strings; ++i) {
    hadrons.clear();
    engine.Restart();
    const long restarts = fragmentation.GetStatistics().restarts;
    fragmentation.Fragment(string, hadrons);
    if (fragmentation.GetStatistics().restarts == restarts) {
      first.push_back(hadrons.front());
    }
  }
  EXPECT_GE(first.size(), 0.97 * strings); // restarts are about 1 % of strings
  return first;
}

// Distribution function of f(z) ~ z^-1 (1 - z)^a exp(-b m^2 / z) by Simpson's rule on a grid.
class ZDistribution {
public:
  ZDistribution(double a, double c) : z(kGrid + 1), cdf(kGrid + 1, 0.) {
    const auto f = [&](double x) {
      return x > 0. && x < 1. ? std::pow(1. - x, a) * std::exp(-c / x) / x : 0.;
    };
    for (int i = 0; i <= kGrid; ++i) {
      z[i] = double(i) / kGrid;
    }
    for (int i = 1; i <= kGrid; ++i) {
      cdf[i] =
          cdf[i - 1] + (f(z[i - 1]) + 4. * f(0.5 * (z[i - 1] + z[i])) + f(z[i])) / (6. * kGrid);
    }
  }
  double operator()(double x) const {
    const auto i = std::min(static_cast<std::size_t>(x * kGrid), std::size_t(kGrid - 1));
    const double t = x * kGrid - double(i);
    return (cdf[i] + t * (cdf[i + 1] - cdf[i])) / cdf[kGrid];
  }

private:
  static constexpr int kGrid = 200000;
  std::vector<double> z, cdf;
};

struct ZCase {
  const char* what;
  int code1, code2;
  double a; // of the first end
};

TEST(FirstRankHadrons, ZFollowsTheLundFunctionOfTheirEnd) {
  // Without transverse momentum, strange quarks, diquark pairs, vector mesons and etas a u end
  // makes pi+ or pi0 and a ud0 end a proton or a neutron; b mT^2 = b m^2 of each. z = p+ / M.
  HxLundParameters p = HxLundParameters::Monash2013();
  p.sigmaPt = 0.;
  p.strangeSuppression = 0.;
  p.diquarkSuppression = 0.;
  p.vectorLight = 0.;
  p.vectorStrange = 0.;
  p.etaSuppression = 0.;
  p.etaPrimeSuppression = 0.;
  const std::vector<ZCase> cases = {{"u end", 2, -2, p.a}, {"ud0 end", 2101, 2, p.a + p.aDiquark}};
  const double mass = 60. * GeV;
  double smallest = 1.;
  std::string worst;
  for (const ZCase& k : cases) {
    std::map<const HxParticleDefinition*, std::optional<ZDistribution>> distributions;
    std::vector<double> u;
    for (const HxHadron& h : FirstRank(p, k.code1, k.code2, mass, 100000, 31)) {
      auto& d = distributions[h.definition];
      if (!d) {
        d.emplace(k.a, p.b * h.mass * h.mass);
      }
      u.push_back((*d)((h.momentum.e() + h.momentum.pz()) / mass));
    }
    EXPECT_EQ(distributions.size(), 2u) << k.what;
    std::sort(u.begin(), u.end());
    double distance = 0.;
    for (std::size_t i = 0; i < u.size(); ++i) {
      distance = std::max({distance, std::fabs(u[i] - double(i) / u.size()),
                           std::fabs(u[i] - double(i + 1) / u.size())});
    }
    const double prob = hxtest::KolmogorovP(distance, u.size());
    if (prob < smallest) {
      smallest = prob;
      worst = std::string(k.what) + ": D " + std::to_string(distance);
    }
  }
  EXPECT_GT(smallest * double(cases.size()), 1e-3) << worst;
}

TEST(FirstRankHadrons, TransverseMomentumHasTheWidthOfOneQuark) {
  // The first end has no pT: its first-rank hadron has the new quark's, -k, sigma / sqrt 2 per
  // component (<px^2> = sigma^2 / 2) and |k|^2 exponential with mean sigma^2.
  const HxLundParameters p = HxLundParameters::Monash2013();
  const std::vector<HxHadron> first = FirstRank(p, 2, -2, 40. * GeV, 20000, 8);
  double px2 = 0., py2 = 0., pt4 = 0.;
  for (const HxHadron& h : first) {
    px2 += h.momentum.px() * h.momentum.px();
    py2 += h.momentum.py() * h.momentum.py();
    pt4 += std::pow(h.momentum.perp2(), 2);
  }
  const double n = double(first.size());
  const double v = 0.5 * p.sigmaPt * p.sigmaPt;
  // px^2 of a Gaussian: variance 2 v^2; |k|^4 of an exponential: mean 2 sigma^4.
  const double error = v * std::sqrt(2. / n);
  EXPECT_NEAR(px2 / n, v, 4. * error);
  EXPECT_NEAR(py2 / n, v, 4. * error);
  const double s4 = std::pow(p.sigmaPt, 4);
  EXPECT_NEAR(pt4 / n, 2. * s4, 4. * s4 * std::sqrt(20. / n)); // var of |k|^4: 20 sigma^8
}

TEST(FirstRankHadrons, FlavourRatiosOfTheFirstBreakFollowTheParameters) {
  // From a u end the first break's new pair shows in the hadron: d -> pi+ / rho+, s -> K+ /
  // K*+, u -> pi0, eta, eta', rho0, omega, a diquark -> a baryon. eta and eta' are kept with
  // their suppression, a break drawn again otherwise, which leaves the other ratios alone.
  const HxLundParameters p = HxLundParameters::Monash2013();
  const std::vector<HxHadron> first = FirstRank(p, 2, -2, 30. * GeV, 200000, 77);
  std::map<int, double> count;
  double baryons = 0.;
  for (const HxHadron& h : first) {
    ++count[h.GetPDGEncoding()];
    baryons += h.definition->GetBaryonNumber();
  }
  struct Ratio {
    const char* what;
    double top, bottom, scale, expected; // scale top / bottom against expected
  };
  const double phi = p.pseudoscalarMixingAngle + std::atan(std::sqrt(2.));
  const double dPairs = count[211] + count[213];
  const std::vector<Ratio> ratios = {
      {"s/u: (K+ + K*+) / (pi+ + rho+)", count[321] + count[323], dPairs, 1., p.strangeSuppression},
      {"qq/q: baryons / (pi+ + rho+) / (2 + s/u)", baryons, dPairs,
       1. / (2. + p.strangeSuppression), p.diquarkSuppression},
      {"V/PS light: rho+ / pi+", count[213], count[211], 1., p.vectorLight},
      {"V/PS strange: K*+ / K+", count[323], count[321], 1., p.vectorStrange},
      {"omega / rho0", count[223], count[113], 1., 1.},
      {"eta / pi0", count[221], count[111], 1., std::pow(std::cos(phi), 2) * p.etaSuppression},
      {"eta' / pi0", count[331], count[111], 1.,
       std::pow(std::sin(phi), 2) * p.etaPrimeSuppression}};
  for (const Ratio& r : ratios) {
    const double ratio = r.scale * r.top / r.bottom;
    // Poisson errors of both counts.
    const double error = ratio * std::sqrt(1. / r.top + 1. / r.bottom);
    EXPECT_NEAR(ratio, r.expected, 4. * error) << r.what;
  }
}

TEST(FirstRankHadrons, ResonancesTakeTheirWholeLineAndChannels) {
  // Where the rest of the string has tens of GeV left, nothing cuts a resonance's line: its
  // masses follow the unbounded HxDecayTable::SampleMass, whose distribution function is
  // GetProbabilityBelow (Kolmogorov-Smirnov), and its channels their fractions (chi-square).
  const HxLundParameters p = HxLundParameters::Monash2013();
  const HxDecayTable& decays = HxDecayTable::GetDecayTable();
  std::map<int, std::vector<double>> masses;
  std::map<int, std::map<int, double>> channels;
  for (const HxHadron& h : FirstRank(p, 2, -2, 30. * GeV, 40000, 5)) {
    masses[h.GetPDGEncoding()].push_back(h.mass);
    ++channels[h.GetPDGEncoding()][h.decayChannel];
  }
  for (const int code : {213, 223, 323, 113}) {
    const HxParticleDefinition& d = *HxParticleTable::GetParticleTable()->FindParticle(code);
    SCOPED_TRACE(d.GetParticleName());
    std::vector<double>& m = masses[code];
    ASSERT_GT(m.size(), 1000u);
    std::sort(m.begin(), m.end());
    double distance = 0.;
    for (std::size_t i = 0; i < m.size(); ++i) {
      const double f = decays.GetProbabilityBelow(d, m[i]);
      distance = std::max(
          {distance, std::fabs(f - double(i) / m.size()), std::fabs(f - double(i + 1) / m.size())});
    }
    EXPECT_LT(distance * std::sqrt(double(m.size())), 1.95); // false alarms 1e-3
    const std::vector<HxDecayTable::Channel>& all = decays.FindMode(code)->channels;
    double chi2 = 0.;
    for (std::size_t c = 0; c < all.size(); ++c) {
      const double expected = all[c].fraction * double(m.size());
      const double seen = channels[code][static_cast<int>(c)];
      chi2 += (seen - expected) * (seen - expected) / expected;
    }
    // The Wilson-Hilferty deviate of chi^2 with as many degrees of freedom as channels (the
    // fractions are given): false alarms 2e-4.
    const double k = double(all.size());
    const double v = 2. / (9. * k);
    EXPECT_LT((std::cbrt(chi2 / k) - (1. - v)) / std::sqrt(v), 3.5) << "channels";
  }
}

} // namespace
