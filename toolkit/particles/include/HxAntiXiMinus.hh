// The anti-Xi-'s catalogue entry, a distinct type so that code can overload on it.
#ifndef HxAntiXiMinus_hh
#define HxAntiXiMinus_hh

#include "HxParticleDefinition.hh"

class HxAntiXiMinus final : public HxParticleDefinition {
public:
  // Both return the object that HxParticleTable::FindParticle(-3312) returns.
  static const HxAntiXiMinus* AntiXiMinus();
  static const HxAntiXiMinus* AntiXiMinusDefinition();

private:
  friend class HxParticleTable;
  explicit HxAntiXiMinus(const Properties& properties);
};

#endif
