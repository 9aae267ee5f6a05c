// The proton's catalogue entry, a distinct type so that code can overload on it.
#ifndef HxProton_hh
#define HxProton_hh

#include "HxParticleDefinition.hh"

class HxProton final : public HxParticleDefinition {
public:
  // Both return the object that HxParticleTable::FindParticle(2212) returns.
  static const HxProton* Proton();
  static const HxProton* ProtonDefinition();

private:
  friend class HxParticleTable;
  explicit HxProton(const Properties& properties);
};

#endif
