// What the diffractive excitations and the strings they make do with NaN and infinite
// four-momenta and parameters: a table of cases per operation, each with the outcome its header
// states (raises, returns false with both hadrons unchanged, or a result of a stated kind).
#include "HxExcitedString.hh"
#include "HxParton.hh"
#include "HxQGSDiffractiveExcitation.hh"
#include "HxSingleDiffractiveExcitation.hh"
#include "NonFiniteCases.hh"
#include "NonFiniteValues.hh"
#include "TestHadron.hh"

#include <CLHEP/Units/SystemOfUnits.h>
#include <CLHEP/Vector/LorentzVector.h>
#include <CLHEP/Vector/ThreeVector.h>
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace hxtest::nonfinite;

// Hands out a quark and a diquark, first made first.
class TwoPartonHadron : public PlainHadron {
public:
  // The codes are PDG numbers: 2 is a u quark and 2101 a ud diquark, so together they make up the
  // proton, 2212.
  explicit TwoPartonHadron(const HepLorentzVector& p) : PlainHadron(2212, p) {
    partons.emplace_back(new HxParton(2));
    partons.emplace_back(new HxParton(2101));
  }
  // Ownership of the parton passes to the caller. After the second parton each further call
  // returns null.
  HxParton* GetNextParton() override {
    if (partons.empty()) {
      return nullptr;
    }
    // The pointer is released before its slot is popped; popping first would delete the parton.
    HxParton* p = partons.front().release();
    partons.pop_front();
    return p;
  }

private:
  // Owns the partons not yet handed out, so those nobody asks for are deleted with the hadron.
  std::deque<std::unique_ptr<HxParton>> partons;
};

// A 100 GeV/c proton on a neutron at rest.
HepLorentzVector Beam() {
  // The energy follows from the momentum and the proton mass, about 100.0044 GeV, so the
  // projectile is on its mass shell until a case replaces a component.
  const double p = 100. * GeV;
  return HepLorentzVector(0., 0., p, std::sqrt(p * p + ProtonMass() * ProtonMass()));
}
HepLorentzVector AtRest() {
  return HepLorentzVector(0., 0., 0., ProtonMass());
}

// Excites the pair; `unchanged` compares both hadrons bit for bit with p1 and p2.
Result ExcitePair(const HxQGSDiffractiveExcitation& excitation, const HepLorentzVector& p1,
                  const HepLorentzVector& p2) {
  // The hadrons are built afresh for each call, because the excitation may change their momenta in
  // place.
  PlainHadron projectile(2212, p1);
  PlainHadron target(2112, p2);
  Result r;
  r.returned = excitation.ExciteParticipants(&projectile, &target);
  // Comparing bits lets a NaN component count as unchanged, whereas == would be false for it even
  // if nobody had touched it.
  r.unchanged = SameBits(projectile.Get4Momentum(), p1) && SameBits(target.Get4Momentum(), p2);
  // Both momenta are read after the call, one group per hadron. For AllNaN all eight components
  // must therefore be NaN, including those of the hadron that was finite at the start.
  r.groups = {Components(projectile.Get4Momentum()), Components(target.Get4Momentum())};
  return r;
}

// Excites the beam pair with `component` of one hadron replaced by `value` (none for -1).
Result Excite(const HxQGSDiffractiveExcitation& excitation, bool spoilTarget, int component,
              double value) {
  // The component index runs 0 to 3 for px, py, pz and E, as in kComponent. With -1 the pair stays
  // finite, which is how the parameter test isolates a bad constructor argument.
  HepLorentzVector p1 = Beam();
  HepLorentzVector p2 = AtRest();
  if (component >= 0) {
    (spoilTarget ? p2 : p1)[component] = value;
  }
  return ExcitePair(excitation, p1, p2);
}

// Excites the beam pair with each hadron's `component` set to one of two values.
Result ExciteBoth(const HxQGSDiffractiveExcitation& excitation, int component, double first,
                  double second) {
  HepLorentzVector p1 = Beam();
  HepLorentzVector p2 = AtRest();
  p1[component] = first;
  p2[component] = second;
  return ExcitePair(excitation, p1, p2);
}

