// What the library's operations do with NaN and infinite energies, momenta, fractions and
// transverse-momentum scales: one table of cases per family, each with the outcome its header
// states (raises, returns false with both hadrons unchanged, or proceeds with a result of a
// stated kind).
#include "HxASCCrossSection.hh"
#include "HxAnnihilationCrossSection.hh"
#include "HxExcitedString.hh"
#include "HxGamma.hh"
#include "HxGammaAnnCrossSection.hh"
#include "HxGammaParticipants.hh"
#include "HxHadronicException.hh"
#include "HxNucleon.hh"
#include "HxParticleTable.hh"
#include "HxParton.hh"
#include "HxPartonPair.hh"
#include "HxProton.hh"
#include "HxQGSDiffractiveExcitation.hh"
#include "HxQGSMSplitableHadron.hh"
#include "HxQGSParticipants.hh"
#include "HxReactionProduct.hh"
#include "HxScopedEngine.hh"
#include "HxSingleDiffractiveExcitation.hh"
#include "HxV3DNucleus.hh"
#include "HxVSplitableHadron.hh"
#include "NonFiniteValues.hh"
#include "PlacedNucleus.hh"
#include "ScriptedEngine.hh"
#include "TestHadron.hh"

#include <CLHEP/Random/MTwistEngine.h>
#include <CLHEP/Random/RandFlat.h>
#include <CLHEP/Random/Random.h>
#include <CLHEP/Units/SystemOfUnits.h>
#include <CLHEP/Vector/LorentzVector.h>
#include <CLHEP/Vector/ThreeVector.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using CLHEP::GeV;
using CLHEP::Hep3Vector;
using CLHEP::HepLorentzVector;
using CLHEP::MeV;

using namespace hxtest::nonfinite;
using hxtest::nonfinite::SameBits; // overloaded below for four-vectors
// Indexed like operator[] of HepLorentzVector, where 0 to 2 are the momentum components and 3 is
// the energy, so an index used to spoil a component also picks its label. Changing the order here
// would mislabel the cases without failing them.
const char* const kComponent[] = {"px", "py", "pz", "E"};

// ---------------------------------------------------------------------------------------
// The table machinery

using Values = std::vector<double>;

// What one call produced.
struct Result {
  // Stays true for operations that report nothing, so the checks for a successful return also hold
  // for samplers and split-ups that do not set it.
  bool returned = true;       // the result of an operation that reports success
  bool unchanged = false;     // its inputs bit for bit as before the call
  // The grouping matters for EachNotFinite, which needs a bad value in each group. The other
  // checks on values see the groups joined into one list.
  std::vector<Values> groups; // e.g. one four-momentum per parton, or one sampled vector
};

// Describes what a case must do. Check turns each kind into its own assertions, so a new kind
// needs a branch in the switch there.
enum class Expect {
  Raises,         // HxHadronicException from the stated site, after the stated report
  FalseUnchanged, // false, inputs bit-identical
  AllNaN,         // every result NaN
  EachNotFinite,  // every group holds a value that is not finite
  AllFinite,      // every result finite
  Exactly,        // the stated values (NaN matching NaN)
  AsReference,    // bit for bit what the reference call gives from the same random numbers
};

// The fields after `kind` matter for some kinds and keep their defaults for the rest: file, line,
// report and drawsNothing go with Raises, values with Exactly, reference with AsReference. The
// functions below fill in the matching ones.
struct Expectation {
  Expect kind;
  const char* file = nullptr;
  int line = 0;
  const char* report = nullptr; // text of the line written before raising
  bool drawsNothing = false;    // raises before any random number is drawn
  Values values{};
  std::function<Result()> reference{};
};

