// Output files appear complete or not at all, through temporaries nobody can predict or
// redirect, and never replace what is not a file.
#include "output/AtomicFile.hh"

#include "ScratchDirectory.hh"
#include "output/SignalCleanup.hh"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace hxqgs {

namespace fs = std::filesystem;

namespace {

// Each test works in its own scratch directory, removed afterwards. Most tests finish by comparing
// the complete listing from Names with what should remain, so that a leftover temporary fails the
// test even though its name is random.
class AtomicFileTest : public ::testing::Test {
protected:
  void SetUp() override { dir = hxtest::MakeScratchDirectory("hxqgs-atomic"); }
  void TearDown() override { fs::remove_all(dir); }
  // The iterator skips only the . and .. entries, so hidden temporaries are listed too. It does
  // not descend into subdirectories.
  std::set<std::string> Names(const fs::path& d) const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(d)) {
      names.insert(e.path().filename().string());
    }
    return names;
  }
  // A file that cannot be opened reads as an empty string, so a comparison with nonempty text also
  // proves that the file exists.
  static std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir;
};

TEST_F(AtomicFileTest, TargetAppearsOnlyOnCommitFromAHiddenUnpredictableTemporary) {
  const fs::path target = dir / "summary.json";
  std::set<std::string> temporaries;
  // The first round commits to a free name, the second replaces the result of the first. Both must
  // pick different temporary names for the same target.
  for (int i = 0; i < 2; ++i) {
    AtomicFile f(target.string(), true);
    f.Stream() << "{}\n";
    // Absence can be asserted in the first round only, because in the second the target is already
    // there from the first commit.
    EXPECT_FALSE(fs::exists(target) && i == 0);
    const fs::path tmp = dir / f.GetTemporaryName();
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(tmp)));
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(f.GetTemporaryName().rfind(".summary.json.tmp-", 0), 0u);
    temporaries.insert(f.GetTemporaryName());
    f.Commit();
    EXPECT_TRUE(f.IsCommitted());
  }
  EXPECT_EQ(temporaries.size(), 2u); // not derived from the PID or anything else fixed
  EXPECT_EQ(Read(target), "{}\n");
  EXPECT_EQ(Names(dir), std::set<std::string>{"summary.json"});
}

TEST_F(AtomicFileTest, AbandonedFileLeavesTheOldTargetAndNoTemporary) {
  const fs::path target = dir / "histograms.yoda";
  std::ofstream(target) << "old";
  {
    // The block ends without Commit, so the destructor alone has to remove the temporary and leave
    // the old contents in place.
    AtomicFile f(target.string(), true);
    f.Stream() << "half-writ";
  } // as when an exception unwinds the writer
  EXPECT_EQ(Read(target), "old");
  EXPECT_EQ(Names(dir), std::set<std::string>{"histograms.yoda"});
}

TEST_F(AtomicFileTest, WhatIsAtTheNameDecidesReplacementAndLinksAreNeverFollowed) {
  const fs::path outside = dir / "outside";
  fs::create_directory(outside);
  const fs::path victim = outside / "victim";
  // The numeric values go into the labels and directory names: a link to a file with replacement
  // allowed runs in run21.
  enum Placed { Nothing, Regular, LinkToFile, DanglingLink };
  const struct {
    Placed placed;
    // Without replacement, anything at the name makes Commit throw, even a dangling link. With it,
    // the link itself is replaced and its destination stays as it was.
    bool replace;
    bool committed;
  } cases[] = {
      {Nothing, false, true},       {Nothing, true, true},      {Regular, false, false},
      {Regular, true, true},        {LinkToFile, false, false}, {LinkToFile, true, true},
      {DanglingLink, false, false}, {DanglingLink, true, true},
  };
  for (const auto& c : cases) {
    const std::string label =
        "placed " + std::to_string(c.placed) + " replace " + std::to_string(c.replace);
    const fs::path run = dir / ("run" + std::to_string(c.placed) + std::to_string(c.replace));
    fs::create_directory(run);
    // The victim is rewritten for every case, so damage done in one case cannot show up as a
    // failure of the next.
    std::ofstream(victim) << "victim";
    const fs::path target = run / "ev.hepmc3";
    if (c.placed == Regular) {
      std::ofstream(target) << "old";
    } else if (c.placed == LinkToFile) {
      fs::create_symlink(victim, target);
    } else if (c.placed == DanglingLink) {
      // Nothing ever creates this destination. Opening the target for writing through the link
      // would, which is what the later existence check detects.
      fs::create_symlink(outside / "nowhere", target);
    }
    {
      AtomicFile f(target.string(), c.replace);
      f.Stream() << "new";
      if (c.committed) {
        f.Commit();
      } else {
        // The refusal is expected from Commit, so construction and writing must succeed even when
        // the name is already taken.
        EXPECT_THROW(f.Commit(), std::runtime_error) << label;
      }
    }
    EXPECT_EQ(Read(victim), "victim") << label;
    EXPECT_FALSE(fs::exists(outside / "nowhere")) << label;
    if (c.committed) {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target))) << label;
      EXPECT_EQ(Read(target), "new") << label;
    } else {
      // fs::exists follows links and would report a dangling one as absent, so the entry itself is
      // inspected.
      EXPECT_NE(fs::symlink_status(target).type(), fs::file_type::not_found) << label;
    }
    EXPECT_EQ(Names(run), std::set<std::string>{"ev.hepmc3"}) << label;
  }
}

