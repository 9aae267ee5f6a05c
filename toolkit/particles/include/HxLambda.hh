// The Lambda's catalogue entry, a distinct type so that code can overload on it.
#ifndef HxLambda_hh
#define HxLambda_hh

#include "HxParticleDefinition.hh"

class HxLambda final : public HxParticleDefinition {
public:
  // Both return the object that HxParticleTable::FindParticle(3122) returns.
  static const HxLambda* Lambda();
  static const HxLambda* LambdaDefinition();

private:
  friend class HxParticleTable;
  explicit HxLambda(const Properties& properties);
};

#endif
