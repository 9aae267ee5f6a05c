// Tests of the meson splitter's digit rule and of the photon's one draw.
#include "HxMesonSplitter.hh"

#include "ScriptedEngine.hh"

#include <gtest/gtest.h>

namespace {

class HxMesonSplitterTest : public hxtest::ScriptedEngineTest {
protected:
  HxMesonSplitter splitter;
};

TEST_F(HxMesonSplitterTest, SplitsByTheFlavourDigitsWithoutDrawing) {
  struct Case {
    int code;
    int quark;
    int antiQuark;
  };
  // The expected values follow the hundreds digit h, the tens digit t and the parity of the
  // larger. If it is even the result is (h, -t), if odd (t, -h): 211 gives (2, -1), 321 gives (2,
  // -3). A negative code swaps the two and flips the signs, so -321 gives (3, -2).
  const Case cases[] = {
      {211, 2, -1},  {-211, 1, -2}, {111, 1, -1},  {221, 2, -2},  {331, 3, -3}, {321, 2, -3},
      {-321, 3, -2}, {311, 1, -3},  {-311, 3, -1}, {130, 3, -1},  {310, 1, -3}, {113, 1, -1},
      {333, 3, -3},  {213, 2, -1},  {-213, 1, -2}, {223, 2, -2},  {999, 9, -9}, {0, 0, 0},
      {11, 1, 0},    {-11, 0, -1},  {20, 0, -2},   {-999, 9, -9},
  };
  Script({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // No row expects -77, so an output left unwritten fails even where 0 is expected.
    int quark = -77;
    int antiQuark = -77;
    EXPECT_TRUE(splitter.SplitMeson(c.code, &quark, &antiQuark));
    EXPECT_EQ(quark, c.quark);
    EXPECT_EQ(antiQuark, c.antiQuark);
  }
  EXPECT_EQ(Draws(), 0u);
}

TEST_F(HxMesonSplitterTest, CodesAbove999AreRefusedAndOutputsUnchanged) {
  Script({});
  for (int code : {1000, -1000, 2212, -2212, 10221, 100443}) {
    SCOPED_TRACE(code);
    // The two start values differ, so swapped outputs would show as well as overwritten ones.
    int quark = -77;
    int antiQuark = -78;
    EXPECT_FALSE(splitter.SplitMeson(code, &quark, &antiQuark));
    EXPECT_EQ(quark, -77);
    EXPECT_EQ(antiQuark, -78);
  }
  EXPECT_EQ(Draws(), 0u);
}

TEST_F(HxMesonSplitterTest, PhotonDrawsOneNumberUpBelowOneHalf) {
  struct Case {
    int code;
    double r;
    int quark;
    int antiQuark;
  };
  // The rows at 0.4999 and 0.5 pin the boundary: 0.5 itself already gives (1, -1). The sign of the
  // code changes nothing.
  const Case cases[] = {
      {22, 0., 2, -2},  {22, 0.4999, 2, -2}, {22, 0.5, 1, -1},
      {22, 0.9, 1, -1}, {-22, 0.2, 2, -2},   {-22, 0.5, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " r=" << c.r);
    // A new script restarts the draw count, so the check below holds per row.
    Script({c.r});
    int quark = 0;
    int antiQuark = 0;
    EXPECT_TRUE(splitter.SplitMeson(c.code, &quark, &antiQuark));
    EXPECT_EQ(quark, c.quark);
    EXPECT_EQ(antiQuark, c.antiQuark);
    EXPECT_EQ(Draws(), 1u);
  }
}

} // namespace
