// Whole collisions on the toolkit's sampled nucleus: every pair taken and turned into a string,
// everything deleted, every string-end parton checked for its mass shell, and the strings'
// four-momentum compared with the projectile's and the wounded nucleons'.
#include "HxQGSParticipants.hh"

#include "HxDiffractiveStringBuilder.hh"
#include "HxExcitedString.hh"
#include "HxHadronicException.hh"
#include "HxNucleon.hh"
#include "HxParton.hh"
#include "HxPartonPair.hh"
#include "HxPionMinus.hh"
#include "HxProton.hh"
#include "HxReactionProduct.hh"
#include "HxSoftStringBuilder.hh"
#include "HxV3DNucleus.hh"
#include "ScriptedEngine.hh"

#include <CLHEP/Units/SystemOfUnits.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using CLHEP::GeV;
using CLHEP::Hep3Vector;
using CLHEP::HepLorentzVector;
using CLHEP::MeV;

class ProtonLead : public hxtest::SeededEngineTest {};

// Sums over the collisions of one frame.
struct Tally {
  int collisions = 0;
  int raised = 0;
  double wounded = 0.;
  HepLorentzVector mismatch;    // strings - (projectile + wounded nucleons), summed
  double transverseLoss = 0.;   // |pt| of the mismatch, summed
  double worstDiffractive = 0.; // largest |mismatch| of a collision without soft pairs
  int offShell = 0;             // string-end partons with |m^2| above kMassShell E^2
  double worstMassShell = 0.;   // largest |m^2| / E^2 of a string-end parton
  HxQGSMSplitableHadron::DiffractiveSplitCounts splits; // of the collision records
};

// Massless to rounding: |m^2| within this fraction of E^2, in the frame the model ran in.
constexpr double kMassShell = 1e-13;

void CheckMassShell(const HxParton& parton, Tally& t) {
  const HepLorentzVector& q = parton.Get4Momentum();
  const double shell = std::fabs(q.m2()) / (q.e() * q.e());
  t.worstMassShell = std::max(t.worstMassShell, shell);
  if (!(shell <= kMassShell)) {
    ++t.offShell;
  }
}

// A projectile of plab on a nucleus (A, Z) at rest.
struct Beam {
  const char* name;
  const HxParticleDefinition* type;
  double plab;
  int A;
  int Z;
};

const Beam kProtonLead100{"p+Pb 100 GeV/c", HxProton::Proton(), 100. * GeV, 208, 82};

// In the laboratory the nucleons are at rest up to their Fermi motion; in the nucleon-nucleon
// centre-of-mass frame (nucleus and projectile boosted with DoLorentzBoost) they move fast.
Tally Collide(int collisions, bool centreOfMass, const Beam& beam = kProtonLead100) {
  HxReactionProduct primary(beam.type);
  primary.SetMomentum(Hep3Vector(0., 0., beam.plab));
  HepLorentzVector projectile(primary.GetMomentum(), primary.GetTotalEnergy());
  const Hep3Vector toCentreOfMass =
      -(projectile + HepLorentzVector(0., 0., 0., HxProton::Proton()->GetPDGMass())).boostVector();
  if (centreOfMass) {
    projectile.boost(toCentreOfMass);
    primary.SetMomentum(projectile.vect());
  }

  HxQGSParticipants participants;
  HxSoftStringBuilder softBuilder;
  HxDiffractiveStringBuilder diffractiveBuilder;
  hxtest::HxcoutCapture quiet;
  Tally t;
  for (int i = 0; i < collisions; ++i) {
    participants.Init(beam.A, beam.Z);
    if (centreOfMass) {
      participants.DoLorentzBoost(toCentreOfMass);
    }
    ++t.collisions;
    try {
      participants.BuildInteractions(primary);
    } catch (const HxHadronicException& e) {
      // A soft split-up of a nucleon left without kinetic energy by its binding energy.
      EXPECT_NE(e.GetMessage().find("softly"), std::string::npos) << e.GetMessage();
      ++t.raised;
      while (participants.TakeNextPartonPair()) {
        // each taken pair deletes itself and its partons
      }
      continue;
    }
    t.splits += participants.GetCollisionRecord().diffractiveSplits;
    HepLorentzVector before = projectile;
    int wounded = 0;
    for (const HxNucleon& n : participants.GetWoundedNucleus()->GetNucleons()) {
      if (n.AreYouHit()) {
        before += n.Get4Momentum();
        ++wounded;
      }
    }
    EXPECT_EQ(wounded, HxQGSParticipants_NPart);
    t.wounded += wounded;

    HepLorentzVector after;
    bool anySoft = false;
    int pairs = 0;
    while (HxOwnedPartonPair pair = participants.TakeNextPartonPair()) {
      ++pairs;
      EXPECT_NE(pair->GetParton1(), nullptr);
      EXPECT_NE(pair->GetParton2(), nullptr);
      if (pair->GetParton1() == nullptr || pair->GetParton2() == nullptr) {
        continue;
      }
      CheckMassShell(*pair->GetParton1(), t);
      CheckMassShell(*pair->GetParton2(), t);
      const bool soft = pair->GetCollisionType() == HxPartonPair::SOFT;
      anySoft = anySoft || soft;
      const std::unique_ptr<HxExcitedString> string =
          soft ? softBuilder.BuildString(pair) : diffractiveBuilder.BuildString(pair);
      EXPECT_EQ(string->GetDirection(), pair->GetDirection());
      after += string->Get4Momentum();
    }
    // Two pairs per soft collision, one per diffractive target and at most one for the
    // projectile: at least one pair per wounded nucleon, plus one.
    EXPECT_GE(pairs, wounded + 1);
    const HepLorentzVector d = after - before;
    if (!anySoft) {
      t.worstDiffractive = std::max(t.worstDiffractive, d.vect().mag() + std::fabs(d.e()));
    }
    t.mismatch += d;
    t.transverseLoss += d.perp();
  }
  return t;
}

