// Tests of the event-level fragmentation: light strings settled against the heaviest partner,
// the remnant or one another, the ones nothing saves reported, exact balance of whole events,
// and bad input refused with the caller's result kept.
#include "HxEventFragmentation.hh"

#include "HxHadronicException.hh"
#include "HxParticleTable.hh"
#include "ScriptedEngine.hh"
#include "StringFixtures.hh"

#include <CLHEP/Random/MTwistEngine.h>
#include <CLHEP/Units/SystemOfUnits.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using CLHEP::GeV;
using CLHEP::Hep3Vector;
using CLHEP::HepLorentzVector;
using CLHEP::MeV;
using hxtest::MakeString;
using Result = HxEventFragmentation::Result;
using Outcome = HxEventFragmentation::Outcome;

double Mass(int code) {
  return HxParticleTable::GetParticleTable()->FindParticle(code)->GetPDGMass();
}

HepLorentzVector Sum(const Result& r, int string) {
  HepLorentzVector p;
  for (int i = r.strings[string].begin; i < r.strings[string].end; ++i) {
    p += r.hadrons[i].momentum;
  }
  return p;
}

// Hadrons, unsaved strings and the remnant after carry the strings and the remnant before.
void ExpectBalanced(const std::vector<HxStringEnds>& strings, const HepLorentzVector& remnantIn,
                    const Result& r) {
  HepLorentzVector before = remnantIn, after = r.remnant;
  double energy = remnantIn.e();
  for (const HxStringEnds& s : strings) {
    before += s.GetMomentum();
    energy += s.GetMomentum().e();
  }
  for (const HxHadron& h : r.hadrons) {
    after += h.momentum;
  }
  for (const int i : r.unsaved) {
    after += strings[static_cast<std::size_t>(i)].GetMomentum();
  }
  const HepLorentzVector d = after - before;
  EXPECT_LE(std::sqrt(d.e() * d.e() + d.vect().mag2()), 1e-12 * energy);
  ASSERT_EQ(r.strings.size(), strings.size());
  int next = 0;
  for (std::size_t i = 0; i < strings.size(); ++i) {
    const HxEventFragmentation::StringHadrons& s = r.strings[i];
    EXPECT_EQ(s.begin, next);
    next = s.end;
    if (s.outcome == Outcome::Unsaved) {
      EXPECT_EQ(s.begin, s.end);
      continue;
    }
    // Each string's hadrons keep its quantum numbers (its four-momentum may have moved).
    hxtest::ExpectConserved(strings[i], r.hadrons.data() + s.begin, r.hadrons.data() + s.end,
                            Sum(r, static_cast<int>(i)),
                            s.outcome == Outcome::OneHadron ? "one-hadron string"
                                                            : "fragmented string");
  }
  EXPECT_EQ(next, static_cast<int>(r.hadrons.size()));
}

class EventFragmentation : public hxtest::SeededEngineTest {};

TEST_F(EventFragmentation, ALightStringExchangesWithTheHeaviestString) {
  const std::vector<HxStringEnds> strings = {
      MakeString(2, -1, 5. * GeV, {0., 0., 1.}, {0., 0., 0.5}),
      MakeString(2, -2, 200. * MeV, {1., 0., 0.}, {0., 0., -0.3}), // light: pi0
      MakeString(1, -2, 20. * GeV, {0., 1., 0.}, {0., 0., -0.2})};
  HxEventFragmentation fragmentation;
  Result r;
  fragmentation.Fragment(strings, r);
  ExpectBalanced(strings, HepLorentzVector(), r);
  ASSERT_EQ(r.strings[1].end - r.strings[1].begin, 1);
  EXPECT_EQ(r.strings[1].outcome, Outcome::OneHadron);
  EXPECT_EQ(r.strings[1].partner, 2);
  EXPECT_EQ(r.hadrons[r.strings[1].begin].GetPDGEncoding(), 111);
  // The partner keeps its mass; the lighter string is untouched.
  EXPECT_NEAR(Sum(r, 2).m(), 20. * GeV, 1e-9 * GeV);
  const HepLorentzVector d = Sum(r, 0) - strings[0].GetMomentum();
  EXPECT_LE(d.vect().mag() + std::fabs(d.e()), 1e-12 * 5. * GeV);
  EXPECT_EQ(fragmentation.GetStatistics().lightWithString, 1);
  EXPECT_TRUE(r.unsaved.empty());
}

TEST_F(EventFragmentation, TheRemnantTakesTheRecoilWhenHeaviest) {
  // A u ud0 string of 0.5 GeV must become a proton: it takes energy from the remnant.
  const HepLorentzVector remnant(0., 0., -30. * GeV, std::hypot(30. * GeV, 190. * GeV));
  const std::vector<HxStringEnds> strings = {
      MakeString(2, 2101, 500. * MeV, {0., 0., 1.}, {0.1, 0., 0.8}),
      MakeString(2, -1, 6. * GeV, {0., 0., 1.})};
  HxEventFragmentation fragmentation;
  Result r;
  fragmentation.Fragment(strings, remnant, r);
  ExpectBalanced(strings, remnant, r);
  EXPECT_EQ(r.strings[0].partner, HxEventFragmentation::REMNANT);
  ASSERT_EQ(r.strings[0].end - r.strings[0].begin, 1);
  const HxHadron& proton = r.hadrons[r.strings[0].begin];
  EXPECT_EQ(proton.GetPDGEncoding(), 2212);
  EXPECT_NEAR(proton.momentum.m(), Mass(2212), 1e-9 * GeV);
  EXPECT_NEAR(r.remnant.m(), remnant.m(), 1e-9 * GeV);
  EXPECT_NE(r.remnant, remnant);
  EXPECT_EQ(fragmentation.GetStatistics().lightWithRemnant, 1);
}

