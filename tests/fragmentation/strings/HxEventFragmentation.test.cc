// Tests of the event-level fragmentation: light strings settled against the heaviest partner,
// the remnant or one another, by the whole event when no exchange exists, the ones nothing
// saves reported, exact balance of whole events, and bad input refused with the caller's result
// kept.
#include "HxEventFragmentation.hh"

#include "HxHadronicException.hh"
#include "HxParticleTable.hh"
#include "HxScopedEngine.hh"
#include "HxStringFragmentation.hh"
#include "ScriptedEngine.hh"
#include "StringFixtures.hh"

#include <CLHEP/Random/MTwistEngine.h>
#include <CLHEP/Units/SystemOfUnits.h>
#include <gtest/gtest.h>

#include <algorithm>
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

// Adds the half-open range [begin, end) of r.hadrons that belongs to one string. An empty range,
// as an unsaved string has, gives the zero four-vector.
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
  // Both sums start from a remnant. When the event has none, the caller passes a zero vector and
  // the same check serves both forms of Fragment.
  HepLorentzVector before = remnantIn, after = r.remnant;
  // The energy that came in sets the scale of the tolerance below, so the balance is tested
  // relative to the size of the event.
  double energy = remnantIn.e();
  for (const HxStringEnds& s : strings) {
    before += s.GetMomentum();
    energy += s.GetMomentum().e();
  }
  for (const HxHadron& h : r.hadrons) {
    after += h.momentum;
  }
  // An unsaved string has no hadrons, so its own momentum must stand in for them. Without this
  // term the sum would fall short by just that string.
  for (const int i : r.unsaved) {
    after += strings[static_cast<std::size_t>(i)].GetMomentum();
  }
  // The size of the difference is taken over all four components and not as an invariant mass,
  // which vanishes for a light-like error: d = (0, 0, 1; 1) has mass 0 but length 1.41.
  const HepLorentzVector d = after - before;
  EXPECT_LE(std::sqrt(d.e() * d.e() + d.vect().mag2()), 1e-12 * energy);
  ASSERT_EQ(r.strings.size(), strings.size());
  // The ranges must follow one another in the order of the strings, with no gap or overlap: each
  // begins where the one before ended, and the last ends at the size of r.hadrons.
  int next = 0;
  for (std::size_t i = 0; i < strings.size(); ++i) {
    const HxEventFragmentation::StringHadrons& s = r.strings[i];
    EXPECT_EQ(s.begin, next);
    next = s.end;
    // An empty range still has to sit at the running position, so the check of begin above holds
    // for unsaved strings too. There are no quantum numbers to compare, hence the skip.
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
  // String 1 has 200 MeV, enough for one pi0 (135 MeV) but not for two (270 MeV), so it must
  // become a single hadron and pass on the difference. String 2, at 20 GeV, outweighs string 0 at
  // 5 GeV and must be the partner.
  const std::vector<HxStringEnds> strings = {
      MakeString(2, -1, 5. * GeV, {0., 0., 1.}, {0., 0., 0.5}),
      MakeString(2, -2, 200. * MeV, {1., 0., 0.}, {0., 0., -0.3}), // light: pi0
      MakeString(1, -2, 20. * GeV, {0., 1., 0.}, {0., 0., -0.2})};
  HxEventFragmentation fragmentation;
  Result r;
  fragmentation.Fragment(strings, r);
  ExpectBalanced(strings, HepLorentzVector(), r);
  // Asserted rather than expected, since the hadron at begin is read below and an empty range
  // would point at another string's hadron or past the end.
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
  // The remnant's mass of 190 GeV beats the 6 GeV of the other string, so it is the partner. The
  // light string lacks about 938 - 500 = 438 MeV of the proton's mass.
  const std::vector<HxStringEnds> strings = {
      MakeString(2, 2101, 500. * MeV, {0., 0., 1.}, {0.1, 0., 0.8}),
      MakeString(2, -1, 6. * GeV, {0., 0., 1.})};
  HxEventFragmentation fragmentation;
  Result r;
  fragmentation.Fragment(strings, remnant, r);
  ExpectBalanced(strings, remnant, r);
  // REMNANT is a marker that stands in partner where an index into the strings would otherwise be.
  EXPECT_EQ(r.strings[0].partner, HxEventFragmentation::REMNANT);
  ASSERT_EQ(r.strings[0].end - r.strings[0].begin, 1);
  const HxHadron& proton = r.hadrons[r.strings[0].begin];
  EXPECT_EQ(proton.GetPDGEncoding(), 2212);
  EXPECT_NEAR(proton.momentum.m(), Mass(2212), 1e-9 * GeV);
  // The exchange changes the remnant's motion and not its mass. The next check makes sure that it
  // did move, as the proton's missing energy has to come from somewhere.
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
  // The link is recorded on both sides: each string names the other as its partner, and each ends
  // as one hadron.
  EXPECT_EQ(r.strings[0].partner, 1);
  EXPECT_EQ(r.strings[1].partner, 0);
  EXPECT_EQ(r.hadrons.size(), 2u);
  // The counter counts the strings settled in this way, not the pairs, so one pair gives 2.
  EXPECT_EQ(fragmentation.GetStatistics().lightPairs, 2);
}

