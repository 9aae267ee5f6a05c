// The photon's catalogue entry.
#include "HxGamma.hh"

#include "HxParticleTable.hh"

HxGamma::HxGamma(const Properties& properties) : HxParticleDefinition(properties) {}

const HxGamma* HxGamma::Gamma() {
  // The table never replaces an entry, so one lookup serves the whole process.
  static const HxGamma* const instance =
      dynamic_cast<const HxGamma*>(HxParticleTable::GetParticleTable()->FindParticle(22));
  return instance;
}

const HxGamma* HxGamma::GammaDefinition() {
  return Gamma();
}
