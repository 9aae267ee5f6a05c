// Tests of the hadron participants' frames and geometry: the impact-parameter disc and its
// margin, the cap from the kinetic energy in the nucleus rest frame, the bound mass of wounded
// nucleons and the per-collision record of a boosted nucleus.
#include "HxQGSParticipants.hh"

#include "HxNucleon.hh"
#include "HxPionMinus.hh"
#include "HxPomeronCrossSection.hh"
#include "HxProton.hh"
#include "HxReactionProduct.hh"
#include "HxV3DNucleus.hh"
#include "ParticipantsFixture.hh"
#include "PlacedNucleus.hh"
#include "ScriptedEngine.hh"

#include <CLHEP/Units/SystemOfUnits.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace hxtest;

// The disc: points of the square outside the unit circle cost two draws each and are never
// used; a point on the circle is accepted; b = (x, y) (R + 1.5 fm).
TEST_F(ParticipantsScripted, ImpactParameterIsDrawnUniformlyInTheDisc) {
  const double radius = 3. * fermi;
  const double disc = radius + 1.5 * fermi;
  struct Case {
    std::vector<double> disc;
    double x;
    double y;
  };
  const std::vector<Case> cases = {
      {{0.5, 0.5}, 0., 0.},
      {{0.95, 0.95, 0.5, 0.0}, 0., -1.},          // rejected corner, then a point on the circle
      {{0.0, 0.5}, -1., 0.},                      // on the circle
      {{0.9, 0.9, 0.1, 0.99, 0.8, 0.5}, 0.6, 0.}, // two rejected points
  };
  for (const Case& c : cases) {
    const HxReactionProduct primary = Proton(100. * GeV);
    // One nucleon exactly at the expected impact point.
    PlacedNucleus nucleus({Nucleon(c.x * disc, c.y * disc)}, radius);
    const Pair hit = At(primary, nucleus.nucleons[0], 0.);
    Script(Concat(c.disc, {Below(hit.inelastic), Above(hit.diffractiveRatio)}));
    HxQGSParticipants participants(1);
    participants.SetNucleus(&nucleus);
    HadronPtr projectile(participants.SelectInteractions(primary));
    EXPECT_EQ(Draws(), c.disc.size() + 2);
    EXPECT_NEAR(nucleus.GetImpactParameterX(), c.x * disc, 1e-12 * disc);
    EXPECT_NEAR(nucleus.GetImpactParameterY(), c.y * disc, 1e-12 * disc);
    EXPECT_EQ(participants.GetInteractions().size(), 1u);
  }
}

// The disc: 1.5 fm beyond the outer radius when fixed; with the pomeron reach, out to where
// the inelastic probability at the nucleon's s falls below 1e-4, never less than 1.5 fm.
TEST_F(ParticipantsSeeded, DiscMarginIsFixedOrThePomeronReach) {
  const double m = HxProton::Proton()->GetPDGMass();
  const HxPomeronCrossSection crossSection(HxProton::Proton());
  for (double pz : {10. * GeV, 100. * GeV, 1.e5 * GeV, 1.e8 * GeV}) {
    SCOPED_TRACE(pz);
    const HxReactionProduct primary = Proton(pz);
    const double s = (FourMomentum(primary) + HepLorentzVector(0., 0., 0., m)).mag2();
    const double reach = std::sqrt(crossSection.GetInelasticReach2(s, 1e-4));
    PlacedNucleus nucleus({NucleonAtRest()}, 2. * fermi);
    HxQGSParticipants fixed;
    HxQGSParticipants reaching(1, HxQGSParticipants::ImpactParameterDisc::PomeronReach);
    for (HxQGSParticipants* p : {&fixed, &reaching}) {
      p->SetNucleus(&nucleus);
    }
    EXPECT_EQ(fixed.GetImpactParameterMargin(primary), 1.5 * fermi);
    const double margin = reaching.GetImpactParameterMargin(primary);
    EXPECT_EQ(margin, std::max(1.5 * fermi, reach));
    EXPECT_GT(crossSection.GetInelasticProbability(s, std::pow(margin, 2) * (1. - 1e-9)), 0.99e-4);
    HadronPtr projectile(reaching.SelectInteractions(primary));
    EXPECT_EQ(reaching.GetCollisionRecord().discRadius, 2. * fermi + margin);
    EXPECT_LE(
        std::hypot(reaching.GetCollisionRecord().impactX, reaching.GetCollisionRecord().impactY),
        2. * fermi + margin);
  }
}

// One participants object serving primaries of changing energies and species (the reach is
// kept from one selection to the next) takes each primary's own reach.
TEST_F(ParticipantsSeeded, ReusedParticipantsTakeTheReachOfEachPrimary) {
  PlacedNucleus nucleus({NucleonAtRest()}, 2. * fermi);
  HxQGSParticipants reaching(1, HxQGSParticipants::ImpactParameterDisc::PomeronReach);
  reaching.SetNucleus(&nucleus);
  HxReactionProduct pion(HxPionMinus::PionMinus());
  pion.SetMomentum(Hep3Vector(0., 0., 1.e5 * GeV));
  for (const HxReactionProduct& primary :
       {Proton(100. * GeV), Proton(1.e5 * GeV), Proton(1.e5 * GeV), pion, Proton(100. * GeV)}) {
    SCOPED_TRACE(primary.GetTotalEnergy());
    const double margin = reaching.GetImpactParameterMargin(primary);
    HadronPtr projectile(reaching.SelectInteractions(primary));
    EXPECT_EQ(reaching.GetCollisionRecord().discRadius, 2. * fermi + margin);
  }
}

