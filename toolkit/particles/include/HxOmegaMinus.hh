// The Omega-'s catalogue entry, a distinct type so that code can overload on it.
#ifndef HxOmegaMinus_hh
#define HxOmegaMinus_hh

#include "HxParticleDefinition.hh"

class HxOmegaMinus final : public HxParticleDefinition {
public:
  // Both return the object that HxParticleTable::FindParticle(3334) returns.
  static const HxOmegaMinus* OmegaMinus();
  static const HxOmegaMinus* OmegaMinusDefinition();

private:
  friend class HxParticleTable;
  explicit HxOmegaMinus(const Properties& properties);
};

#endif
