// The Sigma0's catalogue entry.
#include "HxSigmaZero.hh"

#include "HxParticleTable.hh"

HxSigmaZero::HxSigmaZero(const Properties& properties) : HxParticleDefinition(properties) {}

const HxSigmaZero* HxSigmaZero::SigmaZero() {
  // The table never replaces an entry, so one lookup serves the whole process.
  static const HxSigmaZero* const instance =
      dynamic_cast<const HxSigmaZero*>(HxParticleTable::GetParticleTable()->FindParticle(3212));
  return instance;
}

const HxSigmaZero* HxSigmaZero::SigmaZeroDefinition() {
  return SigmaZero();
}
