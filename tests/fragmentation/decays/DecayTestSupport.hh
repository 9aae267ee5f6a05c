// Helpers of the decay tests: hadrons at rest or in motion, counts of first-generation decay
// channels, and the chi-square bound of a test at a fixed small false-alarm rate.
#ifndef HxTest_DecayTestSupport_hh
#define HxTest_DecayTestSupport_hh

#include "HxHadron.hh"
#include "HxParticleDefinition.hh"
#include "HxParticleTable.hh"

#include <CLHEP/Vector/LorentzVector.h>
#include <CLHEP/Vector/ThreeVector.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace hxtest {

inline const HxParticleDefinition* Definition(int code) {
  return HxParticleTable::GetParticleTable()->FindParticle(code);
}

inline double PdgMass(int code) {
  return Definition(code)->GetPDGMass();
}

// A hadron of the given mass (default its PDG mass) with three-momentum p, on its shell.
inline HxHadron Moving(int code, const CLHEP::Hep3Vector& p, double mass = -1.) {
  HxHadron h;
  h.definition = Definition(code);
  h.mass = mass < 0. ? h.definition->GetPDGMass() : mass;
  h.momentum = CLHEP::HepLorentzVector(p, std::sqrt(p.mag2() + h.mass * h.mass));
  return h;
}

inline HxHadron AtRest(int code, double mass = -1.) {
  return Moving(code, CLHEP::Hep3Vector(), mass);
}

// The sorted codes of the daughters of hadron index, a channel's key.
inline std::vector<int> DaughterCodes(const std::vector<HxHadron>& list, std::size_t index) {
  std::vector<int> codes;
  for (const HxHadron& h : list) {
    if (h.parent == static_cast<int>(index)) {
      codes.push_back(h.GetPDGEncoding());
    }
  }
  std::sort(codes.begin(), codes.end());
  return codes;
}

// The chi-square that k degrees of freedom exceed with probability about 1e-6
// (Wilson-Hilferty: z = 4.753).
inline double ChiSquareBound(int k) {
  const double a = 2. / (9. * k);
  const double c = 1. - a + 4.753 * std::sqrt(a);
  return k * c * c * c;
}

} // namespace hxtest

#endif
