// The photon's catalogue entry, a distinct type so that code can overload on it.
#ifndef HxGamma_hh
#define HxGamma_hh

#include "HxParticleDefinition.hh"

class HxGamma final : public HxParticleDefinition {
public:
  // Both return the object that HxParticleTable::FindParticle(22) returns.
  static const HxGamma* Gamma();
  static const HxGamma* GammaDefinition();

private:
  friend class HxParticleTable;
  explicit HxGamma(const Properties& properties);
};

#endif
