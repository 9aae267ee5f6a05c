// The negative kaon's catalogue entry, a distinct type so that code can overload on it.
#ifndef HxKaonMinus_hh
#define HxKaonMinus_hh

#include "HxParticleDefinition.hh"

class HxKaonMinus final : public HxParticleDefinition {
public:
  // Both return the object that HxParticleTable::FindParticle(-321) returns.
  static const HxKaonMinus* KaonMinus();
  static const HxKaonMinus* KaonMinusDefinition();

private:
  friend class HxParticleTable;
  explicit HxKaonMinus(const Properties& properties);
};

#endif
