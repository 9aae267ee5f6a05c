// Kinematic record of a particle entering or leaving a reaction.
#include "HxReactionProduct.hh"

#include "HxParticleDefinition.hh"

#include <cmath>

// A particle starts with its energy equal to its mass, both zero for a null type.
HxReactionProduct::HxReactionProduct(const HxParticleDefinition* type)
    : definition(type), mass(type != nullptr ? type->GetPDGMass() : 0.0), totalEnergy(mass) {}

// totalEnergy keeps its old value until SetMomentum recomputes it with the new mass.
void HxReactionProduct::SetDefinition(const HxParticleDefinition* type) {
  definition = type;
  mass = type != nullptr ? type->GetPDGMass() : 0.0;
}

void HxReactionProduct::SetMomentum(const CLHEP::Hep3Vector& p) {
  momentum = p;
  // On the mass shell: |p| = 3 with mass 4 gives 5.
  totalEnergy = std::sqrt(p.mag2() + mass * mass);
}
