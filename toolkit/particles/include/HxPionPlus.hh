// The positive pion's catalogue entry, a distinct type so that code can overload on it.
#ifndef HxPionPlus_hh
#define HxPionPlus_hh

#include "HxParticleDefinition.hh"

class HxPionPlus final : public HxParticleDefinition {
public:
  // Both return the object that HxParticleTable::FindParticle(211) returns.
  static const HxPionPlus* PionPlus();
  static const HxPionPlus* PionPlusDefinition();

private:
  friend class HxParticleTable;
  explicit HxPionPlus(const Properties& properties);
};

#endif
