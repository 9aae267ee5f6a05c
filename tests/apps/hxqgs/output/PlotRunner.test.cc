// The plot script: started without a shell, failures reported, and runs merged by their sums.
#include "output/PlotRunner.hh"

#include "ScratchDirectory.hh"
#include "analysis/Histogram1D.hh"
#include "output/YodaWriter.hh"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace hxqgs {

namespace fs = std::filesystem;

namespace {

class PlotRunnerTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (PlotRunner::FindScript().empty() ||
        std::system("/usr/bin/python3 -c 'import matplotlib' >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "no plot script or no matplotlib";
    }
    // A directory name a shell would trip over: the runner must not need one.
    dir = hxtest::MakeScratchDirectory("hxqgs plots $(false) 'x'");
  }
  void TearDown() override {
    if (!dir.empty()) {
      fs::remove_all(dir);
    }
  }
  fs::path dir;
};

TEST_F(PlotRunnerTest, MissingScriptIsReportedWithoutStartingAnything) {
  const PlotRunner::Result r = PlotRunner::Run("", "h.yoda", dir.string());
  EXPECT_FALSE(r.ran);
  EXPECT_NE(r.error.find("not found"), std::string::npos);
}

TEST_F(PlotRunnerTest, InputWithoutTheRunsHistogramsFailsCleanly) {
  const fs::path yoda = dir / "histograms.yoda";
  {
    std::ofstream out(yoda);
    YodaWriter::Write(out, {}, 10.0);
  }
  const PlotRunner::Result r =
      PlotRunner::Run(PlotRunner::FindScript(), yoda.string(), dir.string());
  EXPECT_TRUE(r.ran);
  EXPECT_NE(r.exitStatus, 0);
  EXPECT_FALSE(r.error.empty());
  EXPECT_TRUE(r.plots.empty());
  for (const auto& e : fs::directory_iterator(dir)) {
    EXPECT_NE(e.path().extension(), ".png") << e.path(); // no half-written plot
  }
}

TEST_F(PlotRunnerTest, ScriptMergesRunsByAddingTheirRawSums) {
  // The script reads what the driver writes and writes the same layout back.
  Histogram1D a = Histogram1D::Uniform("/hxqgs/x", "x", 2, 0.0, 2.0);
  Histogram1D b = a;
  a.Fill(0.5);
  a.Fill(3.0, 2.0);
  b.Fill(0.25, 0.5);
  b.Fill(1.5);
  Histogram1D sum = a;
  sum += b;
  std::ofstream(dir / "a.yoda") << [&] {
    std::ostringstream s;
    YodaWriter::Write(s, {&a}, 3.0, "run");
    return s.str();
  }();
  std::ofstream(dir / "b.yoda") << [&] {
    std::ostringstream s;
    YodaWriter::Write(s, {&b}, 4.0, "run");
    return s.str();
  }();
  std::ostringstream expected;
  YodaWriter::Write(expected, {&sum}, 7.0, "run");

  // Only /hxqgs/x is there, so plotting fails after the merged file is written.
  const fs::path merged = dir / "merged.yoda";
  const PlotRunner::Result r = PlotRunner::Run(
      PlotRunner::FindScript(), {(dir / "a.yoda").string(), (dir / "b.yoda").string(), "--merged",
                                 merged.string(), "--output-dir", dir.string()});
  EXPECT_TRUE(r.ran);
  std::ifstream in(merged);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), expected.str());
}

} // namespace

} // namespace hxqgs
