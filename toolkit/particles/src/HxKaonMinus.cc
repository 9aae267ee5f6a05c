// The negative kaon's catalogue entry.
#include "HxKaonMinus.hh"

#include "HxParticleTable.hh"

HxKaonMinus::HxKaonMinus(const Properties& properties) : HxParticleDefinition(properties) {}

const HxKaonMinus* HxKaonMinus::KaonMinus() {
  // The table never replaces an entry, so one lookup serves the whole process.
  static const HxKaonMinus* const instance =
      dynamic_cast<const HxKaonMinus*>(HxParticleTable::GetParticleTable()->FindParticle(-321));
  return instance;
}

const HxKaonMinus* HxKaonMinus::KaonMinusDefinition() {
  return KaonMinus();
}
