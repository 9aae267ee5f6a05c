// The Xi0's catalogue entry.
#include "HxXiZero.hh"

#include "HxParticleTable.hh"

HxXiZero::HxXiZero(const Properties& properties) : HxParticleDefinition(properties) {}

const HxXiZero* HxXiZero::XiZero() {
  // The table never replaces an entry, so one lookup serves the whole process.
  static const HxXiZero* const instance =
      dynamic_cast<const HxXiZero*>(HxParticleTable::GetParticleTable()->FindParticle(3322));
  return instance;
}

const HxXiZero* HxXiZero::XiZeroDefinition() {
  return XiZero();
}