// `report` must not be null, because Check passes it to std::string::find. A negative `line` means
// that the place within the file is not compared. With `drawsNothing` set, the case runs on an
// empty script, so an early draw shows up as a failure.
Expectation Raises(const char* file, int line, const char* report, bool drawsNothing) {
  Expectation e{Expect::Raises};
  e.file = file;
  e.line = line;
  e.report = report;
  e.drawsNothing = drawsNothing;
  return e;
}
Expectation Kind(Expect kind) {
  return Expectation{kind};
}
Expectation Exactly(Values values) {
  Expectation e{Expect::Exactly};
  e.values = std::move(values);
  return e;
}
Expectation AsReference(std::function<Result()> reference) {
  Expectation e{Expect::AsReference};
  e.reference = std::move(reference);
  return e;
}

// One row of a table. `run` is a closure, so the operation starts inside Check, after the engine
// has been installed and within its try block, and not while the table is being built.
struct Case {
  std::string name;
  std::function<Result()> run;
  Expectation expect;
  bool scripted = false; // draws from `script` instead of a seeded engine
  std::vector<double> script{};
};

// Compares bits because == is false for NaN, so a hadron holding a NaN could otherwise not be
// recognised as unchanged.
bool SameBits(const HepLorentzVector& a, const HepLorentzVector& b) {
  for (int i = 0; i < 4; ++i) {
    // Calls the overload for doubles. It is found here because of the using-declaration at the
    // top: with the using-directive alone, this function's own name would hide it.
    if (!SameBits(a[i], b[i])) {
      return false;
    }
  }
  return true;
}
// Gives the components in the order of kComponent.
Values Components(const HepLorentzVector& p) {
  return {p.px(), p.py(), p.pz(), p.e()};
}
// Joins the groups in order. No groups, or only empty ones, give an empty list, which is why the
// loops over values in Check come with a test for emptiness.
Values Flatten(const Result& r) {
  Values all;
  for (const Values& g : r.groups) {
    all.insert(all.end(), g.begin(), g.end());
  }
  return all;
}
// Wraps the values as a single group, so EachNotFinite asks for one value that is not finite among
// them and not for several.
Result One(Values values) {
  Result r;
  r.groups.push_back(std::move(values));
  return r;
}

// Every case, and every reference call, starts from a fresh engine of the same seed (setSeed
// does not reset an MTwistEngine's position). A case that must raise before drawing gets an
// empty script instead, so that a draw fails it rather than letting a loop run on.
class NonFiniteInputs : public hxtest::SeededEngineTest {
protected:
  // Ends this fixture's engine scope before the base class tears down, so the scopes close in the
  // reverse of the order in which they were opened.
  void TearDown() override {
    installed.reset();
    SeededEngineTest::TearDown();
  }
  void Reseed() {
    // The scope refers to the engine that the next statement destroys, so it has to end first.
    installed.reset();
    engine = std::make_unique<CLHEP::MTwistEngine>(kSeed);
    installed.emplace(*engine);
  }

