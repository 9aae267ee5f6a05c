// The antineutron's catalogue entry.
#include "HxAntiNeutron.hh"

#include "HxParticleTable.hh"

HxAntiNeutron::HxAntiNeutron(const Properties& properties) : HxParticleDefinition(properties) {}

const HxAntiNeutron* HxAntiNeutron::AntiNeutron() {
  // The table never replaces an entry, so one lookup serves the whole process.
  static const HxAntiNeutron* const instance =
      dynamic_cast<const HxAntiNeutron*>(HxParticleTable::GetParticleTable()->FindParticle(-2112));
  return instance;
}

const HxAntiNeutron* HxAntiNeutron::AntiNeutronDefinition() {
  return AntiNeutron();
}
