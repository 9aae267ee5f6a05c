// The anti-Lambda's catalogue entry, a distinct type so that code can overload on it.
#ifndef HxAntiLambda_hh
#define HxAntiLambda_hh

#include "HxParticleDefinition.hh"

class HxAntiLambda final : public HxParticleDefinition {
public:
  // Both return the object that HxParticleTable::FindParticle(-3122) returns.
  static const HxAntiLambda* AntiLambda();
  static const HxAntiLambda* AntiLambdaDefinition();

private:
  friend class HxParticleTable;
  explicit HxAntiLambda(const Properties& properties);
};

#endif
