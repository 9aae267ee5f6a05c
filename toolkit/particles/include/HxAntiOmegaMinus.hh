// The anti-Omega-'s catalogue entry, a distinct type so that code can overload on it.
#ifndef HxAntiOmegaMinus_hh
#define HxAntiOmegaMinus_hh

#include "HxParticleDefinition.hh"

class HxAntiOmegaMinus final : public HxParticleDefinition {
public:
  // Both return the object that HxParticleTable::FindParticle(-3334) returns.
  static const HxAntiOmegaMinus* AntiOmegaMinus();
  static const HxAntiOmegaMinus* AntiOmegaMinusDefinition();

private:
  friend class HxParticleTable;
  explicit HxAntiOmegaMinus(const Properties& properties);
};

#endif
