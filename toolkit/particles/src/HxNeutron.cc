// The neutron's catalogue entry.
#include "HxNeutron.hh"

#include "HxParticleTable.hh"

HxNeutron::HxNeutron(const Properties& properties) : HxParticleDefinition(properties) {}

const HxNeutron* HxNeutron::Neutron() {
  // The table never replaces an entry, so one lookup serves the whole process.
  static const HxNeutron* const instance =
      dynamic_cast<const HxNeutron*>(HxParticleTable::GetParticleTable()->FindParticle(2112));
  return instance;
}

const HxNeutron* HxNeutron::NeutronDefinition() {
  return Neutron();
}
