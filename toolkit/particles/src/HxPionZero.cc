// The neutral pion's catalogue entry.
#include "HxPionZero.hh"

#include "HxParticleTable.hh"

HxPionZero::HxPionZero(const Properties& properties) : HxParticleDefinition(properties) {}

const HxPionZero* HxPionZero::PionZero() {
  // The table never replaces an entry, so one lookup serves the whole process.
  static const HxPionZero* const instance =
      dynamic_cast<const HxPionZero*>(HxParticleTable::GetParticleTable()->FindParticle(111));
  return instance;
}

const HxPionZero* HxPionZero::PionZeroDefinition() {
  return PionZero();
}
