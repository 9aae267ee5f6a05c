// The antiproton's catalogue entry, a distinct type so that code can overload on it.
#ifndef HxAntiProton_hh
#define HxAntiProton_hh

#include "HxParticleDefinition.hh"

class HxAntiProton final : public HxParticleDefinition {
public:
  // Both return the object that HxParticleTable::FindParticle(-2212) returns.
  static const HxAntiProton* AntiProton();
  static const HxAntiProton* AntiProtonDefinition();

private:
  friend class HxParticleTable;
  explicit HxAntiProton(const Properties& properties);
};

#endif