TEST_F(EventFragmentation, TwoLightStringsSettleEachOther) {
  const std::vector<HxStringEnds> strings = {
      MakeString(2, -2, 220. * MeV, {0., 0., 1.}, {0., 0., 0.9}),
      MakeString(1, -2, 250. * MeV, {0., 0., 1.}, {0., 0., -0.9})};
  HxEventFragmentation fragmentation;
  Result r;
  fragmentation.Fragment(strings, r);
  ExpectBalanced(strings, HepLorentzVector(), r);
  EXPECT_EQ(r.strings[0].partner, 1);
  EXPECT_EQ(r.strings[1].partner, 0);
  EXPECT_EQ(r.hadrons.size(), 2u);
  EXPECT_EQ(fragmentation.GetStatistics().lightPairs, 2);
}

struct UnsavedCase {
  const char* what;
  std::vector<HxStringEnds> strings;
};

TEST_F(EventFragmentation, StringsNothingSavesAreReportedNotDropped) {
  const std::vector<UnsavedCase> cases = {
      {"a lone light string", {MakeString(2, -2, 200. * MeV, {0., 0., 1.})}},
      {"a light diquark-antidiquark string (no one hadron)",
       {MakeString(-2101, 2101, 1.5 * GeV, {0., 0., 1.}),
        MakeString(2, -2, 9. * GeV, {1., 0., 0.})}},
      {"a partner without relative motion",
       {MakeString(2, 2101, 500. * MeV, {0., 0., 1.}), MakeString(2, -2, 9. * GeV, {1., 0., 0.})}},
  };
  for (const UnsavedCase& c : cases) {
    HxEventFragmentation fragmentation;
    Result r;
    fragmentation.Fragment(c.strings, r);
    ExpectBalanced(c.strings, HepLorentzVector(), r);
    ASSERT_EQ(r.unsaved, std::vector<int>{0}) << c.what;
    EXPECT_EQ(r.strings[0].outcome, Outcome::Unsaved) << c.what;
    EXPECT_EQ(r.strings[0].begin, r.strings[0].end) << c.what;
    EXPECT_EQ(fragmentation.GetStatistics().unsaved, 1) << c.what;
  }
}

// A string of random flavours, mass (light ones among them) and motion.
HxStringEnds RandomString(CLHEP::HepRandomEngine& engine) {
  static const int ends[][2] = {{2, -2},   {1, -2},   {2, -1},     {3, -2},       {2, 2101},
                                {1, 2103}, {3, 2203}, {-2101, -1}, {-2103, 2101}, {1, -3}};
  const auto& e = ends[static_cast<int>(engine.flat() * 10.)];
  const double mass = std::exp(std::log(150. * MeV) + engine.flat() * std::log(2e3));
  const Hep3Vector axis(engine.flat() - 0.5, engine.flat() - 0.5, engine.flat() - 0.5);
  const Hep3Vector beta =
      0.99 * engine.flat() *
      Hep3Vector(engine.flat() - 0.5, engine.flat() - 0.5, 2. * engine.flat() - 1.).unit();
  return MakeString(e[0], e[1], mass, axis, beta);
}

TEST_F(EventFragmentation, EveryEventBalancesExactly) {
  CLHEP::MTwistEngine events(99);
  HxEventFragmentation fragmentation;
  Result r;
  for (int event = 0; event < 300; ++event) {
    std::vector<HxStringEnds> strings;
    const int n = 1 + static_cast<int>(events.flat() * 30.);
    for (int i = 0; i < n; ++i) {
      strings.push_back(RandomString(events));
    }
    const HepLorentzVector remnant =
        events.flat() < 0.5 ? HepLorentzVector(0., 0., -5. * GeV, std::hypot(5. * GeV, 180. * GeV))
                            : HepLorentzVector();
    if (remnant.e() > 0.) {
      fragmentation.Fragment(strings, remnant, r);
    } else {
      fragmentation.Fragment(strings, r);
    }
    ExpectBalanced(strings, remnant, r);
    if (HasFailure()) {
      FAIL() << "event " << event;
    }
  }
  const HxFragmentationStatistics& s = fragmentation.GetStatistics();
  EXPECT_GT(s.lightWithString + s.lightWithRemnant, 0);
  EXPECT_LE(s.worstImbalance, 1e-12);
}

TEST_F(EventFragmentation, BadInputLeavesTheResultAsItWas) {
  HxEventFragmentation fragmentation;
  const std::vector<HxStringEnds> good = {MakeString(2, -2, 5. * GeV, {0., 0., 1.})};
  Result r;
  fragmentation.Fragment(good, r);
  const Result before = r;
  std::vector<HxStringEnds> bad = good;
  bad.push_back(MakeString(2, -1, 5. * GeV, {0., 0., 1.}));
  bad.push_back(MakeString(2, 1, 5. * GeV, {0., 0., 1.})); // quark-quark
  hxtest::HxcoutCapture quiet;
  try {
    fragmentation.Fragment(bad, r);
    ADD_FAILURE() << "no exception";
  } catch (const HxHadronicException& e) {
    EXPECT_NE(e.GetMessage().find("string 2 (2, 1)"), std::string::npos) << e.GetMessage();
  }
  EXPECT_THROW(fragmentation.Fragment(good, HepLorentzVector(0., 0., 5. * GeV, 1. * GeV), r),
               HxHadronicException); // a space-like remnant
  ASSERT_EQ(r.hadrons.size(), before.hadrons.size());
  for (std::size_t i = 0; i < r.hadrons.size(); ++i) {
    EXPECT_EQ(r.hadrons[i].momentum, before.hadrons[i].momentum);
  }
  EXPECT_EQ(r.strings.size(), before.strings.size());
}

} // namespace
