// The production cross-section sample: the rings it draws, the reach that bounds every nucleon
// of a collision, its fast evaluation against the pomeron model's own, and the sample's mean:
// on hydrogen the pomeron model's inelastic cross section, on a fixed nucleus the plain Monte
// Carlo's mean.
#include "HxProductionCrossSection.hh"

#include "HxKaonMinus.hh"
#include "HxPionPlus.hh"
#include "HxPomeronCrossSection.hh"
#include "HxProton.hh"
#include "HxSampledNucleus.hh"
#include "ScriptedEngine.hh"

#include <CLHEP/Random/MTwistEngine.h>
#include <CLHEP/Units/PhysicalConstants.h>
#include <CLHEP/Units/SystemOfUnits.h>
#include <CLHEP/Vector/LorentzVector.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using CLHEP::fermi;
using CLHEP::GeV;
using ImpactParameter = HxProductionCrossSection::ImpactParameter;

const double mp = HxProton::Proton()->GetPDGMass();

CLHEP::HepLorentzVector Beam(double plab) {
  return {0., 0., plab, std::hypot(plab, mp)};
}

// Each point lies in its own ring of equal area, and the azimuths advance by the golden step.
TEST(HxProductionCrossSection, RingsHoldOnePointEach) {
  struct Case {
    int m;
    double u1, u2;
  };
  const double radius = 9. * fermi;
  for (const Case& c : {Case{1, 0., 0.}, Case{4, 0.5, 0.25}, Case{7, 0.999, 0.9}}) {
    SCOPED_TRACE(c.m);
    std::vector<ImpactParameter> b;
    HxProductionCrossSection::StratifiedImpactParameters(c.m, radius, c.u1, c.u2, b);
    ASSERT_EQ(b.size(), static_cast<std::size_t>(c.m));
    for (int k = 0; k < c.m; ++k) {
      const ImpactParameter& p = b[static_cast<std::size_t>(k)];
      EXPECT_NEAR((p.x * p.x + p.y * p.y) / (radius * radius), (k + c.u1) / c.m, 1e-12);
      double turn = std::atan2(p.y, p.x) / CLHEP::twopi - c.u2 - k * 0.6180339887498949;
      turn -= std::round(turn);
      if ((k + c.u1) > 0.) {
        EXPECT_NEAR(turn, 0., 1e-9);
      }
    }
  }
}

// Draw takes exactly three numbers, u1 and u2 for the rings, then the roulette's seed.
TEST(HxProductionCrossSection, DrawTakesThreeNumbers) {
  HxSampledNucleus nucleus;
  {
    CLHEP::MTwistEngine engine(5);
    const HxScopedEngine installed(engine);
    nucleus.Init(12, 6);
  }
  HxProductionCrossSection xs(HxProton::Proton());
  hxtest::ScriptedEngine script({0.3, 0.7, 0.5});
  const double radius = nucleus.GetOuterRadius() + 2. * fermi;
  const CLHEP::HepLorentzVector p = Beam(31. * GeV);
  const HxProductionCrossSection::Sample s =
      xs.Draw(nucleus, p, radius, [&script] { return script.flat(); });
  EXPECT_EQ(script.Draws(), 3u);
  EXPECT_FALSE(script.Exhausted());
  const int m = HxProductionCrossSection::ImpactParametersPerConfiguration(12);
  EXPECT_EQ(s.impactParameters, m);
  EXPECT_EQ(s.discRadius, radius);
  std::vector<ImpactParameter> b;
  HxProductionCrossSection::StratifiedImpactParameters(m, radius, 0.3, 0.7, b);
  EXPECT_EQ(s.probability, xs.MeanProbability(nucleus, p, b, std::uint64_t{1} << 52));
}

// The collision-wide reach lies beyond every nucleon's own bound for any s of the range, also
// when the range reaches below the threshold where the energy dependence freezes.
TEST(HxProductionCrossSection, EnvelopeBoundsEveryNucleonOfTheRange) {
  HxProductionCrossSection xs(HxProton::Proton());
  const HxPomeronCrossSection& pomeron = xs.GetPomeronCrossSection();
  const double GeV2 = GeV * GeV;
  struct Range {
    double low, high; // GeV^2
  };
  for (const Range& r :
       {Range{0.5, 3.}, Range{55., 62.}, Range{180., 200.}, Range{2.4e7, 2.6e7}, Range{1.9, 1e8}}) {
    SCOPED_TRACE(r.low);
    const double envelope = xs.InelasticBound2(r.low * GeV2, r.high * GeV2,
                                               HxProductionCrossSection::NegligibleProbability);
    for (int i = 0; i <= 200; ++i) {
      const double s = r.low * std::pow(r.high / r.low, i / 200.) * GeV2;
      const HxPomeronCrossSection::Eikonal e = pomeron.GetEikonal(s);
      EXPECT_GE(envelope,
                pomeron.GetInelasticBound2(e, HxProductionCrossSection::NegligibleProbability));
      EXPECT_LT(pomeron.GetInelasticProbability(pomeron.GetProfile(e, envelope)),
                HxProductionCrossSection::NegligibleProbability);
    }
  }
  EXPECT_TRUE(std::isnan(xs.InelasticBound2(std::nan(""), 10. * GeV2, 1e-3)));
  EXPECT_TRUE(std::isnan(xs.InelasticBound2(10. * GeV2, std::nan(""), 1e-3)));
}

