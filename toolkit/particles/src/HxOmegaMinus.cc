// The Omega-'s catalogue entry.
#include "HxOmegaMinus.hh"

#include "HxParticleTable.hh"

HxOmegaMinus::HxOmegaMinus(const Properties& properties) : HxParticleDefinition(properties) {}

const HxOmegaMinus* HxOmegaMinus::OmegaMinus() {
  // The table never replaces an entry, so one lookup serves the whole process.
  static const HxOmegaMinus* const instance =
      dynamic_cast<const HxOmegaMinus*>(HxParticleTable::GetParticleTable()->FindParticle(3334));
  return instance;
}

const HxOmegaMinus* HxOmegaMinus::OmegaMinusDefinition() {
  return OmegaMinus();
}