// One event in which the strings listed in unsaved, by index and in rising order, must be left as
// they are. The remnant also selects the form of Fragment that is called.
struct UnsavedCase {
  const char* what;
  std::vector<HxStringEnds> strings;
  std::vector<int> unsaved;
  HepLorentzVector remnant; // none when zero
};

TEST_F(EventFragmentation, StringsNothingSavesAreReportedNotDropped) {
  // Numbers for two of the cases: p pbar needs 2 x 938 = 1876 MeV, above the 1500 MeV given. The
  // two Deltas need at least a nucleon and a pion each, about 2157 MeV together, while the two
  // strings of 482 MeV at speeds of 0.1 bring only about 969 MeV.
  const std::vector<UnsavedCase> cases = {
      {"a lone light string: one hadron of its momentum cannot have another mass",
       {MakeString(2, -2, 200. * MeV, {0., 0., 1.}, {0., 0.3, 0.})},
       {0},
       {}},
      {"a lone diquark-antidiquark string below p pbar",
       {MakeString(-2101, 2101, 1.5 * GeV, {0., 0., 1.})},
       {0},
       {}},
      {"two light strings whose Deltas outweigh the event",
       {MakeString(2, 2203, 482. * MeV, {0., 0., 1.}, {0., 0., 0.1}),
        MakeString(1, 1103, 482. * MeV, {1., 0., 0.}, {0., 0., -0.1})},
       {0, 1},
       {}},
      // The fuzzer's: the event's frame moves with gamma 2e4 against the light string and the
      // remnant, so that its boosts keep 1e-8 of the digits: the scaling is refused.
      {"a light string at rest beside a string of gamma 2e4",
       {{{2, {1672517245.5828967, 1672517245.5828967, 1672517243.0614085, 2896884844.4289479}},
         {-2, {0.37803876399993896, 0.37803876399993896, 2.8995269536972046, 2.9484035703204476}}},
        {{3101, {0., 0., 0.5, 0.5}}, {1, {0., 0., -0.5, 0.5}}}},
       {1},
       {0., 0., 0., 1. * MeV}},
  };
  // A new object for each case keeps its statistics to that case alone, which the count of unsaved
  // strings below relies on.
  for (const UnsavedCase& c : cases) {
    HxEventFragmentation fragmentation;
    Result r;
    if (c.remnant.e() > 0.) {
      fragmentation.Fragment(c.strings, c.remnant, r);
    } else {
      fragmentation.Fragment(c.strings, r);
    }
    ExpectBalanced(c.strings, c.remnant, r);
    ASSERT_EQ(r.unsaved, c.unsaved) << c.what;
    for (const int i : c.unsaved) {
      EXPECT_EQ(r.strings[i].outcome, Outcome::Unsaved) << c.what;
      EXPECT_EQ(r.strings[i].begin, r.strings[i].end) << c.what;
    }
    EXPECT_EQ(fragmentation.GetStatistics().unsaved, static_cast<long>(c.unsaved.size())) << c.what;
    // Compared exactly: when the event cannot save a string, the factor must stay at 1 and not at
    // the value of some abandoned attempt.
    EXPECT_EQ(r.rescaling, 1.) << c.what;
  }
}

