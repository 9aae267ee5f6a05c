// Tests of the baryon splitter: the order and content of its 36 tables and the lookups by code.
#include "HxBaryonSplitter.hh"

#include "HxAntiOmegaMinus.hh"
#include "HxAntiXiMinus.hh"
#include "HxAntiXiZero.hh"
#include "HxOmegaMinus.hh"
#include "HxParticleDefinition.hh"
#include "HxParticleTable.hh"
#include "HxSPBaryon.hh"
#include "HxSPPartonInfo.hh"
#include "HxXiMinus.hh"
#include "HxXiZero.hh"
#include "ScriptedEngine.hh"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <vector>

namespace {

// Position i + 1 of the splitter's list holds the table of kOrder[i].
constexpr std::array<int, 36> kOrder = {
    2212,  2112,  -2212, -2112, 2224,  2214,  2114,  1114,  -2224, -2214, -2114, -1114,
    3122,  -3122, 3222,  3212,  3112,  -3222, -3212, -3112, 3224,  3214,  3114,  -3224,
    -3214, -3114, 3312,  3322,  -3312, -3322, 3334,  -3334, 3324,  3314,  -3324, -3314};

// Each test starts with a freshly built splitter. The scripted base supplies Script, which fixes
// the random numbers handed out, and Draws, which counts those used, so the tests can check both
// which split is chosen and how many numbers it costs.
class HxBaryonSplitterTest : public hxtest::ScriptedEngineTest {
protected:
  HxBaryonSplitter splitter;
};

TEST_F(HxBaryonSplitterTest, HoldsTheTablesInOrderAndFindsEachAtItsPosition) {
  const auto& tables = splitter.GetSPBaryons();
  // Must stop the test on a mismatch, because the loop below indexes tables by the positions of
  // kOrder.
  ASSERT_EQ(tables.size(), kOrder.size());
  const HxParticleTable* catalogue = HxParticleTable::GetParticleTable();
  for (std::size_t i = 0; i < kOrder.size(); ++i) {
    SCOPED_TRACE(kOrder[i]);
    // Ruled out first, since a table without a definition would otherwise match a catalogue lookup
    // that also found nothing.
    ASSERT_NE(tables[i]->GetDefinition(), nullptr);
    EXPECT_EQ(tables[i]->GetDefinition(), catalogue->FindParticle(kOrder[i]));
    // Compares addresses: the lookup has to return the listed object itself, not an equal copy.
    EXPECT_EQ(splitter.GetSPBaryon(kOrder[i]), tables[i]);
  }
  // Positions 27-32 mix the Xi order: Xi- before Xi0.
  EXPECT_EQ(tables[26]->GetDefinition(), HxXiMinus::XiMinus());
  EXPECT_EQ(tables[27]->GetDefinition(), HxXiZero::XiZero());
  EXPECT_EQ(tables[28]->GetDefinition(), HxAntiXiMinus::AntiXiMinus());
  EXPECT_EQ(tables[29]->GetDefinition(), HxAntiXiZero::AntiXiZero());
  EXPECT_EQ(splitter.GetSPBaryon(3334), tables[30]);
  EXPECT_EQ(tables[30]->GetDefinition(), HxOmegaMinus::OmegaMinus());
  EXPECT_EQ(tables[31]->GetDefinition(), HxAntiOmegaMinus::AntiOmegaMinus());

  // Spot check of one complete table at index 25. The digits 3, 1, 1 of the code split as -3 with
  // -1103 or as -1 with -3103, weighted 1/3 and 2/3. The order of the entries is part of the
  // check, and the probabilities are compared exactly.
  const HxSPBaryon* antiSigmaStarMinus = splitter.GetSPBaryon(-3114);
  ASSERT_EQ(antiSigmaStarMinus, tables[25]);
  const auto& entries = antiSigmaStarMinus->GetPartonInfo();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]->GetQuark(), -3);
  EXPECT_EQ(entries[0]->GetDiQuark(), -1103);
  EXPECT_EQ(entries[0]->GetProbability(), 1. / 3.);
  EXPECT_EQ(entries[1]->GetQuark(), -1);
  EXPECT_EQ(entries[1]->GetDiQuark(), -3103);
  EXPECT_EQ(entries[1]->GetProbability(), 2. / 3.);

  // A code without a table gives null rather than an error, whether it is zero, a meson, the
  // photon or a baryon with a flavour digit 4.
  for (int code : {4122, 211, 22, 0, 123456789}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(splitter.GetSPBaryon(code), nullptr);
  }
  // Building the splitter and looking up tables must not consume random numbers, or later sampling
  // would shift.
  EXPECT_EQ(Draws(), 0u);
}

