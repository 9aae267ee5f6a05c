// The anti-Xi-'s catalogue entry.
#include "HxAntiXiMinus.hh"

#include "HxParticleTable.hh"

HxAntiXiMinus::HxAntiXiMinus(const Properties& properties) : HxParticleDefinition(properties) {}

const HxAntiXiMinus* HxAntiXiMinus::AntiXiMinus() {
  // The table never replaces an entry, so one lookup serves the whole process.
  static const HxAntiXiMinus* const instance =
      dynamic_cast<const HxAntiXiMinus*>(HxParticleTable::GetParticleTable()->FindParticle(-3312));
  return instance;
}

const HxAntiXiMinus* HxAntiXiMinus::AntiXiMinusDefinition() {
  return AntiXiMinus();
}