void Report(const char* frame, const Tally& t) {
  const double n = t.collisions - t.raised;
  std::printf("%s: %d collisions, %d raised, %.2f wounded per collision\n", frame, t.collisions,
              t.raised, t.wounded / n);
  std::printf("  strings - initial, mean per collision: E %.1f MeV, pz %.1f MeV, |pt| %.1f "
              "MeV, E+pz %.1f MeV, E-pz %.1f MeV; all-diffractive worst %.2g MeV\n",
              t.mismatch.e() / n, t.mismatch.pz() / n, t.transverseLoss / n, t.mismatch.plus() / n,
              t.mismatch.minus() / n, t.worstDiffractive);
  std::printf("  string-end partons: %d off their shell, worst |m^2| / E^2 %.2g; diffractive "
              "split-ups: %d pt redrawn, %d turned, %d without room\n",
              t.offShell, t.worstMassShell, t.splits.ptRedraws, t.splits.collinearPts,
              t.splits.offShell);
}

// What the soft split-up does not carry over: the light-cone component of each softly split
// hadron against its own direction (partons are massless and collinear with their x) and
// its transverse momentum (the partons' transverse momenta add up to zero). Excitations
// and diffractive split-ups conserve four-momentum exactly.
TEST_F(ProtonLead, StringsCarryTheFourMomentumUpToWhatSoftSplitUpsDrop) {
  const Tally centre = Collide(2000, true);
  Report("p+Pb 100 GeV/c, nucleon-nucleon centre of mass", centre);
  EXPECT_EQ(centre.raised, 0);
  EXPECT_EQ(centre.offShell, 0);
  EXPECT_LT(centre.worstDiffractive, 1e-6 * 100. * GeV);
  const double n = centre.collisions;
  // Per collision: about 3.5 wounded nucleons of m^2 / P- ~ 64 MeV each against their
  // direction, the projectile's as much, and Fermi momenta of ~200 MeV across.
  EXPECT_LT(std::fabs(centre.mismatch.e() / n), 500. * MeV);
  EXPECT_LT(std::fabs(centre.mismatch.pz() / n), 500. * MeV);
  EXPECT_LT(centre.transverseLoss / n, 1500. * MeV);

  const Tally lab = Collide(1000, false);
  Report("p+Pb 100 GeV/c, laboratory", lab);
  EXPECT_LT(lab.worstDiffractive, 1e-6 * 100. * GeV);
  EXPECT_EQ(lab.offShell, 0);
}

// The diffractive split-up gives its two partons zero mass with a transverse momentum drawn
// again where they could not carry it; the soft one sets them on the light cone. Where the
// first failed, about one collision in a hundred had a space-like parton at every energy; a
// diffractive string far from its hadron's rest frame lost the mass shell of its slow parton
// to cancellation.
TEST_F(ProtonLead, EveryStringEndPartonIsMassless) {
  const double sqrtS = 5020. * GeV; // per nucleon pair
  const double nucleon = HxProton::Proton()->GetPDGMass();
  const double elab = (sqrtS * sqrtS - 2. * nucleon * nucleon) / (2. * nucleon);
  const std::vector<std::pair<Beam, int>> beams = {
      {{"p+Pb at sqrt(s_NN) 5.02 TeV", HxProton::Proton(),
        std::sqrt(elab * elab - nucleon * nucleon), 208, 82},
       2000},
      {{"pi-+C 31 GeV/c", HxPionMinus::PionMinus(), 31. * GeV, 12, 6}, 4000},
  };
  for (const auto& [beam, collisions] : beams) {
    SCOPED_TRACE(beam.name);
    const Tally t = Collide(collisions, true, beam);
    Report(beam.name, t);
    EXPECT_EQ(t.raised, 0);
    EXPECT_EQ(t.offShell, 0);
    // The records count the redrawn pts: the samples hold some, and no hadron without room.
    EXPECT_GT(t.splits.ptRedraws, 0);
    EXPECT_EQ(t.splits.collinearPts, 0);
    EXPECT_EQ(t.splits.offShell, 0);
  }
}

} // namespace
