// The anti-Sigma+'s catalogue entry.
#include "HxAntiSigmaPlus.hh"

#include "HxParticleTable.hh"

HxAntiSigmaPlus::HxAntiSigmaPlus(const Properties& properties) : HxParticleDefinition(properties) {}

const HxAntiSigmaPlus* HxAntiSigmaPlus::AntiSigmaPlus() {
  // The table never replaces an entry, so one lookup serves the whole process.
  static const HxAntiSigmaPlus* const instance = dynamic_cast<const HxAntiSigmaPlus*>(
      HxParticleTable::GetParticleTable()->FindParticle(-3222));
  return instance;
}

const HxAntiSigmaPlus* HxAntiSigmaPlus::AntiSigmaPlusDefinition() {
  return AntiSigmaPlus();
}