// An event whose string 0 only the whole event can save. A single code means that one hadron is
// expected; a longer list means two hadrons, each of them among the codes.
struct RescueCase {
  const char* what;
  std::vector<HxStringEnds> strings;
  std::vector<int> codes; // of the light string 0's hadrons (either of two for a pair)
};

TEST_F(EventFragmentation, TheEventSavesWhatNoExchangeCan) {
  // String 0 is light, and no exchange with string 1 exists: the two at rest with respect to
  // each other (no axis), or too slow for the mass it needs. All hadrons give up momentum.
  const std::vector<RescueCase> cases = {
      {"u ud0 at rest beside a string at rest: a proton",
       {MakeString(2, 2101, 500. * MeV, {0., 0., 1.}), MakeString(2, -2, 9. * GeV, {1., 0., 0.})},
       {2212}},
      {"anti-ud0 ud0 at rest beside a string at rest: a baryon pair",
       {MakeString(-2101, 2101, 1.5 * GeV, {0., 0., 1.}),
        MakeString(2, -2, 9. * GeV, {1., 0., 0.})},
       {-2212, 2212, -2112, 2112}},
      {"u uu1 of 482 MeV beside a slow 3 GeV string: a Delta++",
       {MakeString(2, 2203, 482. * MeV, {0., 0., 1.}),
        MakeString(1, -2, 3. * GeV, {0., 1., 0.}, {0., 0., 0.1})},
       {2224}},
  };
  for (const RescueCase& c : cases) {
    HxEventFragmentation fragmentation;
    Result r;
    fragmentation.Fragment(c.strings, r);
    ExpectBalanced(c.strings, HepLorentzVector(), r);
    EXPECT_TRUE(r.unsaved.empty()) << c.what;
    const HxEventFragmentation::StringHadrons& light = r.strings[0];
    EXPECT_EQ(light.partner, HxEventFragmentation::EVENT) << c.what;
    // The number of codes is not the number of hadrons: the baryon pair lists four codes, for p
    // pbar or n nbar, but makes two hadrons.
    ASSERT_EQ(light.end - light.begin, c.codes.size() == 1 ? 1 : 2) << c.what;
    // A light string that ends as a baryon pair counts as Fragmented; OneHadron is kept for a
    // single hadron.
    EXPECT_EQ(light.outcome, c.codes.size() == 1 ? Outcome::OneHadron : Outcome::Fragmented);
    for (int i = light.begin; i < light.end; ++i) {
      const HxHadron& h = r.hadrons[i];
      const int code = h.GetPDGEncoding();
      EXPECT_NE(std::find(c.codes.begin(), c.codes.end(), code), c.codes.end()) << code;
      // A Delta++ below every other hadron of its flavours: its minimum mass, p pi+ at rest.
      if (code == 2224) {
        EXPECT_EQ(h.mass, HxDecayTable::GetDecayTable().GetMinimumMass(*h.definition));
        EXPECT_EQ(h.decayChannel, 0);
      }
    }
    // The factor must lie below 1, because the hadrons' momenta shrink to pay for the mass the
    // light string lacks. The lower bound holds since that mass is small beside the event's: for
    // the proton, 438 MeV out of 9.5 GeV.
    EXPECT_GT(r.rescaling, 0.5) << c.what;
    EXPECT_LT(r.rescaling, 1.) << c.what;
    const HxFragmentationStatistics& s = fragmentation.GetStatistics();
    EXPECT_EQ(s.lightWithEvent, 1) << c.what;
    EXPECT_EQ(s.rescaledEvents, 1) << c.what;
    EXPECT_EQ(s.lightBaryonPairs, c.codes.size() == 1 ? 0 : 1) << c.what;
    // The statistics keep the distance of the factor from 1, so a factor of 0.97 is stored as
    // 0.03. With one event per object the largest is this event's.
    EXPECT_DOUBLE_EQ(s.largestRescaling, 1. - r.rescaling) << c.what;
  }
}