// MeanProbability skips far nucleons, takes each nucleon's eikonal from the ends of the
// collision's s range and its factors from hxfast::Exp, yet agrees with the mean of Probability
// (the pomeron model's own functions, every nucleon) to 1e-12, for carbon and lead, at rest
// and boosted into the nucleon-nucleon frame, for each species' parameters, from a pion whose
// s range reaches below the freeze of the energy dependence (the eikonals then come from the
// pomeron model nucleon by nucleon) to 10^7 GeV/c; a NaN momentum reaches the result.
TEST(HxProductionCrossSection, MeanProbabilityAgreesWithTheMeanOfProbability) {
  struct Case {
    const HxParticleDefinition* projectile;
    double plab; // GeV/c
    int A;
  };
  CLHEP::MTwistEngine engine(11);
  const HxScopedEngine installed(engine);
  for (const Case& c :
       {Case{HxProton::Proton(), 100., 12}, Case{HxProton::Proton(), 100., 208},
        Case{HxProton::Proton(), 1e7, 208}, Case{HxPionPlus::PionPlus(), 0.05, 12},
        Case{HxPionPlus::PionPlus(), 30., 63}, Case{HxKaonMinus::KaonMinus(), 10., 27}}) {
    const double m = c.projectile->GetPDGMass();
    const CLHEP::HepLorentzVector p(0., 0., c.plab * GeV, std::hypot(c.plab * GeV, m));
    const CLHEP::Hep3Vector beta = -(p + CLHEP::HepLorentzVector(0., 0., 0., mp)).boostVector();
    HxProductionCrossSection xs(c.projectile);
    for (bool boosted : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << c.projectile->GetParticleName() << " " << c.plab << " GeV/c, A = " << c.A
                   << (boosted ? " boosted" : " at rest"));
      HxSampledNucleus nucleus;
      nucleus.Init(c.A, c.A / 2);
      CLHEP::HepLorentzVector beam = p;
      if (boosted) {
        nucleus.DoLorentzBoost(beta);
        beam.boost(beta);
      }
      const double radius = nucleus.GetOuterRadius() + 3. * fermi;
      for (int points : {1, 5, 16}) {
        std::vector<ImpactParameter> b;
        HxProductionCrossSection::StratifiedImpactParameters(points, radius, engine.flat(),
                                                             engine.flat(), b);
        double sum = 0.;
        for (const ImpactParameter& point : b) {
          sum += xs.Probability(nucleus, beam, point);
        }
        EXPECT_NEAR(xs.MeanProbability(nucleus, beam, b), sum / points, 1e-12);
      }
      const std::vector<ImpactParameter> centre(1);
      EXPECT_GT(xs.MeanProbability(nucleus, beam, centre), 0.);
      const CLHEP::HepLorentzVector nan(0., 0., std::nan(""), beam.e());
      EXPECT_TRUE(std::isnan(xs.MeanProbability(nucleus, nan, centre)));
    }
  }
}

// The roulette of the far factors is unbiased and adds little spread: on a lead configuration,
// over many seeds its estimate averages to the exact one within several standard errors, and
// one estimate is off by far less than the impact parameters' spread.
TEST(HxProductionCrossSection, RouletteKeepsTheMean) {
  CLHEP::MTwistEngine engine(31);
  const HxScopedEngine installed(engine);
  HxSampledNucleus lead;
  lead.Init(208, 82);
  HxProductionCrossSection xs(HxProton::Proton());
  const CLHEP::HepLorentzVector p = Beam(100. * GeV);
  std::vector<ImpactParameter> b;
  HxProductionCrossSection::StratifiedImpactParameters(3, lead.GetOuterRadius() + 2. * fermi, 0.5,
                                                       0.1, b);
  const double exact = xs.MeanProbability(lead, p, b);
  double sum = 0., sum2 = 0.;
  const int seeds = 2000;
  for (int i = 0; i < seeds; ++i) {
    const double x = xs.MeanProbability(lead, p, b, static_cast<std::uint64_t>(i)) - exact;
    sum += x;
    sum2 += x * x;
  }
  const double mean = sum / seeds;
  const double sd = std::sqrt((sum2 / seeds - mean * mean) * seeds / (seeds - 1));
  EXPECT_GT(sd, 0.); // some factors were left to chance
  EXPECT_NEAR(mean, 0., 5. * sd / std::sqrt(seeds));
  EXPECT_LT(sd, 1e-3 * exact);
}