// The sampling walks rely on each list reaching exactly 1.0, and every split must carry the
// baryon's own three valence flavours (the code's thousands, hundreds and tens digits).
TEST_F(HxBaryonSplitterTest, EveryTableSumsToOneAndCarriesTheValenceFlavours) {
  for (const HxSPBaryon* baryon : splitter.GetSPBaryons()) {
    const int code = baryon->GetDefinition()->GetPDGEncoding();
    SCOPED_TRACE(code);
    const int sign = code > 0 ? 1 : -1;
    // For 3122 the digits are 3, 1, 2, sorted to 1, 2, 3. The last digit is not a flavour and is
    // left out.
    std::array<int, 3> valence = {std::abs(code) / 1000, std::abs(code) / 100 % 10,
                                  std::abs(code) / 10 % 10};
    std::sort(valence.begin(), valence.end());
    ASSERT_FALSE(baryon->GetPartonInfo().empty());
    double sum = 0.;
    for (const HxSPPartonInfo* info : baryon->GetPartonInfo()) {
      sum += info->GetProbability();
      EXPECT_GT(info->GetProbability(), 0.);
      // Multiplying by the baryon's sign gives the absolute value only if both signs agree: for
      // -2212 a quark -1 gives 1, while a quark +1 would give -1 and fail.
      EXPECT_EQ(info->GetQuark() * sign, std::abs(info->GetQuark()));
      EXPECT_EQ(info->GetDiQuark() * sign, std::abs(info->GetDiQuark()));
      const int dq = std::abs(info->GetDiQuark());
      // A diquark code keeps its two flavours in the thousands and hundreds digits with a zero
      // after them, as 2103 holds 2 and 1.
      EXPECT_EQ(dq / 10 % 10, 0) << dq;
      EXPECT_GE(dq / 1000, dq / 100 % 10) << "larger flavour first in " << dq;
      std::array<int, 3> flavours = {std::abs(info->GetQuark()), dq / 1000, dq / 100 % 10};
      // Sorted like valence, because a split lists the flavours in its own order: 1 + 2203 gives
      // 1, 2, 2, the same as 2212.
      std::sort(flavours.begin(), flavours.end());
      EXPECT_EQ(flavours, valence) << info->GetQuark() << " + " << info->GetDiQuark();
    }
    // Exact on purpose. Rounding depends on the order of addition, so reordering or rewriting the
    // probabilities can break this even when they still sum to one on paper.
    EXPECT_EQ(sum, 1.0);
  }
}

TEST_F(HxBaryonSplitterTest, SplitBarionSamplesTheTableOfTheCode) {
  struct Case {
    int code;
    double r;
    int first;
    int second;
  };
  const Case cases[] = {
      {2212, 0.2, 1, 2203},    {2212, 0.4, 2, 2103},    {2212, 0.9, 2, 2101},
      {-2212, 0.2, -2203, -1}, {-2212, 0.4, -2103, -2}, {-2212, 0.9, -2101, -2},
      {3334, 0.7, 3, 3303},    {-3314, 0.1, -3103, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " r=" << c.r);
    Script({c.r});
    int first = 0;
    int second = 0;
    EXPECT_TRUE(splitter.SplitBarion(c.code, &first, &second));
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second, c.second);
    // One number per split, whichever entry is reached.
    EXPECT_EQ(Draws(), 1u);
  }
}

TEST_F(HxBaryonSplitterTest, CodesWithoutTableReturnFalseAndLeaveOutputsUnchanged) {
  Script({});
  for (int code : {4122, 211, 0}) {
    SCOPED_TRACE(code);
    // Neither marker is a code that a split could write, so any assignment to the outputs shows
    // up.
    int first = -7;
    int second = -8;
    EXPECT_FALSE(splitter.SplitBarion(code, &first, &second));
    EXPECT_FALSE(splitter.FindDiquark(code, 2, &second));
    EXPECT_EQ(first, -7);
    EXPECT_EQ(second, -8);
  }
  EXPECT_EQ(Draws(), 0u);
}

// The quark is passed without the antibaryon's sign: 2 for -2212 matches the table's -2 and yields
// -2103. For 3122 with quark 1, the step from 3203 to 3201 lies between r = 0.75 and 0.8.
TEST_F(HxBaryonSplitterTest, FindDiquarkAsksTheTable) {
  struct Case {
    int code;
    int quark;
    double r;
    int diQuark; // -99: left unchanged
  };
  const Case cases[] = {
      {3122, 1, 0.75, 3203},
      {3122, 1, 0.8, 3201},
      {-2212, 2, 0.2, -2103},
      // The table has no s quark: still true, the output unchanged.
      {2212, 3, 0.5, -99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " q=" << c.quark << " r=" << c.r);
    Script({c.r});
    int diQuark = -99;
    EXPECT_TRUE(splitter.FindDiquark(c.code, c.quark, &diQuark));
    EXPECT_EQ(diQuark, c.diQuark);
    // The number is drawn even when no entry holds the requested quark, as in the last case.
    EXPECT_EQ(Draws(), 1u);
  }
}

// The tables are shared: a splitter that goes does not take them along, and every splitter,
// earlier or later, reads the same ones.
TEST(HxBaryonSplitter, TablesOutliveEachSplitterAndAreTheSameForAll) {
  std::vector<const HxSPBaryon*> first;
  {
    const HxBaryonSplitter splitter;
    // The pointers are copied out, so they can still be compared and followed once this splitter
    // has been destroyed.
    first.assign(splitter.GetSPBaryons().begin(), splitter.GetSPBaryons().end());
  }
  const HxBaryonSplitter later;
  ASSERT_EQ(later.GetSPBaryons().size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(later.GetSPBaryons()[i], first[i]);
    // Reads through the old pointers after their splitter is gone, which is valid only because the
    // tables do not belong to it.
    EXPECT_EQ(first[i]->GetDefinition(),
              HxParticleTable::GetParticleTable()->FindParticle(kOrder[i]));
  }
  EXPECT_DOUBLE_EQ(first[0]->GetProbability(2203), 1. / 3.);
}

} // namespace
