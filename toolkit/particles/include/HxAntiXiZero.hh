// The anti-Xi0's catalogue entry, a distinct type so that code can overload on it.
#ifndef HxAntiXiZero_hh
#define HxAntiXiZero_hh

#include "HxParticleDefinition.hh"

class HxAntiXiZero final : public HxParticleDefinition {
public:
  // Both return the object that HxParticleTable::FindParticle(-3322) returns.
  static const HxAntiXiZero* AntiXiZero();
  static const HxAntiXiZero* AntiXiZeroDefinition();

private:
  friend class HxParticleTable;
  explicit HxAntiXiZero(const Properties& properties);
};

#endif
