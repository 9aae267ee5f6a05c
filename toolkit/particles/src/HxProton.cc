// The proton's catalogue entry.
#include "HxProton.hh"

#include "HxParticleTable.hh"

HxProton::HxProton(const Properties& properties) : HxParticleDefinition(properties) {}

const HxProton* HxProton::Proton() {
  // The table never replaces an entry, so one lookup serves the whole process.
  static const HxProton* const instance =
      dynamic_cast<const HxProton*>(HxParticleTable::GetParticleTable()->FindParticle(2212));
  return instance;
}

const HxProton* HxProton::ProtonDefinition() {
  return Proton();
}
