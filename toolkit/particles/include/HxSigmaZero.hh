// The Sigma0's catalogue entry, a distinct type so that code can overload on it.
#ifndef HxSigmaZero_hh
#define HxSigmaZero_hh

#include "HxParticleDefinition.hh"

class HxSigmaZero final : public HxParticleDefinition {
public:
  // Both return the object that HxParticleTable::FindParticle(3212) returns.
  static const HxSigmaZero* SigmaZero();
  static const HxSigmaZero* SigmaZeroDefinition();

private:
  friend class HxParticleTable;
  explicit HxSigmaZero(const Properties& properties);
};

#endif
