// The anti-Omega-'s catalogue entry.
#include "HxAntiOmegaMinus.hh"

#include "HxParticleTable.hh"

HxAntiOmegaMinus::HxAntiOmegaMinus(const Properties& properties)
    : HxParticleDefinition(properties) {}

const HxAntiOmegaMinus* HxAntiOmegaMinus::AntiOmegaMinus() {
  // The table never replaces an entry, so one lookup serves the whole process.
  static const HxAntiOmegaMinus* const instance = dynamic_cast<const HxAntiOmegaMinus*>(
      HxParticleTable::GetParticleTable()->FindParticle(-3334));
  return instance;
}

const HxAntiOmegaMinus* HxAntiOmegaMinus::AntiOmegaMinusDefinition() {
  return AntiOmegaMinus();
}