TEST_F(AtomicFileTest, FifoAndCharacterDeviceAreWrittenInPlaceAndKept) {
  const fs::path fifo = dir / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  // Opening a FIFO blocks until the other end is opened as well, so the reader needs its own
  // thread. It stops at end of file, which comes once the write end is closed.
  std::thread reader([&] {
    std::ifstream in(fifo);
    std::stringstream s;
    s << in.rdbuf();
    received = s.str();
  });
  {
    AtomicFile f(fifo.string(), false);
    EXPECT_TRUE(f.IsInPlace());
    f.Stream() << "E 0\n";
    f.Commit();
  }
  // The join must come before received is read: it waits for the reader to finish and makes its
  // write to the string visible here.
  reader.join();
  EXPECT_EQ(received, "E 0\n");
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(Names(dir), std::set<std::string>{"pipe"});

  {
    AtomicFile f("/dev/null", true);
    EXPECT_TRUE(f.IsInPlace());
    f.Stream() << "discarded";
    f.Commit();
  }
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(AtomicFileTest, FailedWriteKeepsItsReasonAndLeavesNothing) {
  if (!fs::is_character_file("/dev/full")) {
    GTEST_SKIP() << "no /dev/full";
  }
  AtomicFile f("/dev/full", true);
  // These 131072 bytes exceed usual stream buffers, so the write can fail during the insertion,
  // well before Commit. The system's reason must still reach the exception that Commit throws.
  f.Stream() << std::string(1 << 17, 'x');
  try {
    f.Commit();
    ADD_FAILURE() << "writing to /dev/full succeeded";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("No space left on device"), std::string::npos) << e.what();
  }
}

TEST_F(AtomicFileTest, DirectoriesSocketsAndMissingDirectoriesAreRefused) {
  fs::create_directory(dir / "sub");
  const fs::path socketPath = dir / "socket";
  // Binding creates the socket's directory entry, and closing the descriptor does not remove it,
  // so the final listing still expects it.
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", socketPath.c_str());
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  for (const fs::path& p : {dir / "sub", socketPath, dir / "missing" / "x"}) {
    // Here the constructor itself must throw. The listing afterwards shows that no temporary was
    // left and that the missing directory was not created.
    EXPECT_THROW(AtomicFile(p.string(), true), std::runtime_error) << p;
  }
  ::close(s);
  EXPECT_EQ(Names(dir), (std::set<std::string>{"socket", "sub"}));
}

TEST_F(AtomicFileTest, SignalCleanupRemovesTheTemporariesBeingWritten) {
  // Neither file is committed, so the two entries counted below are temporaries. Both objects are
  // still alive when the cleanup runs, and their destructors later find the files already gone.
  AtomicFile a((dir / "a").string(), false);
  AtomicFile b((dir / "b").string(), false);
  EXPECT_EQ(Names(dir).size(), 2u);
  SignalCleanup::RunFromSignalHandler(); // what a second Ctrl-C does before the process ends
  EXPECT_TRUE(Names(dir).empty());
}

// The names a later run may take for a killed run's leftovers: exactly those it makes.
TEST(AtomicFile, TemporaryNamesAreRecognisedAndNothingElse) {
  const std::string long255(255, 'n');
  for (const std::string& name : {std::string("summary.json"), std::string("x"), long255}) {
    EXPECT_TRUE(AtomicFile::IsTemporaryName(AtomicFile::TemporaryName(name, "aZ09bY18cX"))) << name;
  }
  // Each name misses the pattern in one way: a suffix of 5 or 11 characters instead of 10, no
  // leading dot, nothing between the dot and .tmp-, an underscore in the suffix, or no .tmp- part
  // at all.
  for (const char* other :
       {".summary.json.tmp-short", ".summary.json.tmp-0123456789x", "summary.json.tmp-0123456789",
        "..tmp-0123456789", ".summary.json.tmp-01234_6789", ".hxqgs.lock", ".bashrc"}) {
    EXPECT_FALSE(AtomicFile::IsTemporaryName(other)) << other;
  }
}

TEST(AtomicFile, LengthsCountTheTemporaryName) {
  const std::string name255(255, 'n');
  const std::string dir4000(4000, 'd');
  std::string deep; // 4050 bytes in names of 200
  while (deep.size() < 4050) {
    // The slash is counted in each piece. Twenty pieces of 201 bytes make 4020, and the last is a
    // slash with min(200, 4050 - 4020 - 1) = 29 letters, which ends at exactly 4050.
    deep += "/" + std::string(std::min<std::size_t>(200, 4050 - deep.size() - 1), 'd');
  }
  const struct {
    std::string path;
    bool fits;
  } cases[] = {
      {"out/summary.json", true},
      {name255, true},
      {"dir/" + std::string(256, 'n'), false},
      {"/" + std::string(200, 'd') + "/" + std::string(200, 'd') + "/x", true},
      {dir4000.substr(0, 255) + "/" + std::string(3700, 'x'), false}, // components too long
      {std::string(4090, '/') + "summary.json", false},
      // Fits, but its temporary name would not.
      {deep + "/x", false},
  };
  for (const auto& c : cases) {
    // CheckLength returns an empty string for a path that fits. A component of 255 bytes passes
    // and one of 256 does not, however short the whole path is.
    EXPECT_EQ(AtomicFile::CheckLength(c.path).empty(), c.fits) << c.path.size();
  }
  // The temporary name of the longest valid name still fits.
  EXPECT_LE(AtomicFile::TemporaryName(name255, "0123456789").size(),
            AtomicFile::MaximumTemporaryName);
}

} // namespace

} // namespace hxqgs
