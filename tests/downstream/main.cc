// Uses the installed headers of the library and of the toolkit layer.
#include "HxBaryonSplitter.hh"
#include "HxParticleDefinition.hh"
#include "HxParticleTable.hh"

#include <iostream>

int main() {
  const HxParticleDefinition* proton = HxParticleTable::GetParticleTable()->FindParticle(2212);
  HxBaryonSplitter splitter;
  int quark = 0;
  int diquark = 0;
  const bool ok = splitter.SplitBarion(2212, &quark, &diquark);
  std::cout << proton->GetParticleName() << " -> " << quark << " + " << diquark << '\n';
  return ok && proton != nullptr ? 0 : 1;
}