TEST_F(NonFiniteInputs, Excitations) {
  const HxQGSDiffractiveExcitation doubleDiffraction;
  const HxSingleDiffractiveExcitation singleDiffraction(600. * MeV, 250. * MeV, 250. * MeV);
  std::vector<Case> cases;
  // Pointers to the common base let one loop put both excitations through the same cases. Each
  // gets 2 hadrons x 4 components x 3 values = 24 cases plus the 2 with opposite infinities, 52 in
  // all.
  for (const auto* excitation :
       std::vector<const HxQGSDiffractiveExcitation*>{&doubleDiffraction, &singleDiffraction}) {
    const std::string kind = excitation == &doubleDiffraction ? "double, " : "single, ";
    for (bool target : {false, true}) {
      for (int c = 0; c < 4; ++c) {
        for (const NonFinite& v : kNonFinite) {
          const double value = v.value;
          // The lambda copies the pointer, the indices and the value, because it runs in Check
          // after these loops have ended. The excitations it points to live until the test
          // returns. A NaN is let through and spreads to every component; an infinity is refused
          // with both hadrons left alone.
          cases.push_back(
              {kind + (target ? "target " : "projectile ") + kComponent[c] + " = " + v.name,
               [=] { return Excite(*excitation, target, c, value); },
               Kind(std::isnan(value) ? Expect::AllNaN : Expect::FalseUnchanged)});
        }
      }
    }
    // Infinities of opposite signs make a NaN sum, which passes like any NaN.
    cases.push_back({kind + "E = +inf and -inf",
                     [=] { return ExciteBoth(*excitation, 3, kInf, -kInf); },
                     Kind(Expect::AllNaN)});
    // The same cancellation in a transverse component: +inf plus -inf is NaN, so the outcome
    // differs from that of a single infinite px, which is refused.
    cases.push_back({kind + "px = +inf and -inf",
                     [=] { return ExciteBoth(*excitation, 0, kInf, -kInf); },
                     Kind(Expect::AllNaN)});
  }
  Check(cases);
}

TEST_F(NonFiniteInputs, SingleDiffractionParameters) {
  // The excitation is constructed inside the returned lambda, so its constructor also runs within
  // the case, under the case's engine and exception handling. Component -1 keeps the beam pair
  // finite, leaving the parameter as the only odd input.
  const auto excite = [](double sigma, double gap, double xMinEnergy) {
    return [=] {
      const HxSingleDiffractiveExcitation excitation(sigma, gap, xMinEnergy);
      return Excite(excitation, false, -1, 0.);
    };
  };
  const double sigma = 600. * MeV;
  const double gap = 250. * MeV;
  const double energy = 250. * MeV;
  // The final false says that random numbers may be drawn before the exception, so Check runs
  // these cases on the seeded engine and not on an empty script.
  const Expectation choose =
      Raises("src/HxSingleDiffractiveExcitation", 215, " Xmin, range : ", false);
  // Each row spoils one parameter and keeps the other two at their usual values. A NaN massGap
  // still gives finite momenta, unlike a NaN in the other two. An infinite sigma or massGap of
  // either sign makes the excitation return false, while an infinite xMinEnergy raises.
  Check({
      {"sigma = NaN", excite(kNaN, gap, energy), Kind(Expect::AllNaN)},
      {"xMinEnergy = NaN", excite(sigma, gap, kNaN), Kind(Expect::AllNaN)},
      {"massGap = NaN", excite(sigma, kNaN, energy), Kind(Expect::AllFinite)},
      {"sigma = +inf", excite(kInf, gap, energy), Kind(Expect::FalseUnchanged)},
      {"sigma = -inf", excite(-kInf, gap, energy), Kind(Expect::FalseUnchanged)},
      {"massGap = +inf", excite(sigma, kInf, energy), Kind(Expect::FalseUnchanged)},
      {"massGap = -inf", excite(sigma, -kInf, energy), Kind(Expect::FalseUnchanged)},
      {"xMinEnergy = +inf", excite(sigma, gap, kInf), choose},
      {"xMinEnergy = -inf", excite(sigma, gap, -kInf), choose},
  });
}

TEST_F(NonFiniteInputs, StringOfAnExcitedHadron) {
  const HxQGSDiffractiveExcitation excitation;
  std::vector<Case> cases;
  // The flag picks the side and also the sign of pz below: the projectile moves along +z and the
  // target along -z.
  for (bool isProjectile : {true, false}) {
    for (int c = 0; c < 4; ++c) {
      for (const NonFinite& v : kNonFinite) {
        const double value = v.value;
        cases.push_back(
            {std::string(isProjectile ? "projectile " : "target ") + kComponent[c] + " = " + v.name,
             [=, &excitation] {
               // Before the replacement this is a timelike momentum: in GeV, 5.2² - 5² - 0.2² -
               // 0.1² = 1.99, a mass of about 1.41 GeV.
               HepLorentzVector p(200. * MeV, -100. * MeV, (isProjectile ? 1. : -1.) * 5. * GeV,
                                  5.2 * GeV);
               p[c] = value;
               TwoPartonHadron hadron(p);
               // The caller owns the returned string, hence the unique_ptr. It is declared after
               // the hadron and so destroyed before it.
               const std::unique_ptr<HxExcitedString> string(
                   excitation.String(&hadron, isProjectile));
               Result r;
               // A null string leaves the groups empty and sets returned to false, so the case
               // fails in Check without a null pointer being read.
               r.returned = string != nullptr;
               if (string) {
                 // One group per parton: EachNotFinite then asks for a non-finite component in
                 // both ends of the string, so one spoiled end does not make up for a finite one.
                 r.groups = {Components(string->GetFirstParton()->Get4Momentum()),
                             Components(string->GetSecondParton()->Get4Momentum())};
               }
               return r;
             },
             Kind(Expect::EachNotFinite)});
      }
    }
  }
  Check(cases);
}

