// The Lambda's catalogue entry.
#include "HxLambda.hh"

#include "HxParticleTable.hh"

HxLambda::HxLambda(const Properties& properties) : HxParticleDefinition(properties) {}

const HxLambda* HxLambda::Lambda() {
  // The table never replaces an entry, so one lookup serves the whole process.
  static const HxLambda* const instance =
      dynamic_cast<const HxLambda*>(HxParticleTable::GetParticleTable()->FindParticle(3122));
  return instance;
}

const HxLambda* HxLambda::LambdaDefinition() {
  return Lambda();
}
