// Tests of the parton pair: it stores its four fields unchanged and does not own its partons.
#include "HxPartonPair.hh"

#include "HxDiffractiveStringBuilder.hh"
#include "HxExcitedString.hh"
#include "HxParton.hh"
#include "HxSoftStringBuilder.hh"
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

// An owned pair deletes what no string took: both partons when it is dropped, none once a
// builder has handed them to a string. A leak or a double delete shows under ASan and LSan.
TEST_F(HxPartonPairTest, OwnedPairLeavesEachPartonWithExactlyOneOwner) {
  enum class Fate { Dropped, SoftString, DiffractiveString };
  struct Case {
    const char* what;
    Fate fate;
    bool secondMissing;
  };
  const Case cases[] = {{"dropped", Fate::Dropped, false},
                        {"dropped with one parton", Fate::Dropped, true},
                        {"soft string", Fate::SoftString, false},
                        {"diffractive string", Fate::DiffractiveString, false}};
  HxSoftStringBuilder soft;
  HxDiffractiveStringBuilder diffractive;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* first = new HxParton(2);
    auto* second = c.secondMissing ? nullptr : new HxParton(-2);
    HxOwnedPartonPair pair(new HxPartonPair(first, second, HxPartonPair::SOFT, -1));
    std::unique_ptr<HxExcitedString> string;
    if (c.fate != Fate::Dropped) {
      string = c.fate == Fate::SoftString ? soft.BuildString(pair) : diffractive.BuildString(pair);
      EXPECT_EQ(string->GetFirstParton(), first);
      EXPECT_EQ(string->GetSecondParton(), second);
      EXPECT_EQ(string->GetDirection(), -1);
      EXPECT_EQ(pair->GetParton1(), nullptr);
      EXPECT_EQ(pair->GetParton2(), nullptr);
      EXPECT_EQ(pair->GetCollisionType(), HxPartonPair::SOFT);
    }
    pair.reset();
    if (string) {
      EXPECT_EQ(string->GetFirstParton()->GetPDGcode(), 2); // still alive
    }
  }
}

} // namespace
