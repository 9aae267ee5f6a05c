// The table machinery of the non-finite-input tests: a case runs one call and states its
// outcome (raises, returns false unchanged, or a result of a stated kind); the fixture runs
// each case from a fresh engine of one seed, or from a script.
#ifndef HxTest_NonFiniteCases_hh
#define HxTest_NonFiniteCases_hh

#include "HxHadronicException.hh"
#include "HxProton.hh"
#include "HxScopedEngine.hh"
#include "NonFiniteValues.hh"
#include "ScriptedEngine.hh"
#include "TestHadron.hh"

#include <CLHEP/Random/MTwistEngine.h>
#include <CLHEP/Units/SystemOfUnits.h>
#include <CLHEP/Vector/LorentzVector.h>
#include <CLHEP/Vector/ThreeVector.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hxtest::nonfinite {

// The units and vectors the tables write with.
using CLHEP::GeV;
using CLHEP::Hep3Vector;
using CLHEP::HepLorentzVector;
using CLHEP::MeV;

inline const char* const kComponent[] = {"px", "py", "pz", "E"};

using Values = std::vector<double>;
using Groups = std::vector<Values>; // e.g. one four-momentum per parton, or one sampled vector

// What one call produced.
struct Result {
  Result() = default;
  // Implicit, so that a case may return the values of a call that reports nothing else.
  Result(Groups groups) : groups(std::move(groups)) {}
  bool returned = true;   // the result of an operation that reports success
  bool unchanged = false; // its inputs bit for bit as before the call
  Groups groups;
};

enum class Expect {
  Raises,         // HxHadronicException from the stated site, after the stated report
  FalseUnchanged, // false, inputs bit-identical
  AllNaN,         // every result NaN
  EachNotFinite,  // every group holds a value that is not finite
  AllFinite,      // every result finite
  Exactly,        // the stated values (NaN matching NaN)
  AsReference,    // bit for bit what the reference call gives from the same random numbers
};

struct Expectation {
  Expect kind;
  const char* file = nullptr;
  int line = 0;
  const char* report = nullptr; // text of the line written before raising
  bool drawsNothing = false;    // raises before any random number is drawn
  Values values{};
  std::function<Result()> reference{};
};

inline Expectation Raises(const char* file, int line, const char* report, bool drawsNothing) {
  Expectation e{Expect::Raises};
  e.file = file;
  e.line = line;
  e.report = report;
  e.drawsNothing = drawsNothing;
  return e;
}
inline Expectation Kind(Expect kind) {
  return Expectation{kind};
}
inline Expectation Exactly(Values values) {
  Expectation e{Expect::Exactly};
  e.values = std::move(values);
  return e;
}
inline Expectation AsReference(std::function<Result()> reference) {
  Expectation e{Expect::AsReference};
  e.reference = std::move(reference);
  return e;
}

struct Case {
  std::string name;
  std::function<Result()> run;
  Expectation expect;
  bool scripted = false; // draws from `script` instead of a seeded engine
  std::vector<double> script{};
};

inline bool SameBits(const HepLorentzVector& a, const HepLorentzVector& b) {
  for (int i = 0; i < 4; ++i) {
    if (!SameBits(a[i], b[i])) {
      return false;
    }
  }
  return true;
}
inline Values Components(const HepLorentzVector& p) {
  return {p.px(), p.py(), p.pz(), p.e()};
}
inline Values Flatten(const Result& r) {
  Values all;
  for (const Values& g : r.groups) {
    all.insert(all.end(), g.begin(), g.end());
  }
  return all;
}
inline Result One(Values values) {
  Result r;
  r.groups.push_back(std::move(values));
  return r;
}

// Every case, and every reference call, starts from a fresh engine of the same seed (setSeed
// does not reset an MTwistEngine's position). A case that must raise before drawing gets an
// empty script instead, so that a draw fails it rather than letting a loop run on.
class NonFiniteInputs : public hxtest::SeededEngineTest {
protected:
  void TearDown() override {
    installed.reset();
    SeededEngineTest::TearDown();
  }
  void Reseed() {
    installed.reset();
    engine = std::make_unique<CLHEP::MTwistEngine>(kSeed);
    installed.emplace(*engine);
  }

  void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const Expectation& e = c.expect;
      hxtest::HxcoutCapture capture;
      if (c.scripted || (e.kind == Expect::Raises && e.drawsNothing)) {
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
        EXPECT_EQ(Expect::Raises, e.kind) << "raised: " << x.GetMessage();
        if (e.kind == Expect::Raises) {
          EXPECT_EQ(e.file, x.GetFile());
          if (e.line >= 0) {
            EXPECT_EQ(e.line, x.GetLine());
          }
          EXPECT_NE(std::string::npos, capture.str().find(e.report)) << capture.str();
        }
        continue;
      } catch (const hxtest::ScriptExhausted&) {
        continue; // the engine has reported the draw
      }
      const Values values = Flatten(r);
      switch (e.kind) {
      case Expect::Raises:
        ADD_FAILURE() << "no exception";
        break;
      case Expect::FalseUnchanged:
        EXPECT_FALSE(r.returned);
        EXPECT_TRUE(r.unchanged);
        break;
      case Expect::AllNaN:
        EXPECT_TRUE(r.returned);
        EXPECT_FALSE(values.empty());
        for (double v : values) {
          EXPECT_TRUE(std::isnan(v)) << v;
        }
        break;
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
        for (std::size_t i = 0; i < std::min(values.size(), e.values.size()); ++i) {
          EXPECT_TRUE(SameValue(values[i], e.values[i]))
              << i << ": " << values[i] << " instead of " << e.values[i];
        }
        break;
      case Expect::AsReference: {
        Reseed();
        const Values reference = Flatten(e.reference());
        EXPECT_TRUE(r.returned);
        EXPECT_FALSE(values.empty());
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
  std::unique_ptr<CLHEP::MTwistEngine> engine;
  hxtest::ScriptedEngine scripted;
  std::optional<HxScopedEngine> installed;
};

using PlainHadron = hxtest::TestHadron;

inline double ProtonMass() {
  return HxProton::Proton()->GetPDGMass();
}

// Where the splitable hadron raises.
inline const char* const kSplitable = "src/HxQGSMSplitableHadron";

} // namespace hxtest::nonfinite

#endif
