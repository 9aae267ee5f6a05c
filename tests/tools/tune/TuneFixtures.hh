// Final-state particles made by hand for the tests of the tuning tool.
#ifndef hxtune_TuneFixtures_hh
#define hxtune_TuneFixtures_hh

#include "HxHadron.hh"
#include "HxParticleDefinition.hh"
#include "HxParticleTable.hh"

#include <CLHEP/Units/SystemOfUnits.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace hxtest {

// A final hadron of that code with transverse momentum pt (GeV) at pseudorapidity eta.
inline HxHadron FinalHadron(int code, double pt, double eta) {
  const HxParticleDefinition* d = HxParticleTable::GetParticleTable()->FindParticle(code);
  if (d == nullptr) {
    throw std::runtime_error("no particle " + std::to_string(code));
  }
  const double p = pt * CLHEP::GeV;
  const CLHEP::Hep3Vector v(p, 0., p * std::sinh(eta));
  HxHadron h;
  h.definition = d;
  h.mass = d->GetPDGMass();
  h.momentum = CLHEP::HepLorentzVector(v, std::sqrt(v.mag2() + h.mass * h.mass));
  return h;
}

// The same that decayed (not final).
inline HxHadron DecayedHadron(int code, double pt, double eta) {
  HxHadron h = FinalHadron(code, pt, eta);
  h.decayed = true;
  return h;
}

} // namespace hxtest

#endif
