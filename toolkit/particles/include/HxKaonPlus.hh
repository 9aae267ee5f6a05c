// The positive kaon's catalogue entry, a distinct type so that code can overload on it.
#ifndef HxKaonPlus_hh
#define HxKaonPlus_hh

#include "HxParticleDefinition.hh"

class HxKaonPlus final : public HxParticleDefinition {
public:
  // Both return the object that HxParticleTable::FindParticle(321) returns.
  static const HxKaonPlus* KaonPlus();
  static const HxKaonPlus* KaonPlusDefinition();

private:
  friend class HxParticleTable;
  explicit HxKaonPlus(const Properties& properties);
};

#endif
