// The Xi-'s catalogue entry, a distinct type so that code can overload on it.
#ifndef HxXiMinus_hh
#define HxXiMinus_hh

#include "HxParticleDefinition.hh"

class HxXiMinus final : public HxParticleDefinition {
public:
  // Both return the object that HxParticleTable::FindParticle(3312) returns.
  static const HxXiMinus* XiMinus();
  static const HxXiMinus* XiMinusDefinition();

private:
  friend class HxParticleTable;
  explicit HxXiMinus(const Properties& properties);
};

#endif
