// Tests of the soft string builder: a string from the pair's partons and direction.
#include "HxSoftStringBuilder.hh"

#include "HxExcitedString.hh"
#include "HxParton.hh"
#include "HxPartonPair.hh"
#include "ScriptedEngine.hh"

#include <gtest/gtest.h>

#include <memory>

namespace {

class HxSoftStringBuilderTest : public hxtest::SeededEngineTest {};

TEST_F(HxSoftStringBuilderTest, BuildsTheStringOfBothSidesOfASoftCollision) {
  struct Case {
    const char* what;
    int firstCode;
    int secondCode;
    int direction;
  };
  const Case cases[] = {
      {"first pair: target parton, projectile antiparton", 1, -2, HxPartonPair::TARGET},
      {"second pair: projectile parton, target antiparton", 2, 2101, HxPartonPair::PROJECTILE},
  };
  HxSoftStringBuilder builder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* first = new HxParton(c.firstCode);
    auto* second = new HxParton(c.secondCode);
    HxPartonPair pair(first, second, HxPartonPair::SOFT, c.direction);
    const std::unique_ptr<HxExcitedString> string(builder.BuildString(&pair));
    ASSERT_NE(string, nullptr);
    EXPECT_EQ(string->GetFirstParton(), first);
    EXPECT_EQ(string->GetSecondParton(), second);
    EXPECT_EQ(string->GetDirection(), c.direction);
    // The pair is left as it was; the string now owns the partons (no leak under ASan).
    EXPECT_EQ(pair.GetParton1(), first);
    EXPECT_EQ(pair.GetParton2(), second);
    EXPECT_EQ(pair.GetCollisionType(), HxPartonPair::SOFT);
    EXPECT_EQ(pair.GetDirection(), c.direction);
  }
}

} // namespace
