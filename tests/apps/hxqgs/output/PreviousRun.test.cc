// What a --force run takes away: the previous run's outputs, its summary first, and the HepMC3
// files its summary records in the directory; nothing else.
#include "output/PreviousRun.hh"

#include "ScratchDirectory.hh"
#include "output/PlotRunner.hh"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace hxqgs {

namespace fs = std::filesystem;

namespace {

TEST(PreviousRun, RecordedNamesStandForTheFileOrTheRankFiles) {
  const struct {
    std::string recorded;
    std::string name;
    bool matches;
  } cases[] = {
      {"ev.hepmc3", "ev.hepmc3", true},
      {"ev.hepmc3", "ev.rank0.hepmc3", false},
      {"ev.rank*.hepmc3", "ev.rank0.hepmc3", true},
      {"ev.rank*.hepmc3", "ev.rank17.hepmc3", true},
      {"ev.rank*.hepmc3", "ev.rank.hepmc3", false},
      {"ev.rank*.hepmc3", "ev.rankx.hepmc3", false},
      {"ev.rank*.hepmc3", "ev.hepmc3", false},
      {"ev.rank*.hepmc3", "other.rank0.hepmc3", false},
  };
  // The star in a recorded name stands for one or more digits: "ev.rank17.hepmc3" matches
  // "ev.rank*.hepmc3", while an empty rank or the letter x does not. A recorded name without a
  // star does not reach the rank files, so "ev.hepmc3" leaves "ev.rank0.hepmc3" alone.
  for (const auto& c : cases) {
    EXPECT_EQ(PreviousRun::Matches(c.recorded, c.name), c.matches) << c.recorded << " " << c.name;
  }
  // A name is returned only when hepmc_in_directory holds a plain file name. Values that lead out
  // of the directory, a summary with only the hepmc key, and text that is not JSON all give an
  // empty string, not an exception.
  for (const auto& [summary, recorded] : std::vector<std::pair<std::string, std::string>>{
           {R"({"outputs": {"hepmc_in_directory": "ev.hepmc3"}})", "ev.hepmc3"},
           {R"({"outputs": {"hepmc_in_directory": "a\\\\b.hepmc3"}})", "a\\b.hepmc3"},
           {R"({"outputs": {"hepmc_in_directory": "../x"}})", ""},
           {R"({"outputs": {"hepmc_in_directory": ".."}})", ""},
           {R"({"outputs": {"hepmc": "d/ev.hepmc3"}})", ""},
           {"not json", ""}}) {
    EXPECT_EQ(PreviousRun::RecordedHepMC(summary), recorded) << summary;
  }
}

TEST(PreviousRun, TheRunsOutputsGoTheSummaryFirstAndNothingElse) {
  const fs::path dir = hxtest::MakeScratchDirectory("hxqgs-previous");
  std::ofstream(dir / "summary.json")
      << R"({"outputs": {"hepmc_in_directory": "ev.rank*.hepmc3"}})";
  // Vectors are compared below, so the names are collected in the order Remove must report them:
  // summary, histograms, the plots as PlotNames lists them, then the rank files.
  std::vector<std::string> expected = {"summary.json", "histograms.yoda"};
  std::ofstream(dir / "histograms.yoda") << "BEGIN";
  for (const std::string& p : PlotRunner::PlotNames()) {
    if (p != "balance.png") {
      std::ofstream(dir / p) << "png";
      expected.push_back(p);
    }
  }
  fs::create_directory(dir / "balance.png"); // not a file of the run's
  for (const char* rank : {"ev.rank0.hepmc3", "ev.rank12.hepmc3"}) {
    std::ofstream(dir / rank) << "HepMC::Version 3.01.02\n";
    expected.push_back(rank);
  }
  std::ofstream(dir / "ev.rank1.hepmc3") << "my notes\n"; // not a HepMC3 file
  // The header alone is not enough either: x is no rank number. A HepMC3 file goes only if both
  // its name and its content fit, and this file and the one above each fail one of the two.
  std::ofstream(dir / "ev.rankx.hepmc3") << "HepMC::Version 3.01.02\n";
  std::ofstream(dir / "notes.txt") << "keep";

  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(PreviousRun::Remove(fd), expected);
  ::close(fd);
  // A set, because directory_iterator gives the entries in no particular order.
  std::set<std::string> left;
  for (const auto& e : fs::directory_iterator(dir)) {
    left.insert(e.path().filename().string());
  }
  EXPECT_EQ(left, (std::set<std::string>{"balance.png", "ev.rank1.hepmc3", "ev.rankx.hepmc3",
                                         "notes.txt"}));
  fs::remove_all(dir);
}

} // namespace

} // namespace hxqgs
