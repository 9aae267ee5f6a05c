// Helpers of the hadron participants' tests: nucleons and primaries placed by hand, what the
// pomeron cross-section says for a pair, scripted numbers around a probability and the engines.
#ifndef HxTest_ParticipantsFixture_hh
#define HxTest_ParticipantsFixture_hh

#include "HxNucleon.hh"
#include "HxPomeronCrossSection.hh"
#include "HxProton.hh"
#include "HxReactionProduct.hh"
#include "HxScopedEngine.hh"
#include "HxVSplitableHadron.hh"
#include "ScriptedEngine.hh"

#include <CLHEP/Random/MTwistEngine.h>
#include <CLHEP/Units/SystemOfUnits.h>
#include <CLHEP/Vector/LorentzVector.h>
#include <CLHEP/Vector/ThreeVector.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace hxtest {

// The units and vectors the participants' tests write with, and the hadron they own.
using CLHEP::fermi;
using CLHEP::GeV;
using CLHEP::Hep3Vector;
using CLHEP::HepLorentzVector;
using CLHEP::MeV;

using HadronPtr = std::unique_ptr<HxVSplitableHadron>;

// A proton at (x, y); it moves along -z so that it has kinetic energy to share out when it
// is split softly.
inline HxNucleon Nucleon(double x, double y, double bindingEnergy = 0. * CLHEP::MeV,
                         double pz = -300. * CLHEP::MeV) {
  const double m = HxProton::Proton()->GetPDGMass();
  return HxNucleon(HxProton::Proton(), CLHEP::Hep3Vector(x, y, 0.),
                   CLHEP::HepLorentzVector(0., 0., pz, std::sqrt(pz * pz + m * m)), bindingEnergy);
}

// Far enough from every impact point for the inelastic probability to vanish.
inline HxNucleon FarNucleon(double bindingEnergy = 0. * CLHEP::MeV) {
  return Nucleon(1.e4 * CLHEP::fermi, 0., bindingEnergy);
}

// A proton nucleon at rest at (x, 0, 0), unbound.
inline HxNucleon NucleonAtRest(double x = 0.) {
  const double m = HxProton::Proton()->GetPDGMass();
  return HxNucleon(HxProton::Proton(), CLHEP::Hep3Vector(x, 0., 0.),
                   CLHEP::HepLorentzVector(0., 0., 0., m), 0. * CLHEP::MeV);
}

inline HxReactionProduct Proton(double pz) {
  HxReactionProduct primary(HxProton::Proton());
  primary.SetMomentum(CLHEP::Hep3Vector(0., 0., pz));
  return primary;
}

inline CLHEP::HepLorentzVector FourMomentum(const HxReactionProduct& primary) {
  return CLHEP::HepLorentzVector(primary.GetMomentum(), primary.GetTotalEnergy());
}

inline CLHEP::HepLorentzVector Corrected(const HxNucleon& nucleon) {
  const CLHEP::HepLorentzVector& p = nucleon.Get4Momentum();
  return CLHEP::HepLorentzVector(p.vect(), p.e() - nucleon.GetBindingEnergy());
}

// What the pomeron cross-section says for the primary on a nucleon at squared distance b2.
struct Pair {
  double s;
  double inelastic;
  double diffractiveRatio;
};

inline Pair At(const HxReactionProduct& primary, const HxNucleon& nucleon, double b2) {
  const HxPomeronCrossSection crossSection(primary.GetDefinition());
  const double s = (FourMomentum(primary) + Corrected(nucleon)).mag2();
  const double inelastic = crossSection.GetInelasticProbability(s, b2);
  return {s, inelastic, crossSection.GetDiffractiveProbability(s, b2) / inelastic};
}

// Scripted numbers just inside and just outside of a probability in (0, 1).
inline double Below(double p) {
  return 0.5 * p;
}
inline double Above(double p) {
  return p + 0.5 * (1. - p);
}

inline std::vector<double> Concat(std::vector<double> a, const std::vector<double>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Numbers on which the single-diffractive excitation settles after few attempts.
inline std::vector<double> ExcitationNumbers() {
  std::vector<double> numbers = {0.7};
  for (int i = 0; i < 60; ++i) {
    numbers.insert(numbers.end(), {0.5, 0.3, 0.0, 0.0, 0.1, 0.0});
  }
  return numbers;
}

inline void ExpectSameMomentum(const CLHEP::HepLorentzVector& a, const CLHEP::HepLorentzVector& b) {
  EXPECT_DOUBLE_EQ(a.px(), b.px());
  EXPECT_DOUBLE_EQ(a.py(), b.py());
  EXPECT_DOUBLE_EQ(a.pz(), b.pz());
  EXPECT_DOUBLE_EQ(a.e(), b.e());
}

// A new engine of the given seed as the static engine for its lifetime (re-seeding an engine
// in use does not restart its sequence).
class FreshEngine {
public:
  explicit FreshEngine(long seed) : engine(seed), installed(engine) {}

private:
  CLHEP::MTwistEngine engine;
  HxScopedEngine installed;
};

class ParticipantsScripted : public ScriptedEngineTest {};
class ParticipantsSeeded : public SeededEngineTest {};

} // namespace hxtest

#endif
