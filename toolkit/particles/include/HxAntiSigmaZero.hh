// The anti-Sigma0's catalogue entry, a distinct type so that code can overload on it.
#ifndef HxAntiSigmaZero_hh
#define HxAntiSigmaZero_hh

#include "HxParticleDefinition.hh"

class HxAntiSigmaZero final : public HxParticleDefinition {
public:
  // Both return the object that HxParticleTable::FindParticle(-3212) returns.
  static const HxAntiSigmaZero* AntiSigmaZero();
  static const HxAntiSigmaZero* AntiSigmaZeroDefinition();

private:
  friend class HxParticleTable;
  explicit HxAntiSigmaZero(const Properties& properties);
};

#endif
