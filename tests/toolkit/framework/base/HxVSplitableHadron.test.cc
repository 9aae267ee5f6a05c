// Tests of HxVSplitableHadron: what its constructors take over from a reaction product and
// from a nucleon, and the collision count and split flag.
#include "HxVSplitableHadron.hh"

#include "HxNucleon.hh"
#include "HxPionMinus.hh"
#include "HxProton.hh"
#include "HxReactionProduct.hh"

#include <CLHEP/Units/SystemOfUnits.h>
#include <gtest/gtest.h>

namespace {

using CLHEP::GeV;
using CLHEP::Hep3Vector;
using CLHEP::HepLorentzVector;
using CLHEP::MeV;

// The smallest concrete hadron: no partons.
class BareHadron : public HxVSplitableHadron {
public:
  using HxVSplitableHadron::HxVSplitableHadron;
  // Sets only the status that IsSplit reports, so the flag can be tested without making partons.
  void SplitUp() override { SetStatus(true); }
  void SetFirstParton(int) override {}
  void SetSecondParton(int) override {}
  // Null tells the caller that there is no parton to hand out.
  HxParton* GetNextParton() override { return nullptr; }
  HxParton* GetNextAntiParton() override { return nullptr; }
};

TEST(HxVSplitableHadron, TakesOverAReactionProductAtTheOrigin) {
  HxReactionProduct primary(HxPionMinus::PionMinus());
  primary.SetMomentum(Hep3Vector(0.1 * GeV, 0.2 * GeV, 100. * GeV));
  const BareHadron hadron(primary);
  EXPECT_EQ(hadron.GetDefinition(), HxPionMinus::PionMinus());
  // The energy was set by SetMomentum on the product, so an exact match shows that the
  // four-momentum is carried over whole.
  EXPECT_EQ(hadron.Get4Momentum(),
            HepLorentzVector(primary.GetMomentum(), primary.GetTotalEnergy()));
  EXPECT_EQ(hadron.GetPosition(), Hep3Vector());
  EXPECT_EQ(hadron.GetSoftCollisionCount(), 0);
  EXPECT_FALSE(hadron.IsSplit());
}

TEST(HxVSplitableHadron, TakesOverANucleon) {
  // Different sizes and signs would reveal swapped components.
  const Hep3Vector r(1e-12 * CLHEP::mm, -2e-12 * CLHEP::mm, 0.5e-12 * CLHEP::mm);
  // These numbers give a mass of about 939.3 MeV, not exactly the proton's table mass, so a hadron
  // that recomputed its energy from the definition would fail the comparison below.
  const HepLorentzVector p(10. * MeV, -20. * MeV, 30. * MeV, 940. * MeV);
  const HxNucleon nucleon(HxProton::Proton(), r, p, 8. * MeV);
  // The binding energy is kept apart: it is not subtracted from the 940 MeV.
  EXPECT_EQ(nucleon.GetBindingEnergy(), 8. * MeV);
  EXPECT_FALSE(nucleon.AreYouHit());

  BareHadron hadron(nucleon);
  EXPECT_EQ(hadron.GetDefinition(), HxProton::Proton());
  EXPECT_EQ(hadron.Get4Momentum(), p);
  EXPECT_EQ(hadron.GetPosition(), r);
  EXPECT_EQ(hadron.GetSoftCollisionCount(), 0);
  EXPECT_FALSE(hadron.IsSplit());

  // Increments add up, 2 + 1 = 3, whereas SetCollisionCount overwrites the total.
  hadron.IncrementCollisionCount(2);
  hadron.IncrementCollisionCount(1);
  EXPECT_EQ(hadron.GetSoftCollisionCount(), 3);
  hadron.SetCollisionCount(0);
  EXPECT_EQ(hadron.GetSoftCollisionCount(), 0);
  // Collisions alone are not shown to split the hadron; the flag is read again only after this
  // call.
  hadron.SplitUp();
  EXPECT_TRUE(hadron.IsSplit());
}

TEST(HxVSplitableHadron, DefaultIsEmpty) {
  // With neither a product nor a nucleon to copy from, the definition stays null, so code using
  // such a hadron must check it first.
  const BareHadron hadron;
  EXPECT_EQ(hadron.GetDefinition(), nullptr);
  EXPECT_EQ(hadron.Get4Momentum(), HepLorentzVector());
  EXPECT_EQ(hadron.GetSoftCollisionCount(), 0);
  EXPECT_FALSE(hadron.IsSplit());
}

} // namespace
