// Test helpers for code that reads hadrons: a splitable hadron with nothing to split (the
// excitations read only its type, four-momentum and position), and on-shell four-momenta.
#ifndef HxTest_TestHadron_hh
#define HxTest_TestHadron_hh

#include "HxParticleDefinition.hh"
#include "HxParticleTable.hh"
#include "HxVSplitableHadron.hh"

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

} // namespace hxtest

#endif
