// A nucleon of a nuclear configuration.
#include "HxNucleon.hh"

HxNucleon::HxNucleon(const HxParticleDefinition* type, const CLHEP::Hep3Vector& position,
                     const CLHEP::HepLorentzVector& momentum, double bindingEnergy)
    : definition(type), position(position), momentum(momentum), bindingEnergy(bindingEnergy) {}
