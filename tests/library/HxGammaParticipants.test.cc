// Tests of the photon participants: one nucleon picked at random from the array, diffractive
// with probability 0.06 unless the threshold forces it, and the NaN-energy error.
#include "HxGammaParticipants.hh"

#include "HxGamma.hh"
#include "HxHadronicException.hh"
#include "HxInteractionContent.hh"
#include "HxNucleon.hh"
#include "HxParton.hh"
#include "HxPartonPair.hh"
#include "HxProton.hh"
#include "HxQGSMSplitableHadron.hh"
#include "HxReactionProduct.hh"
#include "HxSingleDiffractiveExcitation.hh"
#include "HxV3DNucleus.hh"
#include "HxVSplitableHadron.hh"
#include "PlacedNucleus.hh"
#include "ScriptedEngine.hh"

#include <CLHEP/Units/SystemOfUnits.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using CLHEP::fermi;
using CLHEP::GeV;
using CLHEP::Hep3Vector;
using CLHEP::HepLorentzVector;
using CLHEP::MeV;

using HadronPtr = std::unique_ptr<HxVSplitableHadron>;

// The photon must not use the nucleus's iteration.
using hxtest::PlacedNucleus;

// A proton at x; it moves along -z so that it can be split softly.
HxNucleon Nucleon(double x) {
  const double m = HxProton::Proton()->GetPDGMass();
  const double pz = -300. * MeV;
  return HxNucleon(HxProton::Proton(), Hep3Vector(x, 0., 0.),
                   HepLorentzVector(0., 0., pz, std::sqrt(pz * pz + m * m)), 8. * MeV);
}

std::vector<HxNucleon> Nucleons(int n) {
  std::vector<HxNucleon> nucleons;
  for (int i = 0; i < n; ++i) {
    nucleons.push_back(Nucleon(i * fermi));
  }
  return nucleons;
}

HxReactionProduct Photon(double energy) {
  HxReactionProduct primary(HxGamma::Gamma());
  primary.SetMomentum(Hep3Vector(0., 0., energy));
  return primary;
}

class GammaScripted : public hxtest::ScriptedEngineTest {};
class GammaSeeded : public hxtest::SeededEngineTest {};

// u picks the nucleon at floor(u N); u' < 0.06 makes it diffractive. One record, one more
// target per call; a soft interaction raises both counts by one; the nucleon's four-momentum
// is left alone, the iteration is not touched and the hadron counter keeps its value.
TEST_F(GammaScripted, OneNucleonAtTheDrawnIndexAndSoftAboveSixPercent) {
  struct Case {
    double u;
    std::size_t index;
  };
  HxGammaParticipants participants;
  PlacedNucleus nucleus(Nucleons(4));
  participants.SetNucleus(&nucleus);
  std::size_t targets = 0;
  for (const Case& c :
       {Case{0.0, 0}, Case{0.2499, 0}, Case{0.25, 1}, Case{0.5, 2}, Case{0.999999, 3}}) {
    SCOPED_TRACE(c.u);
    const HepLorentzVector before = nucleus.nucleons[c.index].Get4Momentum();
    nucleus.nucleons[c.index].Hit(nullptr);
    Script({c.u, 0.06}); // u' = 0.06 is not below 0.06: soft
    HxQGSParticipants_NPart = 17;
    HadronPtr projectile(participants.SelectInteractions(Photon(20. * GeV)));
    EXPECT_EQ(Draws(), 2u);
    EXPECT_EQ(participants.GetDiffractionOnlyFlag(), 0);
    ASSERT_EQ(participants.GetInteractions().size(), 1u);
    ASSERT_EQ(participants.GetTargets().size(), ++targets);
    const HxInteractionContent* record = participants.GetInteractions()[0];
    EXPECT_EQ(record->GetProjectile(), projectile.get());
    EXPECT_EQ(record->GetTarget(), participants.GetTargets().back());
    EXPECT_EQ(nucleus.nucleons[c.index].GetSplitableHadron(), record->GetTarget());
    EXPECT_EQ(record->GetNumberOfSoftCollisions(), 1);
    EXPECT_EQ(record->GetNumberOfDiffractiveCollisions(), 0);
    EXPECT_EQ(projectile->GetSoftCollisionCount(), 1);
    EXPECT_EQ(record->GetTarget()->GetSoftCollisionCount(), 1);
    EXPECT_TRUE(projectile->GetDefinition() == HxGamma::Gamma());
    EXPECT_EQ(nucleus.nucleons[c.index].Get4Momentum(), before);
    EXPECT_EQ(HxQGSParticipants_NPart, 17);
  }
  EXPECT_EQ(nucleus.iterationCalls, 0);
}

