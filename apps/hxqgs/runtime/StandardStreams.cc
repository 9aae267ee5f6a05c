// The closed standard descriptors taken by /dev/null.
#include "runtime/StandardStreams.hh"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace hxqgs {

void StandardStreams::OccupyClosed() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
      continue;
    }
    // The lowest free number, which is fd since those below it are open.
    const int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0 && null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
  }
}

} // namespace hxqgs
