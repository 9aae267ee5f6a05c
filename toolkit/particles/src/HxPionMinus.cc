// The negative pion's catalogue entry.
#include "HxPionMinus.hh"

#include "HxParticleTable.hh"

HxPionMinus::HxPionMinus(const Properties& properties) : HxParticleDefinition(properties) {}

const HxPionMinus* HxPionMinus::PionMinus() {
  // The table never replaces an entry, so one lookup serves the whole process.
  static const HxPionMinus* const instance =
      dynamic_cast<const HxPionMinus*>(HxParticleTable::GetParticleTable()->FindParticle(-211));
  return instance;
}

const HxPionMinus* HxPionMinus::PionMinusDefinition() {
  return PionMinus();
}
