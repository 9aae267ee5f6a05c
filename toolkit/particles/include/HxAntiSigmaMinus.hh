// The anti-Sigma-'s catalogue entry, a distinct type so that code can overload on it.
#ifndef HxAntiSigmaMinus_hh
#define HxAntiSigmaMinus_hh

#include "HxParticleDefinition.hh"

class HxAntiSigmaMinus final : public HxParticleDefinition {
public:
  // Both return the object that HxParticleTable::FindParticle(-3112) returns.
  static const HxAntiSigmaMinus* AntiSigmaMinus();
  static const HxAntiSigmaMinus* AntiSigmaMinusDefinition();

private:
  friend class HxParticleTable;
  explicit HxAntiSigmaMinus(const Properties& properties);
};

#endif