// At most floor(1.5 Tkin / GeV) + 1 interactions: one below 2000/3 MeV, two from 2000/3 MeV
// on, four at 2000 MeV. Many nucleons at the centre make the cap the limit.
TEST_F(ParticipantsSeeded, KineticEnergyCapsTheNumberOfInteractions) {
  const double m = HxProton::Proton()->GetPDGMass();
  struct Case {
    double kineticEnergy;
    bool massless; // Tkin = E exactly, for the boundary
    std::size_t cap;
  };
  for (const Case& c :
       {Case{10. * MeV, false, 1}, Case{666. * MeV, false, 1}, Case{2000. / 3. * MeV, true, 2},
        Case{667. * MeV, false, 2}, Case{2000. * MeV, false, 4}, Case{2700. * MeV, false, 5}}) {
    SCOPED_TRACE(c.kineticEnergy);
    HxReactionProduct primary = Proton(0.);
    if (c.massless) {
      primary.SetMass(0.);
      primary.SetMomentum(Hep3Vector(0., 0., c.kineticEnergy));
      ASSERT_EQ(primary.GetKineticEnergy(), c.kineticEnergy);
    } else {
      const double energy = m + c.kineticEnergy;
      primary.SetMomentum(Hep3Vector(0., 0., std::sqrt(energy * energy - m * m)));
    }
    std::size_t largest = 0;
    for (int run = 0; run < 20; ++run) {
      PlacedNucleus nucleus(std::vector<HxNucleon>(40, Nucleon(0., 0.)), 0.5 * fermi);
      HxQGSParticipants participants;
      participants.SetNucleus(&nucleus);
      HadronPtr projectile(participants.SelectInteractions(primary));
      const std::size_t n = participants.GetInteractions().size();
      EXPECT_LE(n, c.cap);
      EXPECT_EQ(static_cast<std::size_t>(HxQGSParticipants_NPart), n);
      largest = std::max(largest, n);
    }
    EXPECT_EQ(largest, c.cap);
  }
}

// A placed nucleus that boosts its nucleons and keeps its velocity, as the toolkit's model does.
class BoostingNucleus : public PlacedNucleus {
public:
  using PlacedNucleus::PlacedNucleus;
  void DoLorentzBoost(const Hep3Vector& beta) override {
    for (HxNucleon& n : nucleons) {
      HepLorentzVector p = n.Get4Momentum();
      p.boost(beta);
      n.Set4Momentum(p);
    }
    RecordBoost(beta);
  }
};

// Velocity that takes the laboratory (target at rest) to the nucleon-nucleon centre of mass.
Hep3Vector ToCentreOfMass(const HxReactionProduct& labPrimary) {
  return -(FourMomentum(labPrimary) +
           HepLorentzVector(0., 0., 0., HxProton::Proton()->GetPDGMass()))
              .boostVector();
}

HxReactionProduct Boosted(const HxReactionProduct& primary, const Hep3Vector& beta) {
  HepLorentzVector p = FourMomentum(primary);
  p.boost(beta);
  HxReactionProduct boosted(primary.GetDefinition());
  boosted.SetMomentum(p.vect());
  return boosted;
}

// The cap of floor(1.5 Tkin / GeV) + 1 interactions takes the projectile's kinetic energy in
// the rest frame of the nucleus: in the nucleon-nucleon frame (where Tkin is 0.4 GeV for a
// 2 GeV beam) it is the laboratory's cap. The record says when the cap ended the walk.
TEST_F(ParticipantsSeeded, KineticEnergyCapIsTakenInTheNucleusRestFrame) {
  const double m = HxProton::Proton()->GetPDGMass();
  struct Case {
    double kineticEnergy; // in the laboratory
    bool centreOfMass;
    std::size_t cap;
  };
  for (const Case& c : {Case{2000. * MeV, false, 4}, Case{2000. * MeV, true, 4},
                        Case{2700. * MeV, true, 5}, Case{10. * GeV, true, 16}}) {
    SCOPED_TRACE(testing::Message() << c.kineticEnergy << (c.centreOfMass ? " c.m." : " lab"));
    const double energy = m + c.kineticEnergy;
    const HxReactionProduct lab = Proton(std::sqrt(energy * energy - m * m));
    const Hep3Vector beta = c.centreOfMass ? ToCentreOfMass(lab) : Hep3Vector();
    const HxReactionProduct primary = Boosted(lab, beta);
    std::size_t largest = 0;
    int flagged = 0;
    for (int run = 0; run < 20; ++run) {
      BoostingNucleus nucleus(
          std::vector<HxNucleon>(40, HxNucleon(HxProton::Proton(), Hep3Vector(),
                                               HepLorentzVector(0., 0., 0., m), 8. * MeV)),
          0.5 * fermi);
      HxQGSParticipants participants;
      participants.SetNucleus(&nucleus);
      if (c.centreOfMass) {
        participants.DoLorentzBoost(beta);
      }
      HadronPtr projectile(participants.SelectInteractions(primary));
      const std::size_t n = participants.GetInteractions().size();
      EXPECT_LE(n, c.cap);
      largest = std::max(largest, n);
      const bool limited = participants.GetCollisionRecord().kineticEnergyLimitReached;
      EXPECT_TRUE(!limited || n == c.cap);
      flagged += limited ? 1 : 0;
    }
    EXPECT_EQ(largest, c.cap);
    EXPECT_GT(flagged, 0);
  }
}

