// Tests of HxReactionProduct: mass from the particle type and the energy bookkeeping.
#include "HxReactionProduct.hh"

#include "HxNeutron.hh"
#include "HxPionPlus.hh"
#include "HxProton.hh"

#include <CLHEP/Units/SystemOfUnits.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using CLHEP::GeV;
using CLHEP::MeV;

// Follows the mass, energies and momentum of one product through its setters, to show which of
// them update each other. SetMomentum recomputes the total energy from the mass, whereas
// SetKineticEnergy leaves the momentum alone, so the order of the calls decides the final state.
TEST(HxReactionProduct, StartsAtRestWithThePdgMass) {
  const HxReactionProduct proton(HxProton::Proton());
  EXPECT_EQ(proton.GetDefinition(), HxProton::Proton());
  EXPECT_EQ(proton.GetMass(), HxProton::Proton()->GetPDGMass());
  EXPECT_EQ(proton.GetTotalEnergy(), proton.GetMass());
  EXPECT_EQ(proton.GetKineticEnergy(), 0.0);
  EXPECT_EQ(proton.GetMomentum(), CLHEP::Hep3Vector());

  // A null definition is accepted and counts as massless.
  const HxReactionProduct none(nullptr);
  EXPECT_EQ(none.GetMass(), 0.0);
  EXPECT_EQ(none.GetTotalEnergy(), 0.0);
}

TEST(HxReactionProduct, MomentumSetsTheOnShellEnergy) {
  HxReactionProduct pion(HxPionPlus::PionPlus());
  const double m = HxPionPlus::PionPlus()->GetPDGMass();
  const CLHEP::Hep3Vector p(0.3 * GeV, -0.4 * GeV, 12. * GeV);
  pion.SetMomentum(p);
  EXPECT_EQ(pion.GetMomentum(), p);
  EXPECT_DOUBLE_EQ(pion.GetTotalEnergy(), std::sqrt(p.mag2() + m * m));
  EXPECT_DOUBLE_EQ(pion.GetKineticEnergy(), pion.GetTotalEnergy() - m);

  // From here on energy and momentum no longer satisfy the mass relation, because only the energy
  // changed.
  pion.SetKineticEnergy(5. * GeV);
  EXPECT_DOUBLE_EQ(pion.GetTotalEnergy(), m + 5. * GeV);
  EXPECT_EQ(pion.GetMomentum(), p); // left as it was

  // Kinetic energy is measured against the mass now set: 7 - 1 = 6 MeV, not against the pion's
  // table mass.
  pion.SetMass(1. * MeV);
  pion.SetTotalEnergy(7. * MeV);
  EXPECT_DOUBLE_EQ(pion.GetKineticEnergy(), 6. * MeV);
}

TEST(HxReactionProduct, NewDefinitionResetsTheMass) {
  HxReactionProduct product(HxProton::Proton());
  // An artificial mass makes the reset visible, since 1 MeV cannot be mistaken for the neutron's.
  product.SetMass(1. * MeV);
  product.SetDefinition(HxNeutron::Neutron());
  EXPECT_EQ(product.GetDefinition(), HxNeutron::Neutron());
  EXPECT_EQ(product.GetMass(), HxNeutron::Neutron()->GetPDGMass());
  product.SetDefinition(nullptr);
  EXPECT_EQ(product.GetMass(), 0.0);
}

} // namespace