// Diffractive: u' below 0.06, then u'' and exactly the excitation's own draws, by the
// single-diffractive member on the photon and the nucleon as it stands; no count changes.
TEST_F(GammaScripted, DiffractiveBelowSixPercentHandsTheDrawsToTheExcitation) {
  const HxReactionProduct primary = Photon(20. * GeV);
  const HxNucleon nucleon = Nucleon(0.);
  // r = 0.3: the photon is the excited side (kept on its zero-mass shell, rounding would
  // reject most attempts).
  std::vector<double> excitation = {0.3};
  for (int i = 0; i < 60; ++i) {
    excitation.insert(excitation.end(), {0.5, 0.3, 0.0, 0.0, 0.1, 0.0});
  }
  Script(excitation);
  HxQGSMSplitableHadron soloProjectile(primary, true);
  HxQGSMSplitableHadron soloTarget(nucleon);
  HxSingleDiffractiveExcitation(600. * MeV, 250. * MeV, 250. * MeV)
      .ExciteParticipants(&soloProjectile, &soloTarget);
  const std::size_t excitationDraws = Draws();
  ASSERT_LT(excitationDraws, excitation.size());

  std::vector<double> script = {0.3, 0.0599, 0.0};
  script.insert(script.end(), excitation.begin(),
                excitation.begin() + static_cast<std::ptrdiff_t>(excitationDraws));
  Script(script);
  HxGammaParticipants participants;
  PlacedNucleus nucleus({nucleon});
  participants.SetNucleus(&nucleus);
  HadronPtr projectile(participants.SelectInteractions(primary));
  EXPECT_EQ(Draws(), script.size());
  ASSERT_EQ(participants.GetInteractions().size(), 1u);
  const HxInteractionContent* record = participants.GetInteractions()[0];
  EXPECT_EQ(record->GetNumberOfDiffractiveCollisions(), 1);
  EXPECT_EQ(record->GetNumberOfSoftCollisions(), 0);
  EXPECT_EQ(projectile->GetSoftCollisionCount(), 0);
  EXPECT_EQ(record->GetTarget()->GetSoftCollisionCount(), 0);
  EXPECT_EQ(projectile->Get4Momentum(), soloProjectile.Get4Momentum());
  EXPECT_EQ(record->GetTarget()->Get4Momentum(), soloTarget.Get4Momentum());
}

// About 6 % of interactions are diffractive above the threshold, all of them below it; each
// collision gives two soft pairs or two diffractive pairs (photon and nucleon).
TEST_F(GammaSeeded, DiffractiveFractionIsSixPercentAboveTheThreshold) {
  struct Case {
    double energy;
    double fraction;
    double tolerance;
  };
  // 5 standard errors of a binomial fraction of 0.06 in 20000 collisions: 0.0084.
  for (const Case& c : {Case{20. * GeV, 0.06, 0.0084}, Case{2. * GeV, 1.0, 0.0}}) {
    SCOPED_TRACE(c.energy);
    const int collisions = c.fraction < 1. ? 20000 : 500;
    HxGammaParticipants participants;
    int diffractive = 0;
    for (int i = 0; i < collisions; ++i) {
      PlacedNucleus nucleus({Nucleon(0.)});
      participants.SetNucleus(&nucleus);
      participants.BuildInteractions(Photon(c.energy));
      ASSERT_EQ(participants.GetNumberOfPartonPairs(), 2u);
      const int type = participants.GetPartonPairs()[0]->GetCollisionType();
      EXPECT_EQ(participants.GetPartonPairs()[1]->GetCollisionType(), type);
      diffractive += type == HxPartonPair::DIFFRACTIVE;
      while (participants.TakeNextPartonPair()) {
        // each taken pair deletes itself and its partons
      }
      EXPECT_TRUE(nucleus.nucleons[0].AreYouHit());
    }
    EXPECT_NEAR(static_cast<double>(diffractive) / collisions, c.fraction, c.tolerance);
  }
}

