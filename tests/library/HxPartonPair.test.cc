// Tests of the parton pair: it stores its four fields unchanged and does not own its partons.
#include "HxPartonPair.hh"

#include "HxParton.hh"
#include "ScriptedEngine.hh"

#include <gtest/gtest.h>

#include <memory>

namespace {

class HxPartonPairTest : public hxtest::SeededEngineTest {};

TEST_F(HxPartonPairTest, StoresFieldsUnchangedAndLeavesPartonsAlive) {
  const auto quark = std::make_unique<HxParton>(2);
  const auto diQuark = std::make_unique<HxParton>(2101);
  struct Case {
    int collisionType;
    int direction;
  };
  // No check of the values: whatever is given comes back.
  for (const Case c : {Case{HxPartonPair::SOFT, HxPartonPair::TARGET},
                       Case{HxPartonPair::DIFFRACTIVE, HxPartonPair::PROJECTILE}, Case{7, 0}}) {
    auto pair =
        std::make_unique<HxPartonPair>(quark.get(), diQuark.get(), c.collisionType, c.direction);
    EXPECT_EQ(pair->GetParton1(), quark.get());
    EXPECT_EQ(pair->GetParton2(), diQuark.get());
    EXPECT_EQ(pair->GetCollisionType(), c.collisionType);
    EXPECT_EQ(pair->GetDirection(), c.direction);
    pair.reset();
  }
  // Deleting the pairs left the partons alone (a use after free would show under ASan).
  EXPECT_EQ(quark->GetPDGcode(), 2);
  EXPECT_EQ(diQuark->GetPDGcode(), 2101);
  EXPECT_EQ(HxPartonPair::DIFFRACTIVE, 1);
  EXPECT_EQ(HxPartonPair::SOFT, 2);
}

} // namespace
