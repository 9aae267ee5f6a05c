// The Sigma+'s catalogue entry.
#include "HxSigmaPlus.hh"

#include "HxParticleTable.hh"

HxSigmaPlus::HxSigmaPlus(const Properties& properties) : HxParticleDefinition(properties) {}

const HxSigmaPlus* HxSigmaPlus::SigmaPlus() {
  // The table never replaces an entry, so one lookup serves the whole process.
  static const HxSigmaPlus* const instance =
      dynamic_cast<const HxSigmaPlus*>(HxParticleTable::GetParticleTable()->FindParticle(3222));
  return instance;
}

const HxSigmaPlus* HxSigmaPlus::SigmaPlusDefinition() {
  return SigmaPlus();
}
