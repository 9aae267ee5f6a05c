// The Sigma-'s catalogue entry.
#include "HxSigmaMinus.hh"

#include "HxParticleTable.hh"

HxSigmaMinus::HxSigmaMinus(const Properties& properties) : HxParticleDefinition(properties) {}

const HxSigmaMinus* HxSigmaMinus::SigmaMinus() {
  // The table never replaces an entry, so one lookup serves the whole process.
  static const HxSigmaMinus* const instance =
      dynamic_cast<const HxSigmaMinus*>(HxParticleTable::GetParticleTable()->FindParticle(3112));
  return instance;
}

const HxSigmaMinus* HxSigmaMinus::SigmaMinusDefinition() {
  return SigmaMinus();
}
