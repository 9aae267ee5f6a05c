// What the splitable hadron does with NaN and infinite four-momenta, transverse-momentum scales
// and fractions: a table of cases per operation, each with the outcome its header states.
#include "HxParton.hh"
#include "HxProton.hh"
#include "HxQGSMSplitableHadron.hh"
#include "HxReactionProduct.hh"
#include "NonFiniteCases.hh"
#include "NonFiniteValues.hh"

#include <CLHEP/Random/RandFlat.h>
#include <CLHEP/Random/Random.h>
#include <CLHEP/Units/SystemOfUnits.h>
#include <CLHEP/Vector/LorentzVector.h>
#include <CLHEP/Vector/ThreeVector.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace hxtest::nonfinite;

// The four-momenta of all partons of a proton of 100 GeV/c along z (projectile side) with
// `component` set to `value`, after `softCollisions` collisions and SplitUp.
Result SplitProton(int softCollisions, int component, double value) {
  HxReactionProduct primary(HxProton::Proton());
  primary.SetMomentum(Hep3Vector(10. * MeV, 20. * MeV, 100. * GeV));
  HxQGSMSplitableHadron hadron(primary, true);
  HepLorentzVector p = hadron.Get4Momentum();
  if (component >= 0) {
    p[component] = value;
  }
  hadron.Set4Momentum(p);
  hadron.SetCollisionCount(softCollisions);
  hadron.SplitUp();
  Result r;
  while (HxParton* parton = hadron.GetNextParton()) {
    r.groups.push_back(Components(parton->Get4Momentum()));
    delete parton;
  }
  while (HxParton* parton = hadron.GetNextAntiParton()) {
    r.groups.push_back(Components(parton->Get4Momentum()));
    delete parton;
  }
  return r;
}

TEST_F(NonFiniteInputs, SplitableHadronSplitUp) {
  std::vector<Case> cases;
  for (int c = 0; c < 4; ++c) {
    for (const NonFinite& v : kNonFinite) {
      const std::string what = std::string(kComponent[c]) + " = " + v.name;
      const double value = v.value;
      // Soft: E and pz make the light-cone momenta and must be finite; px and py are not read.
      const Expectation soft = c >= 2 ? Raises(kSplitable, 330, "cannot split proton", true)
                                      : AsReference([] { return SplitProton(3, -1, 0.); });
      cases.push_back({"soft, " + what, [=] { return SplitProton(3, c, value); }, soft});
      cases.push_back({"diffractive, " + what, [=] { return SplitProton(0, c, value); },
                       Kind(Expect::EachNotFinite)});
    }
  }
  Check(cases);
}

TEST_F(NonFiniteInputs, SplitableHadronSamplers) {
  const HxQGSMSplitableHadron hadron;
  const auto pt = [&hadron](double mean, double max) {
    return [&hadron, mean, max] {
      const Hep3Vector t = hadron.GaussianPt(mean, max);
      return One({t.x(), t.y()});
    };
  };
  const auto sampleX = [&hadron](double anXmin, double largeXPower) {
    return
        [&hadron, anXmin, largeXPower] { return One({hadron.SampleX(anXmin, 2, 2, largeXPower)}); };
  };
  // x uniform on [anXmin, 1 - 3 anXmin): the first candidate is taken.
  const auto uniformX = [](double anXmin) {
    return [anXmin] {
      const double s = CLHEP::RandFlat::shoot();
      CLHEP::HepRandom::getTheEngine()->flat();
      return One({anXmin + s * ((1. - 3. * anXmin) - anXmin)});
    };
  };
  const double mean = 10000. * MeV * MeV;
  const Expectation noRoom = Raises(kSplitable, 150, " meanPt2, maxPt2 : ", true);
  const Expectation noRange = Raises(kSplitable, 417, "anXmin = ", true);
  Check({
      {"GaussianPt, meanPt2 = +inf", pt(kInf, mean), noRoom},
      {"GaussianPt, maxPt2 = -inf", pt(mean, -kInf), noRoom},
      {"GaussianPt, zero width, maxPt2 = -inf", pt(0., -kInf), noRoom},
      {"GaussianPt, maxPt2 = 0", pt(mean, 0.), noRoom},
      {"GaussianPt, meanPt2 = NaN", pt(kNaN, mean), Kind(Expect::AllNaN)},
      {"GaussianPt, meanPt2 = -inf", pt(-kInf, mean), Kind(Expect::AllNaN)},
      {"GaussianPt, maxPt2 = NaN", pt(mean, kNaN), AsReference(pt(mean, kInf))},
      {"GaussianPt, both +inf", pt(kInf, kInf), Kind(Expect::EachNotFinite)},
      {"SampleX, anXmin = +inf", sampleX(kInf, 2.5), noRange},
      {"SampleX, anXmin = NaN", sampleX(kNaN, 2.5), Kind(Expect::AllNaN)},
      {"SampleX, anXmin = -inf", sampleX(-kInf, 2.5), Kind(Expect::AllNaN)},
      {"SampleX, largeXPower = NaN", sampleX(0.05, kNaN), AsReference(uniformX(0.05))},
      {"SampleX, largeXPower = +inf", sampleX(0.05, kInf), AsReference(uniformX(0.05))},
      {"SampleX, largeXPower = -inf", sampleX(0.05, -kInf), AsReference(uniformX(0.05))},
  });
}

} // namespace