// At 5.02 TeV in the nucleon-nucleon frame a wounded nucleon is lowered by its binding energy
// in the nucleus frame: it stays time-like, of mass sqrt((E - B)^2 - p^2) with (p, E) its
// four-momentum in the nucleus frame (about 0.93 GeV), not the E - B of the collision frame
// (B times gamma ~ 2700 in the nucleus frame, space-like). A nucleus at rest keeps E - B.
TEST_F(ParticipantsSeeded, WoundedNucleonsKeepTheirBoundMassInAnyFrame) {
  const double m = HxProton::Proton()->GetPDGMass();
  const double sqrtS = 5020. * GeV;
  // Beam energy per nucleon in the laboratory for that sqrt(s_NN).
  const double elab = (sqrtS * sqrtS - 2. * m * m) / (2. * m);
  const HxReactionProduct lab = Proton(std::sqrt(elab * elab - m * m));
  for (bool centreOfMass : {false, true}) {
    SCOPED_TRACE(centreOfMass);
    const Hep3Vector beta = centreOfMass ? ToCentreOfMass(lab) : Hep3Vector();
    const HxReactionProduct primary = Boosted(lab, beta);
    HxQGSParticipants participants(HxQGSParticipants::NoCutPomeronLimit,
                                   HxQGSParticipants::ImpactParameterDisc::PomeronReach);
    int wounded = 0;
    for (int event = 0; event < 10; ++event) {
      participants.Init(208, 82);
      std::vector<HxNucleon> atRest = participants.GetWoundedNucleus()->GetNucleons();
      if (centreOfMass) {
        participants.DoLorentzBoost(beta);
      }
      // The target hadrons stay with the participants until they are destroyed.
      HadronPtr projectile(participants.SelectInteractions(primary));
      EXPECT_EQ(participants.GetCollisionRecord().nucleusVelocity, beta);
      const std::vector<HxNucleon>& nucleons = participants.GetWoundedNucleus()->GetNucleons();
      for (std::size_t i = 0; i < nucleons.size(); ++i) {
        if (!nucleons[i].AreYouHit()) {
          continue;
        }
        ++wounded;
        const HepLorentzVector& rest = atRest[i].Get4Momentum();
        const double bindingEnergy = atRest[i].GetBindingEnergy();
        const double corrected =
            std::sqrt(std::pow(rest.e() - bindingEnergy, 2) - rest.vect().mag2());
        const HepLorentzVector& p = nucleons[i].Get4Momentum();
        ASSERT_GT(p.mag2(), 0.);
        EXPECT_NEAR(p.mag(), corrected, 1. * MeV);
        if (!centreOfMass) {
          EXPECT_EQ(p.e(), rest.e() - bindingEnergy);
          EXPECT_EQ(p.vect(), rest.vect());
        }
      }
    }
    EXPECT_GT(wounded, 20);
  }
}

// The toolkit's nucleus boosted into the nucleon-nucleon frame and the selection's per-collision
// record: the nucleus velocity and everything the driver reads.
TEST_F(ParticipantsSeeded, CollisionRecordOfABoostedLeadNucleus) {
  const HxReactionProduct lab = Proton(100. * GeV);
  const Hep3Vector beta = ToCentreOfMass(lab);
  const HxReactionProduct primary = Boosted(lab, beta);
  HxQGSParticipants participants(HxQGSParticipants::NoCutPomeronLimit,
                                 HxQGSParticipants::ImpactParameterDisc::PomeronReach);
  for (int event = 0; event < 30; ++event) {
    participants.Init(208, 82);
    participants.DoLorentzBoost(beta);
    HadronPtr projectile(participants.SelectInteractions(primary));
    const HxQGSParticipants::CollisionRecord& r = participants.GetCollisionRecord();
    EXPECT_EQ(r.nucleusVelocity, beta);
    EXPECT_EQ(r.woundedNucleons, HxQGSParticipants_NPart);
    EXPECT_EQ(r.softInteractions + r.diffractiveInteractions, HxQGSParticipants_NPart);
    EXPECT_EQ(r.cutPomerons, projectile->GetSoftCollisionCount());
    EXPECT_FALSE(r.kineticEnergyLimitReached);
    EXPECT_EQ(r.impactX, participants.GetWoundedNucleus()->GetImpactParameterX());
  }
}

} // namespace
