// The bound four-momentum of a nucleon in any frame, and the velocity a nucleus model keeps of
// the boosts it was given.
#include "HxNucleon.hh"

#include "HxProton.hh"
#include "HxSampledNucleus.hh"

#include <CLHEP/Units/SystemOfUnits.h>
#include <CLHEP/Vector/LorentzVector.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using CLHEP::Hep3Vector;
using CLHEP::HepLorentzVector;
using CLHEP::MeV;

// Boosted to the nucleus frame, the bound momentum is the nucleon's momentum there with E
// lowered by B; at rest it is (p, E - B) exactly. 0.99999993 is the nucleus's velocity in the
// nucleon-nucleon frame at 5.02 TeV.
TEST(HxNucleon, BoundMomentumLowersTheEnergyInTheNucleusFrame) {
  const double m = HxProton::Proton()->GetPDGMass();
  const Hep3Vector fermi(120. * MeV, -80. * MeV, 200. * MeV);
  const HepLorentzVector rest(fermi, std::sqrt(fermi.mag2() + m * m));
  const double binding = 7.87 * MeV;
  for (const Hep3Vector& v : {Hep3Vector(), Hep3Vector(0., 0., -0.9),
                              Hep3Vector(0., 0., -0.99999993), Hep3Vector(0.3, -0.2, 0.5)}) {
    SCOPED_TRACE(v);
    HepLorentzVector moving = rest;
    moving.boost(v);
    const HxNucleon nucleon(HxProton::Proton(), Hep3Vector(), moving, binding);
    HepLorentzVector bound = nucleon.GetBoundMomentum(v);
    // the motion kept for a whole nucleus gives the same bits
    EXPECT_EQ(nucleon.GetBoundMomentum(HxNucleon::NucleusMotion(v)), bound);
    if (v.mag2() == 0.) {
      EXPECT_EQ(bound.e(), rest.e() - binding);
      EXPECT_EQ(bound.vect(), rest.vect());
      continue;
    }
    EXPECT_NEAR(bound.mag(), std::sqrt(std::pow(rest.e() - binding, 2) - fermi.mag2()), 1e-6 * MeV);
    bound.boost(-v);
    const double scale = 1e-9 * moving.e();
    EXPECT_NEAR(bound.e(), rest.e() - binding, scale);
    EXPECT_NEAR((bound.vect() - fermi).mag(), 0., scale);
  }
}

// The velocity starts at zero with every configuration, is the boost itself after one, and
// composes relativistically along a line.
TEST(HxSampledNucleus, VelocityFollowsTheBoosts) {
  HxSampledNucleus nucleus;
  nucleus.Init(12, 6);
  EXPECT_EQ(nucleus.GetVelocity(), Hep3Vector());
  nucleus.DoLorentzBoost(Hep3Vector(0., 0., -0.6));
  EXPECT_EQ(nucleus.GetVelocity(), Hep3Vector(0., 0., -0.6));
  nucleus.DoLorentzBoost(Hep3Vector(0., 0., -0.6));
  EXPECT_NEAR(nucleus.GetVelocity().z(), -1.2 / 1.36, 1e-15);
  EXPECT_NEAR(nucleus.GetVelocity().perp(), 0., 1e-15);
  nucleus.Init(12, 6);
  EXPECT_EQ(nucleus.GetVelocity(), Hep3Vector());
}

} // namespace
