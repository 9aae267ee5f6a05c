// The output directory's lock: taken over from a killed run, refused while held, and never
// written when the file at its name is not the driver's.
#include "output/OutputDirectory.hh"
#include "ScratchDirectory.hh"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace hxqgs {

namespace fs = std::filesystem;

namespace {

// Both tests plant something at the lock's name in a fresh subdirectory, call Acquire there, and
// then look at the status, the message and what is left on disk.
class OutputDirectoryTest : public ::testing::Test {
protected:
  void SetUp() override { dir = hxtest::MakeScratchDirectory("hxqgs-outdir"); }
  void TearDown() override { fs::remove_all(dir); }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir;
};

TEST_F(OutputDirectoryTest, AFileAtTheLockNameThatIsNotALockIsRefusedAndLeftUntouched) {
  const fs::path precious = dir / "precious";
  std::ofstream(precious) << "precious data\n";
  const struct {
    const char* what;
    // The callbacks return void, which the ASSERT in the FIFO case requires, since a fatal
    // assertion expands to a plain return.
    std::function<void(const fs::path& lock)> plant;
    const char* message;
  } cases[] = {
      {"hard link", [&](const fs::path& l) { fs::create_hard_link(precious, l); },
       "one of 2 hard links"},
      {"other contents", [](const fs::path& l) { std::ofstream(l) << "notes\n"; },
       "holds something else"},
      {"PID and more", [](const fs::path& l) { std::ofstream(l) << "123\nrest\n"; },
       "holds something else"},
      {"FIFO", [](const fs::path& l) { ASSERT_EQ(::mkfifo(l.c_str(), 0644), 0); },
       "not a regular file"},
      {"directory", [](const fs::path& l) { fs::create_directory(l); }, "cannot create"},
      {"symbolic link", [&](const fs::path& l) { fs::create_symlink(precious, l); },
       "cannot create"},
  };
  int i = 0;
  for (const auto& c : cases) {
    const fs::path run = dir / ("run" + std::to_string(i++));
    fs::create_directory(run);
    const fs::path lock = run / OutputDirectory::LockFile;
    c.plant(lock);
    // The type is taken without following links, so a symbolic link that was replaced by a regular
    // file would be noticed.
    const fs::file_status before = fs::symlink_status(lock);
    // Only regular files are read. Opening the FIFO for reading would block, as nobody writes to
    // it.
    const std::string contents = fs::is_regular_file(before) ? Read(lock) : "";
    OutputDirectory d(run.string());
    EXPECT_EQ(d.Acquire(), OutputDirectory::Status::Failed) << c.what;
    EXPECT_NE(d.GetMessage().find(c.message), std::string::npos)
        << c.what << ": " << d.GetMessage();
    // Release after a failed Acquire must not delete the file at the lock's name, because this
    // object never owned it.
    d.Release();
    EXPECT_EQ(fs::symlink_status(lock).type(), before.type()) << c.what;
    if (fs::is_regular_file(before)) {
      EXPECT_EQ(Read(lock), contents) << c.what;
    }
    // The hard link and the symbolic link both lead to this file, so writing a PID through either
    // would change it.
    EXPECT_EQ(Read(precious), "precious data\n") << c.what;
  }
}

TEST_F(OutputDirectoryTest, AnOwnLockNobodyHoldsIsTakenAndHeldOnesAreRefused) {
  // An empty lock and one holding only a PID both count as the driver's own. Their lengths, 0 and
  // 10, give the directories run0 and run10.
  for (const char* stale : {"", "999999999\n"}) {
    const fs::path run = dir / (std::string("run") + std::to_string(std::string(stale).size()));
    fs::create_directory(run);
    std::ofstream(run / OutputDirectory::LockFile) << stale;
    OutputDirectory d(run.string());
    ASSERT_EQ(d.Acquire(), OutputDirectory::Status::Held) << d.GetMessage();
    // The old contents must be gone entirely: the planted number is longer than usual PIDs, so
    // overwriting without truncating would leave some of its digits behind.
    EXPECT_EQ(Read(run / OutputDirectory::LockFile), std::to_string(::getpid()) + "\n");
    OutputDirectory second(run.string());
    // The second object lives in the same process, so the lock has to tell holders apart by more
    // than the PID, and the answer must be InUse rather than Failed.
    EXPECT_EQ(second.Acquire(), OutputDirectory::Status::InUse);
    d.Release();
    EXPECT_FALSE(fs::exists(run / OutputDirectory::LockFile));
  }
}

} // namespace

} // namespace hxqgs
