// A nucleon of a nuclear configuration.
#include "HxNucleon.hh"

#include <cmath>

HxNucleon::HxNucleon(const HxParticleDefinition* type, const CLHEP::Hep3Vector& position,
                     const CLHEP::HepLorentzVector& momentum, double bindingEnergy)
    : definition(type), position(position), momentum(momentum), bindingEnergy(bindingEnergy) {}

CLHEP::HepLorentzVector HxNucleon::GetBoundMomentum(const CLHEP::Hep3Vector& v) const {
  if (v.x() == 0.0 && v.y() == 0.0 && v.z() == 0.0) {
    return CLHEP::HepLorentzVector(momentum.vect(), momentum.e() - bindingEnergy);
  }
  // Boosting to the nucleus frame, lowering E by B there and boosting back subtracts B times
  // the four-velocity of that frame.
  const double gamma = 1.0 / std::sqrt((1.0 - v.mag()) * (1.0 + v.mag()));
  const double gammaB = gamma * bindingEnergy;
  return CLHEP::HepLorentzVector(momentum.vect() - gammaB * v, momentum.e() - gammaB);
}
