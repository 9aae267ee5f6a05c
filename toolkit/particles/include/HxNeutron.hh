// The neutron's catalogue entry, a distinct type so that code can overload on it.
#ifndef HxNeutron_hh
#define HxNeutron_hh

#include "HxParticleDefinition.hh"

class HxNeutron final : public HxParticleDefinition {
public:
  // Both return the object that HxParticleTable::FindParticle(2112) returns.
  static const HxNeutron* Neutron();
  static const HxNeutron* NeutronDefinition();

private:
  friend class HxParticleTable;
  explicit HxNeutron(const Properties& properties);
};

#endif
