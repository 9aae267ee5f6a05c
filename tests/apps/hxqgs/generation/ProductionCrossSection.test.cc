// The driver's production cross-section sample: on a hydrogen target it is the pomeron model's
// own inelastic cross section, once the disc reaches as far as the inelastic probability does.
#include "generation/ProductionCrossSection.hh"

#include "generation/EventSeeder.hh"

#include "HxPomeronCrossSection.hh"
#include "HxProton.hh"
#include "HxQGSParticipants.hh"
#include "HxReactionProduct.hh"
#include "HxSampledNucleus.hh"

#include <CLHEP/Units/PhysicalConstants.h>
#include <CLHEP/Units/SystemOfUnits.h>
#include <CLHEP/Vector/LorentzVector.h>

#include <gtest/gtest.h>

#include <cmath>

namespace hxqgs {

namespace {

using CLHEP::GeV;

struct Estimate {
  double sigma = 0.0; // mm^2
  double error = 0.0;
  double margin = 0.0; // mm, beyond the outer radius
};

// pi R^2 <P> over many hydrogen samples in the disc of the given margin, for a proton of that
// laboratory momentum (the one nucleon at rest: s is the same in every frame).
Estimate Hydrogen(double plab, bool pomeronReach, double& inelastic) {
  HxReactionProduct primary(HxProton::Proton());
  primary.SetMomentum(CLHEP::Hep3Vector(0., 0., plab));
  const CLHEP::HepLorentzVector p(primary.GetMomentum(), primary.GetTotalEnergy());
  HxSampledNucleus nucleus;
  nucleus.Init(1, 1);
  HxQGSParticipants participants(HxQGSParticipants::NoCutPomeronLimit,
                                 pomeronReach ? HxQGSParticipants::ImpactParameterDisc::PomeronReach
                                              : HxQGSParticipants::ImpactParameterDisc::Fixed);
  participants.SetNucleus(&nucleus);
  const double radius = nucleus.GetOuterRadius() + participants.GetImpactParameterMargin(primary);
  const ProductionCrossSection xs(HxProton::Proton());
  inelastic = xs.GetPomeronCrossSection().GetInelasticCrossSection(
      (p + nucleus.GetNucleons()[0].Get4Momentum()).mag2());
  EventSeeder seeder(7);
  double sum = 0.0, sum2 = 0.0;
  const int samples = 16000;
  for (int i = 0; i < samples; ++i) {
    EventSeeder::Uniform u = seeder.MakeUniform(static_cast<std::uint64_t>(i), 1);
    const ProductionCrossSection::Sample s = xs.Draw(nucleus, p, radius, u);
    const double x = CLHEP::pi * radius * radius * s.probability;
    sum += x;
    sum2 += x * x;
  }
  const double mean = sum / samples;
  return {mean, std::sqrt((sum2 / samples - mean * mean) / (samples - 1)),
          participants.GetImpactParameterMargin(primary)};
}

// From 10 GeV/c to 13 TeV the sample agrees with the model's inelastic cross section within
// five standard errors (about 0.25 % each); at 7 and 13 TeV the pomeron's reach lies beyond the
// written 1.5 fm margin, so that the fixed disc would cut off part of the overlap.
TEST(ProductionCrossSection, HydrogenGivesThePomeronInelasticCrossSection) {
  const double m = HxProton::Proton()->GetPDGMass();
  struct Case {
    double sqrtS;
    bool reachBeyondFixed;
  };
  for (const Case& c : {Case{std::sqrt(2. * m * m + 2. * m * std::hypot(10. * GeV, m)), false},
                        Case{7000. * GeV, true}, Case{13000. * GeV, true}}) {
    SCOPED_TRACE(c.sqrtS / GeV);
    const double elab = (c.sqrtS * c.sqrtS - 2. * m * m) / (2. * m);
    const double plab = std::sqrt(elab * elab - m * m);
    double inelastic = 0.0;
    const Estimate reach = Hydrogen(plab, true, inelastic);
    EXPECT_NEAR(reach.sigma, inelastic, 5. * reach.error);
    EXPECT_LT(reach.error, 3e-3 * inelastic);
    EXPECT_GE(reach.margin, 1.5 * CLHEP::fermi);
    if (c.reachBeyondFixed) {
      EXPECT_GT(reach.margin, 1.5 * CLHEP::fermi);
      const Estimate fixed = Hydrogen(plab, false, inelastic);
      EXPECT_LE(fixed.sigma, inelastic + 2. * fixed.error);
    }
  }
}

// Draw computes nucleon by nucleon and skips the far ones, yet gives exactly the mean of
// Probability at its impact parameters, for few (lead) and many (carbon) of them, at rest and
// boosted into the nucleon-nucleon frame.
TEST(ProductionCrossSection, DrawIsTheMeanOfProbabilityBitForBit) {
  HxReactionProduct primary(HxProton::Proton());
  primary.SetMomentum(CLHEP::Hep3Vector(0., 0., 100. * GeV));
  CLHEP::HepLorentzVector p(primary.GetMomentum(), primary.GetTotalEnergy());
  const CLHEP::Hep3Vector beta =
      -(p + CLHEP::HepLorentzVector(0., 0., 0., HxProton::Proton()->GetPDGMass())).boostVector();
  const ProductionCrossSection xs(HxProton::Proton());
  EventSeeder seeder(11);
  for (int A : {12, 208}) {
    for (bool boosted : {false, true}) {
      SCOPED_TRACE(testing::Message() << A << (boosted ? " boosted" : " at rest"));
      HxSampledNucleus nucleus;
      nucleus.Init(A, A / 2);
      CLHEP::HepLorentzVector beam = p;
      if (boosted) {
        nucleus.DoLorentzBoost(beta);
        beam.boost(beta);
      }
      const double radius = nucleus.GetOuterRadius() + 3. * CLHEP::fermi;
      for (std::uint64_t i = 0; i < 5; ++i) {
        EventSeeder::Uniform u = seeder.MakeUniform(i, 1);
        const double drawn = xs.Draw(nucleus, beam, radius, u).probability;
        EventSeeder::Uniform again = seeder.MakeUniform(i, 1);
        const int n = ProductionCrossSection::ImpactParametersPerSample(A);
        double sum = 0.0;
        for (int k = 0; k < n; ++k) {
          const double r = radius * std::sqrt(again());
          const double phi = CLHEP::twopi * again();
          sum += xs.Probability(nucleus, beam, r * std::cos(phi), r * std::sin(phi));
        }
        EXPECT_EQ(drawn, sum / n);
      }
    }
  }
}

} // namespace

} // namespace hxqgs