TEST_F(EventFragmentation, TheEventsHadronsScaleByOneFactorInItsRestFrame) {
  // The strings at rest: the event's rest frame is the lab. The string's hadrons are those it
  // makes alone (the light string's proton draws nothing), their momenta scaled by the factor,
  // their masses kept; the proton at rest.
  const std::vector<HxStringEnds> strings = {MakeString(2, 2101, 500. * MeV, {0., 0., 1.}),
                                             MakeString(2, -2, 9. * GeV, {1., 0., 0.})};
  HxEventFragmentation fragmentation;
  Result r;
  std::vector<HxHadron> alone;
  // Both passes start from the same seed, so the heavy string sees the same random numbers in the
  // event and alone. This works only while the light string before it draws none.
  for (const bool event : {true, false}) {
    CLHEP::MTwistEngine engine(17);
    // Declared after the engine, so it is destroyed before the engine it refers to.
    const HxScopedEngine installed(engine);
    if (event) {
      fragmentation.Fragment(strings, r);
    } else {
      HxStringFragmentation(HxLundParameters()).Fragment(strings[1], alone);
    }
  }
  ExpectBalanced(strings, HepLorentzVector(), r);
  const HxEventFragmentation::StringHadrons& heavy = r.strings[1];
  ASSERT_EQ(static_cast<std::size_t>(heavy.end - heavy.begin), alone.size());
  for (std::size_t k = 0; k < alone.size(); ++k) {
    const HxHadron& h = r.hadrons[static_cast<std::size_t>(heavy.begin) + k];
    EXPECT_EQ(h.definition, alone[k].definition);
    EXPECT_EQ(h.mass, alone[k].mass);
    // No boost is needed for the comparison, as the lab is the event's rest frame here: the
    // momenta alone must differ by the factor.
    const Hep3Vector d = h.momentum.vect() - r.rescaling * alone[k].momentum.vect();
    EXPECT_LE(d.mag(), 1e-12 * 9. * GeV) << k;
    // The tolerance grows with the square of the energy, because m2 is the small difference of two
    // large squares and loses digits for a fast hadron.
    EXPECT_NEAR(h.momentum.m2(), h.mass * h.mass, 2e-12 * h.momentum.e() * h.momentum.e());
  }
  const HxHadron& proton = r.hadrons[static_cast<std::size_t>(r.strings[0].begin)];
  EXPECT_LE(proton.momentum.vect().mag(), 1e-12 * GeV);
  EXPECT_NEAR(proton.momentum.e(), Mass(2212), 1e-9 * MeV);
}

// A string of random flavours, mass (light ones among them) and motion.
HxStringEnds RandomString(CLHEP::HepRandomEngine& engine) {
  // Each pair joins into a colourless string: quark with antiquark or diquark, antidiquark with
  // antiquark or diquark.
  static const int ends[][2] = {{2, -2},   {1, -2},   {2, -1},     {3, -2},       {2, 2101},
                                {1, 2103}, {3, 2203}, {-2101, -1}, {-2103, 2101}, {1, -3}};
  const auto& e = ends[static_cast<int>(engine.flat() * 10.)];
  // Uniform in the logarithm, from 150 MeV to 150 MeV x 2000 = 300 GeV. The middle draw, 0.5,
  // gives about 6.7 GeV, so light strings stay frequent.
  const double mass = std::exp(std::log(150. * MeV) + engine.flat() * std::log(2e3));
  const Hep3Vector axis(engine.flat() - 0.5, engine.flat() - 0.5, engine.flat() - 0.5);
  // The speed stays below 0.99, a gamma of about 7. The z component spans twice the range of the
  // others before unit(), so the directions lean towards the z axis.
  const Hep3Vector beta =
      0.99 * engine.flat() *
      Hep3Vector(engine.flat() - 0.5, engine.flat() - 0.5, 2. * engine.flat() - 1.).unit();
  return MakeString(e[0], e[1], mass, axis, beta);
}