  // Runs the cases in order. The assertions are of the EXPECT kind, so one failing case does not
  // stop the others, and the trace names the case concerned.
  void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const Expectation& e = c.expect;
      // A new capture for each case keeps a report written by an earlier case from satisfying the
      // search for this one's text.
      hxtest::HxcoutCapture capture;
      // A case that must raise without drawing takes this branch even when it is not marked as
      // scripted. Its script is then empty by default, so the first draw exhausts it.
      if (c.scripted || (e.kind == Expect::Raises && e.drawsNothing)) {
        // `scripted` is shared by the cases, so its script is replaced each time and numbers left
        // over from one case do not reach the next.
        scripted.SetScript(c.script);
        installed.reset();
        installed.emplace(scripted);
      } else {
        Reseed();
      }
      Result r;
      try {
        r = c.run();
      } catch (const HxHadronicException& x) {
        // An exception in a case of another kind fails here with its message. The details of the
        // site are compared only when a raise was expected.
        EXPECT_EQ(Expect::Raises, e.kind) << "raised: " << x.GetMessage();
        if (e.kind == Expect::Raises) {
          EXPECT_EQ(e.file, x.GetFile());
          // Cases that give -1, such as the hadron ones in Participants, fix the file and the
          // report but not the place within the file.
          if (e.line >= 0) {
            EXPECT_EQ(e.line, x.GetLine());
          }
          EXPECT_NE(std::string::npos, capture.str().find(e.report)) << capture.str();
        }
        // `r` still holds its defaults after an exception, so the checks on results below are
        // skipped.
        continue;
      } catch (const hxtest::ScriptExhausted&) {
        continue; // the engine has reported the draw
      }
      const Values values = Flatten(r);
      switch (e.kind) {
      case Expect::Raises:
        // Reached when the call returned normally although it should have raised.
        ADD_FAILURE() << "no exception";
        break;
      // The values themselves are not looked at here. The operation must both report failure and
      // leave its inputs as they were, so a half-finished update fails even when false is
      // returned.
      case Expect::FalseUnchanged:
        EXPECT_FALSE(r.returned);
        EXPECT_TRUE(r.unchanged);
        break;
      case Expect::AllNaN:
        EXPECT_TRUE(r.returned);
        // Without this, a call that gave no values would pass, since the loop would have nothing
        // to test.
        EXPECT_FALSE(values.empty());
        for (double v : values) {
          EXPECT_TRUE(std::isnan(v)) << v;
        }
        break;
      // One bad value in the whole result is not enough: with the groups {NaN, 0, 0, 5} and {1, 2,
      // 3, 4} the second fails.
      case Expect::EachNotFinite:
        EXPECT_TRUE(r.returned);
        EXPECT_FALSE(r.groups.empty());
        for (const Values& g : r.groups) {
          bool nonFinite = false;
          for (double v : g) {
            nonFinite = nonFinite || !std::isfinite(v);
          }
          EXPECT_TRUE(nonFinite) << ::testing::PrintToString(g);
        }
        break;
      case Expect::AllFinite:
        EXPECT_TRUE(r.returned);
        EXPECT_FALSE(values.empty());
        for (double v : values) {
          EXPECT_TRUE(std::isfinite(v)) << v;
        }
        break;
      case Expect::Exactly:
        EXPECT_TRUE(r.returned);
        EXPECT_EQ(e.values.size(), values.size());
        // The sizes are compared above without stopping, so the loop runs over the shorter length
        // and a mismatch cannot index past the end of either list.
        for (std::size_t i = 0; i < std::min(values.size(), e.values.size()); ++i) {
          EXPECT_TRUE(SameValue(values[i], e.values[i]))
              << i << ": " << values[i] << " instead of " << e.values[i];
        }
        break;
      case Expect::AsReference: {
        // The call under test has used up part of the sequence, so the engine is made anew to give
        // the reference the same numbers from the start. This fits cases that are not scripted, as
        // the reference draws from the seeded engine in any case.
        Reseed();
        const Values reference = Flatten(e.reference());
        EXPECT_TRUE(r.returned);
        EXPECT_EQ(reference.size(), values.size());
        for (std::size_t i = 0; i < std::min(values.size(), reference.size()); ++i) {
          EXPECT_TRUE(SameBits(reference[i], values[i]))
              << i << ": " << values[i] << " instead of " << reference[i];
        }
        break;
      }
      }
    }
  }

  static constexpr long kSeed = 24680;
  // Declared before `installed`, as is `scripted`. Members are destroyed in reverse order, so the
  // scope ends before the engine it refers to goes away.
  std::unique_ptr<CLHEP::MTwistEngine> engine;
  hxtest::ScriptedEngine scripted;
  std::optional<HxScopedEngine> installed;
};

using PlainHadron = hxtest::TestHadron;

