// Tests of HxVParticipants: the owned nucleus of Init and a nucleus held for the caller.
#include "HxVParticipants.hh"

#include "HxSampledNucleus.hh"
#include "ScriptedEngine.hh"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <utility>

namespace {

// Follows the pointer returned by GetWoundedNucleus through Init, SetNucleus and rejected input.
// Init works on a nucleus that the participants object keeps for itself, while SetNucleus only
// redirects the pointer to one owned elsewhere. The tests compare addresses to tell the two apart.
class HxVParticipantsTest : public hxtest::SeededEngineTest {};

TEST_F(HxVParticipantsTest, HoldsNoNucleusAtFirst) {
  const HxVParticipants participants;
  EXPECT_EQ(participants.GetWoundedNucleus(), nullptr);
}

TEST_F(HxVParticipantsTest, InitSamplesAnOwnedNucleusAndReusesIt) {
  HxVParticipants participants;
  participants.Init(12, 6);
  // The accessor returns the base type, so the cast both checks the concrete class and opens its
  // own methods.
  auto* nucleus = dynamic_cast<HxSampledNucleus*>(participants.GetWoundedNucleus());
  ASSERT_NE(nucleus, nullptr);
  EXPECT_EQ(nucleus->GetMassNumber(), 12);
  EXPECT_EQ(nucleus->GetCharge(), 6);
  EXPECT_EQ(nucleus->GetNucleons().size(), 12u);

  // A second Init re-samples the same object, so earlier pointers stay valid.
  participants.Init(16, 8);
  EXPECT_EQ(participants.GetWoundedNucleus(), nucleus);
  EXPECT_EQ(nucleus->GetMassNumber(), 16);
  EXPECT_EQ(nucleus->GetNucleons().size(), 16u);
}

TEST_F(HxVParticipantsTest, SetNucleusHoldsTheCallersNucleus) {
  HxVParticipants participants;
  participants.Init(4, 2);
  // Remembered so that the last check can show that this object outlived both SetNucleus calls.
  HxV3DNucleus* owned = participants.GetWoundedNucleus();

  HxSampledNucleus external;
  external.Init(2, 1);
  participants.SetNucleus(&external);
  EXPECT_EQ(participants.GetWoundedNucleus(), &external);
  participants.SetNucleus(nullptr);
  EXPECT_EQ(participants.GetWoundedNucleus(), nullptr);

  // Init leaves the null pointer behind and returns to the nucleus made earlier, without making a
  // new one.
  participants.Init(4, 2);
  EXPECT_EQ(participants.GetWoundedNucleus(), owned);
}

TEST_F(HxVParticipantsTest, BadNucleusIsRejectedBeforeOneIsMade) {
  HxVParticipants participants;
  // The rows cover mass numbers that are too large, more charges than nucleons, and a negative A
  // or Z. The first pair names its type so that the others can be plain braces.
  for (const auto& [A, Z] : {std::pair{INT_MAX, 1}, {301, 82}, {12, 13}, {-12, 6}, {12, -6}}) {
    SCOPED_TRACE(testing::Message() << "A=" << A << " Z=" << Z);
    EXPECT_THROW(participants.Init(A, Z), std::invalid_argument);
    EXPECT_EQ(participants.GetWoundedNucleus(), nullptr);
  }
}

TEST_F(HxVParticipantsTest, FailedInitKeepsTheHeldNucleus) {
  HxVParticipants participants;
  // Declared after participants and so destroyed first, which means the participants' destructor
  // must not touch the nucleus it still points to.
  HxSampledNucleus external;
  external.Init(2, 1);
  participants.SetNucleus(&external);
  EXPECT_THROW(participants.Init(2, 3), std::invalid_argument);
  EXPECT_EQ(participants.GetWoundedNucleus(), &external);
}

} // namespace