TEST_F(EventFragmentation, EveryEventBalancesExactly) {
  // An engine of its own makes the events, so their content does not depend on how many numbers
  // the fragmentation draws.
  CLHEP::MTwistEngine events(99);
  // One object and one result serve all the events: the statistics add up over them, and hadrons
  // left over from an earlier event would fail the check of the ranges.
  HxEventFragmentation fragmentation;
  Result r;
  for (int event = 0; event < 300; ++event) {
    std::vector<HxStringEnds> strings;
    const int n = 1 + static_cast<int>(events.flat() * 30.);
    for (int i = 0; i < n; ++i) {
      strings.push_back(RandomString(events));
    }
    // About half the events have a remnant. Its 180 GeV lies inside the range of the string
    // masses, so the heaviest partner may be either a string or the remnant.
    const HepLorentzVector remnant =
        events.flat() < 0.5 ? HepLorentzVector(0., 0., -5. * GeV, std::hypot(5. * GeV, 180. * GeV))
                            : HepLorentzVector();
    if (remnant.e() > 0.) {
      fragmentation.Fragment(strings, remnant, r);
    } else {
      fragmentation.Fragment(strings, r);
    }
    ExpectBalanced(strings, remnant, r);
    // An ASSERT inside ExpectBalanced leaves only that function, so the loop has to stop here by
    // itself and name the event.
    if (HasFailure()) {
      FAIL() << "event " << event;
    }
  }
  const HxFragmentationStatistics& s = fragmentation.GetStatistics();
  // These counts show that the random events did reach the exchanges and the rescaling; otherwise
  // the balance would have been tested on ordinary strings only.
  EXPECT_GT(s.lightWithString + s.lightWithRemnant, 0);
  EXPECT_GT(s.lightWithEvent, 0);
  EXPECT_LE(s.worstImbalance, 1e-12);
}

TEST_F(EventFragmentation, BadInputLeavesTheResultAsItWas) {
  HxEventFragmentation fragmentation;
  const std::vector<HxStringEnds> good = {MakeString(2, -2, 5. * GeV, {0., 0., 1.})};
  Result r;
  fragmentation.Fragment(good, r);
  const Result before = r;
  // The bad string comes last, at index 2, behind two good ones, so hadrons written to the result
  // before the refusal would show up below.
  std::vector<HxStringEnds> bad = good;
  bad.push_back(MakeString(2, -1, 5. * GeV, {0., 0., 1.}));
  bad.push_back(MakeString(2, 1, 5. * GeV, {0., 0., 1.})); // quark-quark
  hxtest::HxcoutCapture quiet;
  // Caught by hand rather than with EXPECT_THROW, to check that the message names the string by
  // its index and its flavours.
  try {
    fragmentation.Fragment(bad, r);
    ADD_FAILURE() << "no exception";
  } catch (const HxHadronicException& e) {
    EXPECT_NE(e.GetMessage().find("string 2 (2, 1)"), std::string::npos) << e.GetMessage();
  }
  // The energy of 1 GeV is below the momentum of 5 GeV, so m2 = 1 - 25 = -24 GeV^2.
  EXPECT_THROW(fragmentation.Fragment(good, HepLorentzVector(0., 0., 5. * GeV, 1. * GeV), r),
               HxHadronicException); // a space-like remnant
  ASSERT_EQ(r.hadrons.size(), before.hadrons.size());
  for (std::size_t i = 0; i < r.hadrons.size(); ++i) {
    // Exact equality is right here: the result must be untouched, not computed again to the same
    // values.
    EXPECT_EQ(r.hadrons[i].momentum, before.hadrons[i].momentum);
  }
  EXPECT_EQ(r.strings.size(), before.strings.size());
}

} // namespace