// Hands out a quark and a diquark, first made first.
class TwoPartonHadron : public PlainHadron {
public:
  // The order of the two calls fixes the order of delivery, the quark (2) and then the diquark
  // (2101), which together have the quark content of a proton.
  explicit TwoPartonHadron(const HepLorentzVector& p) : PlainHadron(2212, p) {
    partons.emplace_back(new HxParton(2));
    partons.emplace_back(new HxParton(2101));
  }
  // Passes ownership to the caller. Partons not yet taken are freed with the hadron, and once both
  // are gone the result is null.
  HxParton* GetNextParton() override {
    if (partons.empty()) {
      return nullptr;
    }
    HxParton* p = partons.front().release();
    partons.pop_front();
    return p;
  }

private:
  std::deque<std::unique_ptr<HxParton>> partons;
};

double ProtonMass() {
  return HxProton::Proton()->GetPDGMass();
}

// A 100 GeV/c proton on a neutron at rest.
HepLorentzVector Beam() {
  // The energy puts the beam on its mass shell: for 100 GeV/c and a mass of 0.938 GeV it is about
  // 100.0044 GeV. The cases thus start from a valid pair, and the replaced component is what makes
  // the input unusual.
  const double p = 100. * GeV;
  return HepLorentzVector(0., 0., p, std::sqrt(p * p + ProtonMass() * ProtonMass()));
}
HepLorentzVector AtRest() {
  return HepLorentzVector(0., 0., 0., ProtonMass());
}

// Excites the pair; `unchanged` compares both hadrons bit for bit with p1 and p2.
Result ExcitePair(const HxQGSDiffractiveExcitation& excitation, const HepLorentzVector& p1,
                  const HepLorentzVector& p2) {
  PlainHadron projectile(2212, p1);
  PlainHadron target(2112, p2);
  Result r;
  r.returned = excitation.ExciteParticipants(&projectile, &target);
  // p1 and p2 are the values the hadrons were built from, so they serve as the state before the
  // call. The momenta are recorded below whether or not the excitation succeeded.
  r.unchanged = SameBits(projectile.Get4Momentum(), p1) && SameBits(target.Get4Momentum(), p2);
  r.groups = {Components(projectile.Get4Momentum()), Components(target.Get4Momentum())};
  return r;
}

// Excites the beam pair with `component` of one hadron replaced by `value` (none for -1).
Result Excite(const HxQGSDiffractiveExcitation& excitation, bool spoilTarget, int component,
              double value) {
  // With component -1 the pair stays as it is, which SingleDiffractionParameters uses to vary the
  // excitation's own parameters in place of the momenta.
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
  // Setting the same component to +inf in one hadron and -inf in the other makes the sum over the
  // pair NaN, though neither hadron holds a NaN itself.
  HepLorentzVector p1 = Beam();
  HepLorentzVector p2 = AtRest();
  p1[component] = first;
  p2[component] = second;
  return ExcitePair(excitation, p1, p2);
}

