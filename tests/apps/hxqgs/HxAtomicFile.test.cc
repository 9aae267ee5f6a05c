// Output files appear complete or not at all.
#include "HxAtomicFile.hh"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

// Exercises HxAtomicFile on the real filesystem, in a fresh temporary directory for each test. The
// tests write through the stream or straight to the temporary path, then commit or let the object
// go out of scope, and read the target back. Counting directory entries reveals a temporary left
// beside the target.
class HxAtomicFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "hxqgs-atomic-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer, and pattern holds
    // the real name only after the call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }
  std::size_t Files() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {}));
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir;
};

TEST_F(HxAtomicFileTest, TargetAppearsOnlyOnCommit) {
  const fs::path target = dir / "summary.json";
  {
    HxAtomicFile f(target.string());
    f.Stream() << "{}\n";
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(fs::exists(f.GetTemporaryPath()));
    f.Commit();
    EXPECT_TRUE(f.IsCommitted());
  }
  EXPECT_EQ(Read(target), "{}\n");
  EXPECT_EQ(Files(), 1u);
}

TEST_F(HxAtomicFileTest, AbandonedFileLeavesTheOldTargetAndNoTemporary) {
  const fs::path target = dir / "histograms.yoda";
  std::ofstream(target) << "old";
  {
    HxAtomicFile f(target.string());
    f.Stream() << "half-writ";
  } // as when an exception unwinds the writer
  EXPECT_EQ(Read(target), "old");
  EXPECT_EQ(Files(), 1u);
}

TEST_F(HxAtomicFileTest, WriterThatOpensTheTemporaryPathItself) {
  const fs::path target = dir / "events.hepmc3";
  HxAtomicFile f(target.string(), false);
  // The unnamed stream is flushed and closed at the end of this statement, before Commit runs.
  std::ofstream(f.GetTemporaryPath()) << "E 0\n";
  f.Commit();
  EXPECT_EQ(Read(target), "E 0\n");
}

TEST_F(HxAtomicFileTest, UncreatableFileThrows) {
  // The parent directory does not exist, so the constructor itself has to throw.
  EXPECT_THROW(HxAtomicFile((dir / "missing" / "x").string()), std::runtime_error);
}

} // namespace
