// Tests of the event classes and triggers of the tuning tool on final states made by hand.
#include "EventClass.hh"

#include "TuneFixtures.hh"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using hxtest::DecayedHadron;
using hxtest::FinalHadron;
using hxtune::EventClass;
using Kind = hxtune::StringSample::Kind;

struct Case {
  const char* what;
  std::vector<HxHadron> hadrons;
  Kind kind;
  // INEL, NSD, INEL>0, UA5-2arm, ALICE-V0AND, CMS-HF
  std::vector<bool> selected;
};

// Each class against final states at its edges: the acceptance of each arm, the charge (a
// photon fires the calorimeter, not the hodoscopes), the 3 GeV threshold, decayed hadrons
// left out and the event type.
TEST(EventClass, SelectsByEventTypeAndFinalState) {
  const std::vector<Case> cases = {
      {"empty single-diffractive", {}, Kind::SingleDiffractive, {1, 0, 0, 0, 0, 0}},
      {"central pion", {FinalHadron(211, 0.4, 0.5)}, Kind::NonDiffractive, {1, 1, 1, 0, 0, 0}},
      {"pion beyond eta 1 and a decayed one inside",
       {FinalHadron(211, 0.4, 1.05), DecayedHadron(211, 0.4, 0.2)},
       Kind::NonDiffractive,
       {1, 1, 0, 0, 0, 0}},
      {"both UA5 arms, not ALICE's",
       {FinalHadron(-211, 0.3, 2.2), FinalHadron(211, 0.3, -5.4)},
       Kind::SingleDiffractive,
       {1, 0, 0, 1, 0, 0}},
      {"both VZERO arms",
       {FinalHadron(2212, 0.3, 3.0), FinalHadron(-321, 0.3, -2.5)},
       Kind::DoubleDiffractive,
       {1, 1, 0, 1, 1, 0}},
      {"energetic photons in both calorimeters",
       {FinalHadron(22, 0.5, 3.5), FinalHadron(22, 0.5, -3.5)},
       Kind::NonDiffractive,
       {1, 1, 0, 0, 0, 1}},
      {"one calorimeter below 3 GeV",
       {FinalHadron(211, 0.5, 3.5), FinalHadron(211, 0.05, -3.5)},
       Kind::NonDiffractive,
       {1, 1, 0, 1, 1, 0}},
  };
  const char* names[] = {"INEL", "NSD", "INEL>0", "UA5-2arm", "ALICE-V0AND", "CMS-HF"};
  for (const Case& c : cases) {
    hxtune::FinalState final;
    final.Fill(c.hadrons);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(EventClass::Parse(names[i]).Selects(final, c.kind), c.selected[i])
          << c.what << ": " << names[i];
    }
  }
  EXPECT_THROW(EventClass::Parse("NSD-ish"), std::invalid_argument);
}

} // namespace
