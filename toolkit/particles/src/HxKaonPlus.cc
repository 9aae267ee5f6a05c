// The positive kaon's catalogue entry.
#include "HxKaonPlus.hh"

#include "HxParticleTable.hh"

HxKaonPlus::HxKaonPlus(const Properties& properties) : HxParticleDefinition(properties) {}

const HxKaonPlus* HxKaonPlus::KaonPlus() {
  // The table never replaces an entry, so one lookup serves the whole process.
  static const HxKaonPlus* const instance =
      dynamic_cast<const HxKaonPlus*>(HxParticleTable::GetParticleTable()->FindParticle(321));
  return instance;
}

const HxKaonPlus* HxKaonPlus::KaonPlusDefinition() {
  return KaonPlus();
}