TEST_F(NonFiniteInputs, ExcitationSamplers) {
  const HxQGSDiffractiveExcitation doubleDiffraction;
  const HxSingleDiffractiveExcitation singleDiffraction(600. * MeV, 250. * MeV, 250. * MeV);
  // The inner lambda outlives this call, so it copies the two parameters; the excitation it takes
  // by reference belongs to the test and lasts through Check. The other three helpers work the
  // same way.
  const auto exponentialPt = [&](double average, double max) {
    return [&, average, max] {
      const Hep3Vector t = doubleDiffraction.GaussianPt(average, max);
      return One({t.x(), t.y()});
    };
  };
  // GaussianPt of the single-diffractive class is a different sampler from the one above: its
  // first argument is a signed scale, negative in ordinary use.
  const auto gaussianPt = [&](double scale, double max) {
    return [&, scale, max] {
      const Hep3Vector t = singleDiffraction.GaussianPt(scale, max);
      return One({t.x(), t.y()});
    };
  };
  const auto chooseP = [&](double pMin, double pMax) {
    return [&, pMin, pMax] { return One({doubleDiffraction.ChooseP(pMin, pMax)}); };
  };
  const auto chooseX = [&](double xMin, double xMax) {
    return [&, xMin, xMax] { return One({singleDiffraction.ChooseX(xMin, xMax)}); };
  };
  // The finite partners of the spoiled arguments: a mean square of (548 MeV)², a cut of (1 GeV)²
  // and a negative scale.
  const double average = 300000. * MeV * MeV;
  const double cut = 1.0e6 * MeV * MeV;
  const double scale = -720000. * MeV * MeV;
  const Expectation badP = Raises("src/HxQGSDiffractiveExcitation", 446, " Pmin, range : ", true);
  // The same site as in the parameter test, but here ChooseX is called directly and must raise
  // before any draw. The final true gives the case an empty script, on which a draw fails the
  // test.
  const Expectation badX =
      Raises("src/HxSingleDiffractiveExcitation", 215, " Xmin, range : ", true);
  const Expectation nan = Kind(Expect::AllNaN);
  // A NaN maxPt2 acts in the Gaussian sampler as no limit: from the same seed it must match the
  // +inf call bit for bit. In the exponential sampler it gives NaN. Where zeros are stated, a
  // negative zero passes too, since Exactly compares with ==. An infinite upper limit of ChooseP
  // or ChooseX is accepted and returned as +inf, while an infinite lower limit raises.
  Check({
      {"exponential pt, averagePt2 = NaN", exponentialPt(kNaN, cut), nan},
      {"exponential pt, averagePt2 = +inf", exponentialPt(kInf, cut), nan},
      {"exponential pt, averagePt2 = -inf", exponentialPt(-kInf, cut), nan},
      {"exponential pt, maxPt2 = NaN", exponentialPt(average, kNaN), nan},
      {"exponential pt, maxPt2 = -inf", exponentialPt(average, -kInf), nan},
      {"exponential pt, maxPt2 = +inf", exponentialPt(average, kInf), Kind(Expect::AllFinite)},
      {"ChooseP, pMin = +inf", chooseP(kInf, 1000. * MeV), badP},
      {"ChooseP, pMin = -inf", chooseP(-kInf, 1000. * MeV), badP},
      {"ChooseP, pMax = -inf", chooseP(10. * MeV, -kInf), badP},
      {"ChooseP, pMin = NaN", chooseP(kNaN, 1000. * MeV), nan},
      {"ChooseP, pMax = NaN", chooseP(10. * MeV, kNaN), nan},
      {"ChooseP, pMax = +inf", chooseP(10. * MeV, kInf), Exactly({kInf})},
      {"Gaussian pt, scale = NaN", gaussianPt(kNaN, cut), nan},
      {"Gaussian pt, scale = +inf", gaussianPt(kInf, cut), nan},
      {"Gaussian pt, scale = -inf", gaussianPt(-kInf, cut), Exactly({0., 0.})},
      {"Gaussian pt, maxPt2 = -inf", gaussianPt(scale, -kInf), Exactly({0., 0.})},
      {"Gaussian pt, maxPt2 = NaN", gaussianPt(scale, kNaN), AsReference(gaussianPt(scale, kInf))},
      {"Gaussian pt, maxPt2 = +inf", gaussianPt(scale, kInf), Kind(Expect::AllFinite)},
      {"ChooseX, xMin = +inf", chooseX(kInf, 1.), badX},
      {"ChooseX, xMin = -inf", chooseX(-kInf, 1.), badX},
      {"ChooseX, xMax = -inf", chooseX(0.01, -kInf), badX},
      {"ChooseX, xMin = NaN", chooseX(kNaN, 1.), nan},
      {"ChooseX, xMax = NaN", chooseX(0.01, kNaN), nan},
      {"ChooseX, xMax = +inf", chooseX(0.01, kInf), Exactly({kInf})},
  });
}

} // namespace
