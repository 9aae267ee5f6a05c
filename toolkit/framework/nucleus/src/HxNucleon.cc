// A nucleon of a nuclear configuration.
#include "HxNucleon.hh"

#include <cmath>

HxNucleon::HxNucleon(const HxParticleDefinition* type, const CLHEP::Hep3Vector& position,
                     const CLHEP::HepLorentzVector& momentum, double bindingEnergy)
    : definition(type), position(position), momentum(momentum), bindingEnergy(bindingEnergy) {}

// Needs |v| < 1. The product form keeps precision near light speed, where 1 - v^2 would cancel:
// |v| = 0.6 gives 0.4 * 1.6 = 0.64, so gamma = 1.25.
HxNucleon::NucleusMotion::NucleusMotion(const CLHEP::Hep3Vector& v)
    : velocity(v), atRest(v.x() == 0.0 && v.y() == 0.0 && v.z() == 0.0),
      gamma(atRest ? 1.0 : 1.0 / std::sqrt((1.0 - v.mag()) * (1.0 + v.mag()))) {}

// Works out gamma on each call; for many nucleons at one velocity, build one NucleusMotion and
// pass that.
CLHEP::HepLorentzVector HxNucleon::GetBoundMomentum(const CLHEP::Hep3Vector& v) const {
  return GetBoundMomentum(NucleusMotion(v));
}
