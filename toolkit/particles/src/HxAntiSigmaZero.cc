// The anti-Sigma0's catalogue entry.
#include "HxAntiSigmaZero.hh"

#include "HxParticleTable.hh"

HxAntiSigmaZero::HxAntiSigmaZero(const Properties& properties) : HxParticleDefinition(properties) {}

const HxAntiSigmaZero* HxAntiSigmaZero::AntiSigmaZero() {
  // The table never replaces an entry, so one lookup serves the whole process.
  static const HxAntiSigmaZero* const instance = dynamic_cast<const HxAntiSigmaZero*>(
      HxParticleTable::GetParticleTable()->FindParticle(-3212));
  return instance;
}

const HxAntiSigmaZero* HxAntiSigmaZero::AntiSigmaZeroDefinition() {
  return AntiSigmaZero();
}