// pi R^2 <P> over hydrogen samples in the disc out to the pomeron's reach at 1e-4 (at least
// 1.5 fm) agrees with the model's inelastic cross section within five standard errors, from
// 10 GeV/c to 13 TeV; at 7 and 13 TeV that reach lies beyond 1.5 fm, so that a 1.5 fm disc
// would cut off part of the overlap.
TEST(HxProductionCrossSection, HydrogenGivesThePomeronInelasticCrossSection) {
  HxProductionCrossSection xs(HxProton::Proton());
  const HxPomeronCrossSection& pomeron = xs.GetPomeronCrossSection();
  HxSampledNucleus hydrogen;
  hydrogen.Init(1, 1);
  CLHEP::MTwistEngine engine(7);
  auto uniform = [&engine] { return engine.flat(); };
  auto estimate = [&](const CLHEP::HepLorentzVector& p, double radius, double& error) {
    double sum = 0., sum2 = 0.;
    const int samples = 16000;
    for (int i = 0; i < samples; ++i) {
      const double x =
          CLHEP::pi * radius * radius * xs.Draw(hydrogen, p, radius, uniform).probability;
      sum += x;
      sum2 += x * x;
    }
    const double mean = sum / samples;
    error = std::sqrt((sum2 / samples - mean * mean) / (samples - 1));
    return mean;
  };
  struct Case {
    double sqrtS; // GeV
    bool reachBeyondFixed;
  };
  const double m2 = mp * mp;
  for (const Case& c : {Case{std::sqrt(2. * m2 + 2. * mp * std::hypot(10. * GeV, mp)) / GeV, false},
                        Case{7000., true}, Case{13000., true}}) {
    SCOPED_TRACE(c.sqrtS);
    const double s = c.sqrtS * c.sqrtS * GeV * GeV;
    const double elab = (s - 2. * m2) / (2. * mp);
    const CLHEP::HepLorentzVector p = Beam(std::sqrt(elab * elab - m2));
    const double inelastic = pomeron.GetInelasticCrossSection(s);
    const double margin = std::max(1.5 * fermi, std::sqrt(pomeron.GetInelasticReach2(s, 1e-4)));
    double error = 0.;
    const double sigma = estimate(p, hydrogen.GetOuterRadius() + margin, error);
    EXPECT_NEAR(sigma, inelastic, 5. * error);
    EXPECT_LT(error, 3e-3 * inelastic);
    if (c.reachBeyondFixed) {
      EXPECT_GT(margin, 1.5 * fermi);
      const double fixed = estimate(p, hydrogen.GetOuterRadius() + 1.5 * fermi, error);
      EXPECT_LE(fixed, inelastic + 2. * error);
    }
  }
}

// The rings change the spread, not the mean: on one lead configuration their samples average
// to the disc mean of plain uniform impact parameters within several standard errors.
TEST(HxProductionCrossSection, RingsKeepTheMeanOfUniformImpactParameters) {
  CLHEP::MTwistEngine engine(23);
  const HxScopedEngine installed(engine);
  HxSampledNucleus lead;
  lead.Init(208, 82);
  HxProductionCrossSection xs(HxProton::Proton());
  const CLHEP::HepLorentzVector p = Beam(100. * GeV);
  const double radius = lead.GetOuterRadius() + 2. * fermi;
  auto mean = [](double sum, double sum2, int n, double& error) {
    const double m = sum / n;
    error = std::sqrt((sum2 / n - m * m) / (n - 1));
    return m;
  };
  std::vector<ImpactParameter> b(1);
  double sum = 0., sum2 = 0.;
  const int plain = 6000;
  for (int i = 0; i < plain; ++i) {
    const double r = radius * std::sqrt(engine.flat());
    const double phi = CLHEP::twopi * engine.flat();
    b[0] = {r * std::cos(phi), r * std::sin(phi)};
    const double x = xs.MeanProbability(lead, p, b);
    sum += x;
    sum2 += x * x;
  }
  double plainError = 0.;
  const double plainMean = mean(sum, sum2, plain, plainError);
  sum = sum2 = 0.;
  const int stratified = 1500;
  for (int i = 0; i < stratified; ++i) {
    const double x = xs.Draw(lead, p, radius, [&engine] { return engine.flat(); }).probability;
    sum += x;
    sum2 += x * x;
  }
  double ringError = 0.;
  const double ringMean = mean(sum, sum2, stratified, ringError);
  // per sample, the rings spread far less than one uniform point
  EXPECT_LT(ringError * std::sqrt(stratified), 0.5 * plainError * std::sqrt(plain));
  EXPECT_NEAR(ringMean, plainMean, 4. * std::hypot(plainError, ringError));
}

} // namespace
