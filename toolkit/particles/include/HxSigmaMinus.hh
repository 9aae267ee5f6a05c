// The Sigma-'s catalogue entry, a distinct type so that code can overload on it.
#ifndef HxSigmaMinus_hh
#define HxSigmaMinus_hh

#include "HxParticleDefinition.hh"

class HxSigmaMinus final : public HxParticleDefinition {
public:
  // Both return the object that HxParticleTable::FindParticle(3112) returns.
  static const HxSigmaMinus* SigmaMinus();
  static const HxSigmaMinus* SigmaMinusDefinition();

private:
  friend class HxParticleTable;
  explicit HxSigmaMinus(const Properties& properties);
};

#endif
