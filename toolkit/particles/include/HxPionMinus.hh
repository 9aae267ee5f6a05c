// The negative pion's catalogue entry, a distinct type so that code can overload on it.
#ifndef HxPionMinus_hh
#define HxPionMinus_hh

#include "HxParticleDefinition.hh"

class HxPionMinus final : public HxParticleDefinition {
public:
  // Both return the object that HxParticleTable::FindParticle(-211) returns.
  static const HxPionMinus* PionMinus();
  static const HxPionMinus* PionMinusDefinition();

private:
  friend class HxParticleTable;
  explicit HxPionMinus(const Properties& properties);
};

#endif
