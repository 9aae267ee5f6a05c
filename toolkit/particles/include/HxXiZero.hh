// The Xi0's catalogue entry, a distinct type so that code can overload on it.
#ifndef HxXiZero_hh
#define HxXiZero_hh

#include "HxParticleDefinition.hh"

class HxXiZero final : public HxParticleDefinition {
public:
  // Both return the object that HxParticleTable::FindParticle(3322) returns.
  static const HxXiZero* XiZero();
  static const HxXiZero* XiZeroDefinition();

private:
  friend class HxParticleTable;
  explicit HxXiZero(const Properties& properties);
};

#endif
