// The anti-Lambda's catalogue entry.
#include "HxAntiLambda.hh"

#include "HxParticleTable.hh"

HxAntiLambda::HxAntiLambda(const Properties& properties) : HxParticleDefinition(properties) {}

const HxAntiLambda* HxAntiLambda::AntiLambda() {
  // The table never replaces an entry, so one lookup serves the whole process.
  static const HxAntiLambda* const instance =
      dynamic_cast<const HxAntiLambda*>(HxParticleTable::GetParticleTable()->FindParticle(-3122));
  return instance;
}

const HxAntiLambda* HxAntiLambda::AntiLambdaDefinition() {
  return AntiLambda();
}
