// The antineutron's catalogue entry, a distinct type so that code can overload on it.
#ifndef HxAntiNeutron_hh
#define HxAntiNeutron_hh

#include "HxParticleDefinition.hh"

class HxAntiNeutron final : public HxParticleDefinition {
public:
  // Both return the object that HxParticleTable::FindParticle(-2112) returns.
  static const HxAntiNeutron* AntiNeutron();
  static const HxAntiNeutron* AntiNeutronDefinition();

private:
  friend class HxParticleTable;
  explicit HxAntiNeutron(const Properties& properties);
};

#endif
