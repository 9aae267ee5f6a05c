// The anti-Sigma-'s catalogue entry.
#include "HxAntiSigmaMinus.hh"

#include "HxParticleTable.hh"

HxAntiSigmaMinus::HxAntiSigmaMinus(const Properties& properties)
    : HxParticleDefinition(properties) {}

const HxAntiSigmaMinus* HxAntiSigmaMinus::AntiSigmaMinus() {
  // The table never replaces an entry, so one lookup serves the whole process.
  static const HxAntiSigmaMinus* const instance = dynamic_cast<const HxAntiSigmaMinus*>(
      HxParticleTable::GetParticleTable()->FindParticle(-3112));
  return instance;
}

const HxAntiSigmaMinus* HxAntiSigmaMinus::AntiSigmaMinusDefinition() {
  return AntiSigmaMinus();
}
