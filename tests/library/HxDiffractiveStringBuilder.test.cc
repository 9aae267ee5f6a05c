// Tests of the diffractive string builder: a string from the pair's partons and direction,
// whatever the pair's collision type.
#include "HxDiffractiveStringBuilder.hh"

#include "HxExcitedString.hh"
#include "HxParton.hh"
#include "HxPartonPair.hh"
#include "HxSoftStringBuilder.hh"
#include "ScriptedEngine.hh"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Hands a pair of partons to the builder and checks that the string carries the same parton
// objects, in the same order, with the pair's direction. The first test does this for both
// directions with a diffractive pair; the second passes a soft pair and compares the result with
// that of the soft builder.
class HxDiffractiveStringBuilderTest : public hxtest::SeededEngineTest {};

TEST_F(HxDiffractiveStringBuilderTest, BuildsTheStringOfEitherSide) {
  HxDiffractiveStringBuilder builder;
  for (int direction : {HxPartonPair::PROJECTILE, HxPartonPair::TARGET}) {
    SCOPED_TRACE(direction);
    auto* first = new HxParton(2);
    auto* second = new HxParton(-2101);
    HxPartonPair pair(first, second, HxPartonPair::DIFFRACTIVE, direction);
    const std::unique_ptr<HxExcitedString> string(builder.BuildString(&pair));
    // Compared by address, so a string made from copies of the partons would fail.
    EXPECT_EQ(string->GetFirstParton(), first);
    EXPECT_EQ(string->GetSecondParton(), second);
    EXPECT_EQ(string->GetDirection(), direction);
    // Building only reads these values: the pair still reports its parton and direction
    // afterwards.
    EXPECT_EQ(pair.GetParton1(), first);
    EXPECT_EQ(pair.GetDirection(), direction);
  }
}

TEST_F(HxDiffractiveStringBuilderTest, IgnoresTheCollisionTypeLikeTheSoftBuilder) {
  auto* first = new HxParton(1);
  auto* second = new HxParton(-1);
  HxPartonPair softPair(first, second, HxPartonPair::SOFT, HxPartonPair::TARGET);
  const std::unique_ptr<HxExcitedString> diffractive(
      HxDiffractiveStringBuilder().BuildString(&softPair));
  EXPECT_EQ(diffractive->GetFirstParton(), first);
  EXPECT_EQ(diffractive->GetSecondParton(), second);
  EXPECT_EQ(diffractive->GetDirection(), HxPartonPair::TARGET);

  // The second string gets its own partons, so that the two strings share none. The comparison
  // below therefore goes by particle code, not by address.
  auto* first2 = new HxParton(1);
  auto* second2 = new HxParton(-1);
  HxPartonPair softPair2(first2, second2, HxPartonPair::SOFT, HxPartonPair::TARGET);
  const std::unique_ptr<HxExcitedString> soft(HxSoftStringBuilder().BuildString(&softPair2));
  EXPECT_EQ(soft->GetDirection(), diffractive->GetDirection());
  EXPECT_EQ(soft->GetFirstParton()->GetPDGcode(), diffractive->GetFirstParton()->GetPDGcode());
  EXPECT_EQ(soft->GetSecondParton()->GetPDGcode(), diffractive->GetSecondParton()->GetPDGcode());
}

} // namespace
