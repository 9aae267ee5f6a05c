// A standard descriptor closed at the start keeps its number from the files the run opens, and
// writes to it fail as on the closed one.
#include "runtime/StandardStreams.hh"

#include <gtest/gtest.h>

#include <cerrno>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hxqgs {

namespace {

TEST(StandardStreams, AClosedDescriptorIsTakenAndStillFailsWrites) {
  for (int closed : {STDOUT_FILENO, STDERR_FILENO}) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(closed);
      StandardStreams::OccupyClosed();
      const int next = ::open("/dev/null", O_WRONLY);
      const bool numberKept = next > STDERR_FILENO;
      const bool writeFails = ::write(closed, "x", 1) < 0 && errno == EBADF;
      ::_exit((numberKept ? 0 : 1) | (writeFails ? 0 : 2));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status) & 1, 0) << "a file opened later took descriptor " << closed;
    EXPECT_EQ(WEXITSTATUS(status) & 2, 0) << "a write to descriptor " << closed << " went through";
  }
}

} // namespace

} // namespace hxqgs
