// The Xi-'s catalogue entry.
#include "HxXiMinus.hh"

#include "HxParticleTable.hh"

HxXiMinus::HxXiMinus(const Properties& properties) : HxParticleDefinition(properties) {}

const HxXiMinus* HxXiMinus::XiMinus() {
  // The table never replaces an entry, so one lookup serves the whole process.
  static const HxXiMinus* const instance =
      dynamic_cast<const HxXiMinus*>(HxParticleTable::GetParticleTable()->FindParticle(3312));
  return instance;
}

const HxXiMinus* HxXiMinus::XiMinusDefinition() {
  return XiMinus();
}
