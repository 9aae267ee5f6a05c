// The Sigma+'s catalogue entry, a distinct type so that code can overload on it.
#ifndef HxSigmaPlus_hh
#define HxSigmaPlus_hh

#include "HxParticleDefinition.hh"

class HxSigmaPlus final : public HxParticleDefinition {
public:
  // Both return the object that HxParticleTable::FindParticle(3222) returns.
  static const HxSigmaPlus* SigmaPlus();
  static const HxSigmaPlus* SigmaPlusDefinition();

private:
  friend class HxParticleTable;
  explicit HxSigmaPlus(const Properties& properties);
};

#endif
