// The anti-Xi0's catalogue entry.
#include "HxAntiXiZero.hh"

#include "HxParticleTable.hh"

HxAntiXiZero::HxAntiXiZero(const Properties& properties) : HxParticleDefinition(properties) {}

const HxAntiXiZero* HxAntiXiZero::AntiXiZero() {
  // The table never replaces an entry, so one lookup serves the whole process.
  static const HxAntiXiZero* const instance =
      dynamic_cast<const HxAntiXiZero*>(HxParticleTable::GetParticleTable()->FindParticle(-3322));
  return instance;
}

const HxAntiXiZero* HxAntiXiZero::AntiXiZeroDefinition() {
  return AntiXiZero();
}
