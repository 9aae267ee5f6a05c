// The output paths are checked on the file system before anything is created: here the HepMC3
// file of an MPI rank, which the end-to-end tests of the driver reach only under mpirun.
#include "output/OutputPaths.hh"

#include "ScratchDirectory.hh"
#include "options/RunConfiguration.hh"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace hxqgs {

namespace fs = std::filesystem;

namespace {

TEST(OutputPathsTest, ARankFileIsNotReplacedUnlessForced) {
  const fs::path dir = hxtest::MakeScratchDirectory("hxqgs-paths");
  std::ofstream(dir / "ev.hepmc3") << "keep";
  std::ofstream(dir / "ev.rank1.hepmc3") << "keep";
  RunConfiguration c;
  c.hepmcPath = (dir / "ev.hepmc3").string();
  const std::string existing = (dir / "ev.rank1.hepmc3").string();
  const struct {
    std::string rankPath;
    bool force;
    bool ok;
  } cases[] = {
      {existing, false, false},
      {existing, true, true},
      {(dir / "ev.rank2.hepmc3").string(), false, true},
      // One process: the file is the one the option names, checked with the other outputs.
      {c.hepmcPath, false, true},
  };
  for (const auto& k : cases) {
    c.force = k.force;
    const Check check = OutputPaths::CheckRankFile(c, k.rankPath);
    EXPECT_EQ(check.ok, k.ok) << k.rankPath << " force " << k.force;
    if (!k.ok) {
      EXPECT_EQ(check.message, "--hepmc: file '" + existing +
                                   "' exists; accepts a new file, or give --force to overwrite it");
    }
  }
  fs::remove_all(dir);
}

} // namespace

} // namespace hxqgs
