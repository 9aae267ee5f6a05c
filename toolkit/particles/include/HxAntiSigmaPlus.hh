// The anti-Sigma+'s catalogue entry, a distinct type so that code can overload on it.
#ifndef HxAntiSigmaPlus_hh
#define HxAntiSigmaPlus_hh

#include "HxParticleDefinition.hh"

class HxAntiSigmaPlus final : public HxParticleDefinition {
public:
  // Both return the object that HxParticleTable::FindParticle(-3222) returns.
  static const HxAntiSigmaPlus* AntiSigmaPlus();
  static const HxAntiSigmaPlus* AntiSigmaPlusDefinition();

private:
  friend class HxParticleTable;
  explicit HxAntiSigmaPlus(const Properties& properties);
};

#endif