// The threshold test takes the first nucleon of the array, whichever is struck: a 2 GeV
// photon is below the threshold on a nucleon at rest, far above it on one running at it.
TEST_F(GammaSeeded, ThresholdTestUsesTheFirstNucleonOfTheArray) {
  const double m = HxProton::Proton()->GetPDGMass();
  const HxNucleon running(HxProton::Proton(), Hep3Vector(),
                          HepLorentzVector(0., 0., -20. * GeV, std::hypot(20. * GeV, m)), 0.);
  struct Case {
    std::vector<HxNucleon> nucleons;
    int flag;
  };
  for (const Case& c : {Case{{running, Nucleon(0.)}, 0}, Case{{Nucleon(0.), running}, 1}}) {
    HxGammaParticipants participants;
    PlacedNucleus nucleus(c.nucleons);
    participants.SetNucleus(&nucleus);
    HadronPtr projectile(participants.SelectInteractions(Photon(2. * GeV)));
    EXPECT_EQ(participants.GetDiffractionOnlyFlag(), c.flag);
  }
}

// A NaN total energy raises at its own site before any draw and leaves the lists and the
// nucleus as they were; -5 MeV and infinity pass.
TEST_F(GammaScripted, NanEnergyRaisesAndOtherValuesPass) {
  HxGammaParticipants participants;
  PlacedNucleus nucleus(Nucleons(2));
  participants.SetNucleus(&nucleus);
  Script({0.0, 0.5});
  HadronPtr first(participants.SelectInteractions(Photon(20. * GeV)));
  const HxInteractionContent* record = participants.GetInteractions()[0];

  HxReactionProduct nan = Photon(20. * GeV);
  nan.SetTotalEnergy(std::numeric_limits<double>::quiet_NaN());
  Script({});
  {
    hxtest::HxcoutCapture capture;
    try {
      HadronPtr leaked(participants.SelectInteractions(nan));
      ADD_FAILURE() << "no exception";
    } catch (const HxHadronicException& e) {
      EXPECT_EQ(e.GetFile(), "src/HxGammaParticipants");
      EXPECT_EQ(e.GetLine(), 49);
      EXPECT_EQ(e.GetMessage(), "HxGammaParticipants::SelectInteractions: primary nan energy.");
    }
    EXPECT_EQ(capture.str(), "In src/HxGammaParticipants, line 49: \n"
                             "===> HxGammaParticipants::SelectInteractions: primary nan "
                             "energy.\n");
  }
  EXPECT_EQ(Draws(), 0u);
  ASSERT_EQ(participants.GetInteractions().size(), 1u);
  EXPECT_EQ(participants.GetInteractions()[0], record);
  EXPECT_EQ(participants.GetTargets().size(), 1u);
  EXPECT_FALSE(nucleus.nucleons[1].AreYouHit());

  struct Case {
    double energy;
    double momentum;
    std::vector<double> script;
  };
  const std::vector<Case> cases = {
      // Below the threshold: diffractive whatever u' says; at rest the photon does not move
      // forward in the pair's frame, so the excitation gives up after its first number.
      {-5. * MeV, 0. * MeV, {0.7, 0.5, 0.0, 0.9}},
      // Above it: soft with u' = 0.5.
      {std::numeric_limits<double>::infinity(), 1. * GeV, {0.7, 0.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.energy);
    HxReactionProduct primary = Photon(c.momentum);
    primary.SetTotalEnergy(c.energy);
    Script(c.script);
    EXPECT_NO_THROW(HadronPtr(participants.SelectInteractions(primary)));
    EXPECT_EQ(Draws(), c.script.size());
    EXPECT_EQ(participants.GetInteractions().size(), 1u);
    EXPECT_TRUE(nucleus.nucleons[1].AreYouHit());
    nucleus.nucleons[1].Hit(nullptr);
  }
}

TEST_F(GammaScripted, MissingOrEmptyNucleusRaisesBeforeAnyDraw) {
  PlacedNucleus empty({});
  for (HxV3DNucleus* nucleus :
       {static_cast<HxV3DNucleus*>(nullptr), static_cast<HxV3DNucleus*>(&empty)}) {
    Script({});
    hxtest::HxcoutCapture capture;
    HxGammaParticipants participants;
    participants.SetNucleus(nucleus);
    EXPECT_THROW(HadronPtr(participants.SelectInteractions(Photon(20. * GeV))),
                 HxHadronicException);
    EXPECT_EQ(Draws(), 0u);
    EXPECT_TRUE(participants.GetInteractions().empty());
    EXPECT_TRUE(participants.GetTargets().empty());
  }
}

} // namespace