// The four-momenta of all partons of a proton of 100 GeV/c along z (projectile side) with
// `component` set to `value`, after `softCollisions` collisions and SplitUp.
Result SplitProton(int softCollisions, int component, double value) {
  HxReactionProduct primary(HxProton::Proton());
  primary.SetMomentum(Hep3Vector(10. * MeV, 20. * MeV, 100. * GeV));
  HxQGSMSplitableHadron hadron(primary, true);
  // The momentum is read back, changed in one component and set again, so the other three keep the
  // values the hadron derived from the primary.
  HepLorentzVector p = hadron.Get4Momentum();
  if (component >= 0) {
    p[component] = value;
  }
  hadron.Set4Momentum(p);
  // The count chooses the kind of split-up: the tests pass 3 for the soft one and 0 for the
  // diffractive one. It and the momentum have to be set before SplitUp, which works from them.
  hadron.SetCollisionCount(softCollisions);
  hadron.SplitUp();
  Result r;
  // The partons handed out belong to the caller and are deleted once their momentum has been
  // copied. A null pointer ends the sequence, and the antipartons are drained in the same way
  // below.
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

// ---------------------------------------------------------------------------------------

const char* const kSplitable = "src/HxQGSMSplitableHadron";

TEST_F(NonFiniteInputs, SplitableHadronSplitUp) {
  std::vector<Case> cases;
  // Component and value are crossed, so NaN and the infinities are tried in each of the four
  // places. For c = 0 or 1 the soft split-up must equal the one with nothing replaced, which shows
  // that px and py have no influence on it.
  for (int c = 0; c < 4; ++c) {
    for (const NonFinite& v : kNonFinite) {
      const std::string what = std::string(kComponent[c]) + " = " + v.name;
      const double value = v.value;
      // Soft: E and pz make the light-cone momenta and must be finite; px and py are not read.
      const Expectation soft = c >= 2 ? Raises(kSplitable, 330, "cannot split proton", true)
                                      : AsReference([] { return SplitProton(3, -1, 0.); });
      cases.push_back({"soft, " + what, [=] { return SplitProton(3, c, value); }, soft});
      // Here a raise is not expected. Each parton of the diffractive split-up must carry at least
      // one component that is not finite, so the bad value may not vanish from either end.
      cases.push_back({"diffractive, " + what, [=] { return SplitProton(0, c, value); },
                       Kind(Expect::EachNotFinite)});
    }
  }
  Check(cases);
}

TEST_F(NonFiniteInputs, SplitableHadronSamplers) {
  const HxQGSMSplitableHadron hadron;
  // Returns a closure, so the sampling is put off until Check has set up the engine. The hadron is
  // captured by reference and outlives the table, while the arguments are copied because they end
  // with this call.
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
    // For anXmin = 0.05 the upper end is 1 - 0.15 = 0.85, so s = 0.5 gives 0.05 + 0.5 * 0.80 =
    // 0.45.
    return [anXmin] {
      const double s = CLHEP::RandFlat::shoot();
      // A second number is drawn and dropped, and the result depends on the first alone.
      CLHEP::HepRandom::getTheEngine()->flat();
      // The result is compared bit for bit, so the grouping of the operations matters: an
      // algebraically equal form could round differently and fail.
      return One({anXmin + s * ((1. - 3. * anXmin) - anXmin)});
    };
  };
  const double mean = 10000. * MeV * MeV;
  const Expectation noRoom = Raises(kSplitable, 150, " meanPt2, maxPt2 : ", true);
  const Expectation noRange = Raises(kSplitable, 417, "anXmin = ", true);
  // The rows separate a limit that leaves no room from a NaN. A maxPt2 of 0 or -inf, or a finite
  // one under an infinite mean, must raise. A NaN maxPt2 must act like +inf, down to the last bit.
  // Likewise, a largeXPower that is not finite must leave x uniform.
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

TEST_F(NonFiniteInputs, Excitations) {
  const HxQGSDiffractiveExcitation doubleDiffraction;
  const HxSingleDiffractiveExcitation singleDiffraction(600. * MeV, 250. * MeV, 250. * MeV);
  std::vector<Case> cases;
  // Both objects are used through pointers to the base class, so one set of cases covers the
  // double and the single excitation. The closures copy the pointer and not the object, which is
  // valid because both objects live until Check returns.
  for (const auto* excitation :
       std::vector<const HxQGSDiffractiveExcitation*>{&doubleDiffraction, &singleDiffraction}) {
    const std::string kind = excitation == &doubleDiffraction ? "double, " : "single, ";
    for (bool target : {false, true}) {
      for (int c = 0; c < 4; ++c) {
        for (const NonFinite& v : kNonFinite) {
          const double value = v.value;
          // NaN and infinity are expected to part ways. An infinity is refused and both hadrons
          // stay as they were, while a NaN goes through and must spread to all eight components of
          // the pair, including those of the hadron that was not touched.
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
    cases.push_back({kind + "px = +inf and -inf",
                     [=] { return ExciteBoth(*excitation, 0, kInf, -kInf); },
                     Kind(Expect::AllNaN)});
  }
  Check(cases);
}

TEST_F(NonFiniteInputs, SingleDiffractionParameters) {
  // The excitation is built inside the closure, so anything raised by its constructor would also
  // reach Check. The colliding pair is the unspoilt one, which leaves the parameter as the only
  // unusual input.
  const auto excite = [](double sigma, double gap, double xMinEnergy) {
    return [=] {
      const HxSingleDiffractiveExcitation excitation(sigma, gap, xMinEnergy);
      return Excite(excitation, false, -1, 0.);
    };
  };
  const double sigma = 600. * MeV;
  const double gap = 250. * MeV;
  const double energy = 250. * MeV;
  // This is the site that ExcitationSamplers reaches through ChooseX. Here it is reached from
  // within an excitation, so draws before the raise are allowed and the seeded engine is used.
  const Expectation choose =
      Raises("src/HxSingleDiffractiveExcitation", 215, " Xmin, range : ", false);
  // Of the three parameters, massGap is the one whose NaN must leave the result finite. Its
  // infinities, like those of sigma, must make the excitation return false with the hadrons
  // unchanged, while those of xMinEnergy must raise.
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
  for (bool isProjectile : {true, false}) {
    for (int c = 0; c < 4; ++c) {
      for (const NonFinite& v : kNonFinite) {
        const double value = v.value;
        cases.push_back(
            {std::string(isProjectile ? "projectile " : "target ") + kComponent[c] + " = " + v.name,
             [=, &excitation] {
               // Before the replacement this is a valid excited hadron: 5.2² - 5² - 0.2² - 0.1² =
               // 1.99 GeV², a mass of about 1.41 GeV. The sign of pz follows the side, forward for
               // a projectile and backward for a target.
               HepLorentzVector p(200. * MeV, -100. * MeV, (isProjectile ? 1. : -1.) * 5. * GeV,
                                  5.2 * GeV);
               p[c] = value;
               TwoPartonHadron hadron(p);
               const std::unique_ptr<HxExcitedString> string(
                   excitation.String(&hadron, isProjectile));
               Result r;
               // A missing string counts as failure, since EachNotFinite asks for a successful
               // return. The test below keeps such a case from following a null pointer.
               r.returned = string != nullptr;
               if (string) {
                 // One group for each end of the string, so a bad value in one parton does not
                 // make up for a finite momentum in the other.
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
  // The returned closures copy the arguments, which end with this call, and refer to the
  // excitation objects, which last for the whole test. The three helpers below work in the same
  // way.
  const auto exponentialPt = [&](double average, double max) {
    return [&, average, max] {
      const Hep3Vector t = doubleDiffraction.GaussianPt(average, max);
      return One({t.x(), t.y()});
    };
  };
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
  const double average = 300000. * MeV * MeV;
  const double cut = 1.0e6 * MeV * MeV;
  // Negative, unlike `average` above: the Gaussian sampler takes its scale with this sign, and the
  // row with an infinite maxPt2 expects finite results from it.
  const double scale = -720000. * MeV * MeV;
  const Expectation badP = Raises("src/HxQGSDiffractiveExcitation", 446, " Pmin, range : ", true);
  const Expectation badX =
      Raises("src/HxSingleDiffractiveExcitation", 215, " Xmin, range : ", true);
  const Expectation nan = Kind(Expect::AllNaN);
  // The two samplers differ on purpose in what is expected of a NaN maxPt2: the exponential one
  // must give NaN, the Gaussian one must behave as if there were no limit. In ChooseP and ChooseX
  // an infinite lower end raises, whereas an infinite upper end gives exactly +inf.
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

TEST_F(NonFiniteInputs, AnnihilationCrossSections) {
  const HxASCCrossSection pionProton(211, 2212, 13.7, 27.8, 0.45, 0.079);
  const HxGammaAnnCrossSection photon;
  const HxAnnihilationCrossSection all;
  std::vector<Case> cases;
  for (const NonFinite& v : kNonFinite) {
    const double x = v.value;
    // -inf must give +inf just as +inf does. The four values come from the two channels asked
    // directly and from the combined object asked for the same pairs, so both routes have to
    // agree.
    const Expectation e = std::isnan(x) ? Kind(Expect::AllNaN) : Exactly({kInf, kInf, kInf, kInf});
    cases.push_back({std::string("x = ") + v.name,
                     [&, x] {
                       return One({pionProton.GetXsec(x), photon.GetXsec(x),
                                   all.GetXsec(211, 2212, x), all.GetXsec(22, 2212, x)});
                     },
                     e});
    // No channel takes this pair of codes, so the answer is 0 even for NaN: x must not enter the
    // result.
    cases.push_back({std::string("no channel, x = ") + v.name,
                     [&, x] { return One({all.GetXsec(1, 1, x)}); }, Exactly({0.})});
  }
  Check(cases);
}

// Three protons 0.5 fm apart on the x axis, moving along -z.
std::vector<HxNucleon> ThreeProtons() {
  const double m = ProtonMass();
  // With this momentum each nucleon is on its mass shell at about 985 MeV, so the target side is
  // finite and the primary alone brings in the bad value.
  const double pz = -300. * MeV;
  std::vector<HxNucleon> nucleons;
  for (int i = 0; i < 3; ++i) {
    nucleons.emplace_back(HxProton::Proton(), Hep3Vector(0.5 * i * CLHEP::fermi, 0., 0.),
                          HepLorentzVector(0., 0., pz, std::sqrt(pz * pz + m * m)), 8. * MeV);
  }
  return nucleons;
}

// A primary of 100 GeV/c along z with one component of its four-momentum replaced.
HxReactionProduct Primary(const HxParticleDefinition* type, int component, double value) {
  HxReactionProduct primary(type);
  primary.SetMomentum(Hep3Vector(0., 0., 100. * GeV));
  // Taken while the momentum is still finite and put back after the replacement, so the spoilt
  // momentum cannot reach the energy and exactly one component differs.
  const double energy = primary.GetTotalEnergy();
  Hep3Vector p = primary.GetMomentum();
  if (component < 3) {
    p[component] = value;
    primary.SetMomentum(p);
    primary.SetTotalEnergy(energy);
  } else {
    primary.SetTotalEnergy(value);
  }
  return primary;
}

// A selection or a whole collision; after an exception the lists must still be empty and no
// nucleon marked. The result: interactions, targets and the projectile's energy; for a
// collision, the partons of the projectile's pairs.
Result Collide(HxQGSParticipants& participants, const HxReactionProduct& primary, bool build) {
  hxtest::PlacedNucleus nucleus(ThreeProtons(), 2. * CLHEP::fermi);
  // The nucleus is local while the participants belong to the caller, so the pointer is cleared on
  // both ways out, by return and by exception.
  participants.SetNucleus(&nucleus);
  Result r;
  try {
    if (build) {
      participants.BuildInteractions(primary);
      // The pair is owned by the loop variable and freed at the end of each pass. An empty one
      // ends the loop.
      while (const HxOwnedPartonPair pair = participants.TakeNextPartonPair()) {
        // Pairs in the other direction are taken but not recorded, because EachNotFinite would
        // otherwise demand a bad value from the target's partons as well.
        if (pair->GetDirection() == HxPartonPair::PROJECTILE) {
          r.groups.push_back(Components(pair->GetParton1()->Get4Momentum()));
          r.groups.push_back(Components(pair->GetParton2()->Get4Momentum()));
        }
      }
    } else {
      const std::unique_ptr<HxVSplitableHadron> projectile(
          participants.SelectInteractions(primary));
      // The counts are turned into doubles to share a list with the energy, so one interaction on
      // one target at infinite energy reads {1, 1, inf}.
      r.groups.push_back({static_cast<double>(participants.GetInteractions().size()),
                          static_cast<double>(participants.GetTargets().size()),
                          projectile->Get4Momentum().e()});
    }
  } catch (const HxHadronicException&) {
    // Checked for a bare selection only. It has to be done here, while the nucleus still exists,
    // as Check sees no more than the exception.
    if (!build) {
      EXPECT_TRUE(participants.GetInteractions().empty());
      EXPECT_TRUE(participants.GetTargets().empty());
      for (const HxNucleon& n : nucleus.GetNucleons()) {
        EXPECT_FALSE(n.AreYouHit());
      }
    }
    participants.SetNucleus(nullptr);
    // Passes the same exception on, so Check can still compare its file and report.
    throw;
  }
  participants.SetNucleus(nullptr);
  return r;
}

TEST_F(NonFiniteInputs, Participants) {
  const Expectation hadronRaises =
      Raises("src/HxQGSParticipants", -1, "primary four-momentum", true);
  const Expectation photonRaises =
      Raises("src/HxGammaParticipants", 49, "primary nan energy.", true);
  std::vector<Case> cases;
  // A whole collision must refuse a bad primary just as a bare selection does, so both calls share
  // the expectations.
  for (bool build : {false, true}) {
    const std::string call = build ? "BuildInteractions, " : "SelectInteractions, ";
    for (int c = 0; c < 4; ++c) {
      for (const NonFinite& v : kNonFinite) {
        const double value = v.value;
        cases.push_back({"hadron " + call + kComponent[c] + " = " + v.name,
                         [=] {
                           // New participants for each case, so the lists examined after an
                           // exception cannot hold anything from an earlier one.
                           HxQGSParticipants participants;
                           return Collide(participants, Primary(HxProton::Proton(), c, value),
                                          build);
                         },
                         hadronRaises});
      }
    }
    cases.push_back({"photon " + call + "E = NaN",
                     [=] {
                       HxGammaParticipants participants;
                       return Collide(participants, Primary(HxGamma::Gamma(), 3, kNaN), build);
                     },
                     photonRaises});
  }
  // Unlike NaN, an infinite photon energy passes the selection. What follows depends on the kind
  // of collision, which the scripts below choose.
  for (double energy : {kInf, -kInf}) {
    const std::string name = energy > 0. ? "+inf" : "-inf";
    const auto collide = [energy](bool build) {
      return [energy, build] {
        HxGammaParticipants participants;
        return Collide(participants, Primary(HxGamma::Gamma(), 3, energy), build);
      };
    };
    // Draws: the nucleon, u' (soft above 0.06).
    Case select{"photon SelectInteractions, E = " + name, collide(false),
                Exactly({1., 1., energy})};
    select.scripted = true;
    // 0.5 lies above 0.06, so the collision is soft. The script holds just these two numbers, so a
    // third draw would fail the case.
    select.script = {0.0, 0.5};
    cases.push_back(select);
    // The projectile is split first: softly, it raises before drawing.
    Case soft{"photon BuildInteractions, soft, E = " + name, collide(true),
              Raises(kSplitable, 330, "cannot split gamma", false)};
    soft.scripted = true;
    // The same two numbers as for the selection, which uses them up. The split-up therefore has
    // none left, and a draw before its raise would exhaust the script.
    soft.script = {0.0, 0.5};
    cases.push_back(soft);
    // Diffractive (u' = 0): the excitation, picked by u'', gives up after its first number;
    // the split-ups take the rest.
    Case diffractive{"photon BuildInteractions, diffractive, E = " + name, collide(true),
                     Kind(Expect::EachNotFinite)};
    diffractive.scripted = true;
    // In order: the nucleon, u' = 0 for a diffractive collision, u'' = 0.5 for the choice of
    // excitation, and 0.7 as the one number the excitation takes.
    diffractive.script = {0.0, 0.0, 0.5, 0.7};
    // Keeps the four numbers above and adds 36 of 0.5 for the split-ups, so the case does not
    // depend on how many of them are drawn within that supply.
    diffractive.script.resize(40, 0.5);
    cases.push_back(diffractive);
  }
  Check(cases);
}

} // namespace
