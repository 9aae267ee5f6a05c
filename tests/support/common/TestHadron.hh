// Test helpers for code that reads hadrons: a splitable hadron with nothing to split (the
// excitations read only its type, four-momentum and position), on-shell four-momenta and
// random directions.
#ifndef HxTest_TestHadron_hh
#define HxTest_TestHadron_hh

#include "HxParticleDefinition.hh"
#include "HxParticleTable.hh"
#include "HxVSplitableHadron.hh"

#include <CLHEP/Random/Random.h>
#include <CLHEP/Units/PhysicalConstants.h>
#include <CLHEP/Vector/LorentzVector.h>
#include <CLHEP/Vector/ThreeVector.h>

#include <cmath>

namespace hxtest {

class TestHadron : public HxVSplitableHadron {
public:
  TestHadron(int pdgCode, const CLHEP::HepLorentzVector& p,
             const CLHEP::Hep3Vector& position = CLHEP::Hep3Vector()) {
    SetDefinition(HxParticleTable::GetParticleTable()->FindParticle(pdgCode));
    Set4Momentum(p);
    SetPosition(position);
  }
  void SplitUp() override {}
  void SetFirstParton(int) override {}
  void SetSecondParton(int) override {}
  HxParton* GetNextParton() override { return nullptr; }
  HxParton* GetNextAntiParton() override { return nullptr; }
};

inline double Mass(int pdgCode) {
  return HxParticleTable::GetParticleTable()->FindParticle(pdgCode)->GetPDGMass();
}

inline CLHEP::HepLorentzVector OnShell(const CLHEP::Hep3Vector& p, double m) {
  return CLHEP::HepLorentzVector(p, std::sqrt(p.mag2() + m * m));
}

// Uniform in [a, b) from CLHEP's static engine (install a seeded one first).
inline double Uniform(double a, double b) {
  return a + (b - a) * CLHEP::HepRandom::getTheEngine()->flat();
}

// A unit vector with cos(theta) uniform in [minCosTheta, 1) and a uniform azimuth.
inline CLHEP::Hep3Vector RandomDirection(double minCosTheta) {
  const double cosTheta = Uniform(minCosTheta, 1.);
  const double sinTheta = std::sqrt(1. - cosTheta * cosTheta);
  const double phi = Uniform(0., CLHEP::twopi);
  return CLHEP::Hep3Vector(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
}

} // namespace hxtest

#endif
