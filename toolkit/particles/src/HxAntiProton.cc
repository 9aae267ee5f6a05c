// The antiproton's catalogue entry.
#include "HxAntiProton.hh"

#include "HxParticleTable.hh"

HxAntiProton::HxAntiProton(const Properties& properties) : HxParticleDefinition(properties) {}

const HxAntiProton* HxAntiProton::AntiProton() {
  // The table never replaces an entry, so one lookup serves the whole process.
  static const HxAntiProton* const instance =
      dynamic_cast<const HxAntiProton*>(HxParticleTable::GetParticleTable()->FindParticle(-2212));
  return instance;
}

const HxAntiProton* HxAntiProton::AntiProtonDefinition() {
  return AntiProton();
}
