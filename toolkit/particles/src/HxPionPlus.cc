// The positive pion's catalogue entry.
#include "HxPionPlus.hh"

#include "HxParticleTable.hh"

HxPionPlus::HxPionPlus(const Properties& properties) : HxParticleDefinition(properties) {}

const HxPionPlus* HxPionPlus::PionPlus() {
  // The table never replaces an entry, so one lookup serves the whole process.
  static const HxPionPlus* const instance =
      dynamic_cast<const HxPionPlus*>(HxParticleTable::GetParticleTable()->FindParticle(211));
  return instance;
}

const HxPionPlus* HxPionPlus::PionPlusDefinition() {
  return PionPlus();
}
