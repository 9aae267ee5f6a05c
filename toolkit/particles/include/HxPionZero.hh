// The neutral pion's catalogue entry, a distinct type so that code can overload on it.
#ifndef HxPionZero_hh
#define HxPionZero_hh

#include "HxParticleDefinition.hh"

class HxPionZero final : public HxParticleDefinition {
public:
  // Both return the object that HxParticleTable::FindParticle(111) returns.
  static const HxPionZero* PionZero();
  static const HxPionZero* PionZeroDefinition();

private:
  friend class HxParticleTable;
  explicit HxPionZero(const Properties& properties);
};

#endif
