// A parton at one end of a string: colour and spin drawn at construction, massless
// longitudinal kinematics from its light-cone fraction.
#include "HxParton.hh"

#include "HxParticleTable.hh"

#include <CLHEP/Random/Random.h>

#include <cmath>
#include <cstdlib>

namespace {

// Quarks and anti-diquarks are colour triplets, antiquarks and diquarks anti-triplets.
bool IsTriplet(int code) {
  return (code >= 1 && code <= 8) || code < -1000;
}

// Spin of a quark (1/2) or of a diquark, whose last code digit is 2S + 1.
double PartonSpin(int code) {
  const int a = std::abs(code);
  if (a < 1000) {
    return 0.5;
  }
  const int multiplicity = a % 10;
  return multiplicity > 0 ? 0.5 * (multiplicity - 1) : 0.0;
}

} // namespace

HxParton::HxParton(int pdgCode)
    : pdgCode(pdgCode), definition(HxParticleTable::GetParticleTable()->FindParticle(pdgCode)) {
  CLHEP::HepRandomEngine* engine = CLHEP::HepRandom::getTheEngine();
  const int c = 1 + static_cast<int>(3.0 * engine->flat());
  colour = IsTriplet(pdgCode) ? c : -c;
  const double s = PartonSpin(pdgCode);
  spinZ = -s + static_cast<int>(engine->flat() * (2.0 * s + 1.0));
}

void HxParton::DefineMomentumInZ(double lightConePlus, double /*lightConeMinus*/, bool isForward) {
  const double pt2 = momentum.perp2();
  const double plus = x * lightConePlus;
  double pz = 0.0;
  double energy = 0.0;
  // A NaN light-cone momentum (a NaN factor, or x = 0 of an infinite one) stays NaN in pz and
  // E rather than taking the finite fallback below.
  if (plus > 0.0 || std::isnan(plus)) {
    const double minus = pt2 / plus;
    pz = 0.5 * (plus - minus);
    energy = 0.5 * (plus + minus);
  } else {
    // No positive light-cone momentum (x = 0): the massless limit along z is undefined, so the
    // parton keeps only its transverse motion, still massless, instead of turning into NaN.
    energy = std::sqrt(pt2);
  }
  momentum.setPz(isForward ? pz : -pz);
  momentum.setE(energy);
}
