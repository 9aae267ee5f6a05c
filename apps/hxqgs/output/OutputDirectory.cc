// Creation and locking of the output directory.
#include "output/OutputDirectory.hh"

#include "output/AtomicFile.hh"
#include "output/SignalCleanup.hh"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hxqgs {

namespace fs = std::filesystem;

namespace {

std::string Quote(const std::string& s) {
  return "'" + s + "'";
}

// The PID written in a lock file, or "" when unreadable.
std::string ReadPid(int fd) {
  char buffer[32] = {};
  const ssize_t n = ::pread(fd, buffer, sizeof(buffer) - 1, 0);
  std::string s(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) {
    s.pop_back();
  }
  return s.find_first_not_of("0123456789") == std::string::npos ? s : std::string();
}

// Why the file open as fd cannot be the driver's lock file (a hard link to someone's file, a
// FIFO, a directory), empty when it can: writing the PID into it would destroy what it is.
std::string NotALockFile(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    return std::strerror(errno);
  }
  if (!S_ISREG(st.st_mode)) {
    return "it is not a regular file";
  }
  if (st.st_nlink > 1) {
    return "it is one of " + std::to_string(st.st_nlink) + " hard links to a file";
  }
  return {};
}

// Whether what a lock file holds is the driver's own: nothing, or a PID line.
bool HoldsOwnContent(int fd) {
  char buffer[OutputDirectory::MaximumLockSize + 1] = {};
  const ssize_t n = ::pread(fd, buffer, sizeof(buffer), 0);
  if (n < 0 || static_cast<std::size_t>(n) > OutputDirectory::MaximumLockSize) {
    return false;
  }
  const std::string s(buffer, static_cast<std::size_t>(n));
  const std::size_t digits = s.find_first_not_of("0123456789");
  return s.empty() || (digits > 0 && digits != std::string::npos && s.substr(digits) == "\n");
}

} // namespace

OutputDirectory::OutputDirectory(std::string p) : path(std::move(p)) {}

OutputDirectory::~OutputDirectory() {
  Release();
  if (directory >= 0) {
    ::close(directory);
  }
}

OutputDirectory::Status OutputDirectory::Acquire() {
  if (!Create()) {
    return Status::Failed;
  }
  directory = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) {
    return Refuse(Status::Failed,
                  "--output: cannot open " + Quote(path) + ": " + std::strerror(errno));
  }
  const Status status = Lock();
  if (status != Status::Held) {
    return status;
  }
  // Stale contents of a run that was killed are overwritten.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(lock, 0) != 0 || ::pwrite(lock, pid.data(), pid.size(), 0) < 0) {
    // The PID only improves the message of a refused run; the lock holds without it.
  }
  cleanupSlot = SignalCleanup::Add(directory, LockFile);
  RemoveLeftovers();
  return Status::Held;
}

namespace {

// The file `name` opened and locked when it is a temporary of a killed run, else -1.
int OpenLeftover(int directory, const std::string& name, struct stat& st) {
  if (!AtomicFile::IsTemporaryName(name)) {
    return -1;
  }
  const int fd =
      ::openat(directory, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    return -1;
  }
  // Only a plain file of this user with no other name, which nobody writes any more.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 ||
      st.st_uid != ::geteuid() || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

} // namespace

std::vector<std::string> OutputDirectory::ListNames(int directory) {
  std::vector<std::string> names;
  const int fd = ::fcntl(directory, F_DUPFD_CLOEXEC, 0);
  DIR* d = fd >= 0 ? ::fdopendir(fd) : nullptr;
  if (d == nullptr) {
    if (fd >= 0) {
      ::close(fd);
    }
    return names;
  }
  // The copy shares its position with the directory's descriptor: from the start again.
  ::rewinddir(d);
  for (const dirent* e; (e = ::readdir(d)) != nullptr;) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") {
      names.push_back(name);
    }
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

bool OutputDirectory::IsLeftover(int directory, const std::string& name) {
  struct stat st {};
  const int fd = OpenLeftover(directory, name, st);
  if (fd < 0) {
    return false;
  }
  ::close(fd);
  return true;
}

// Under the lock no run of ours writes here: a temporary nobody holds was a killed run's.
void OutputDirectory::RemoveLeftovers() {
  for (const std::string& name : ListNames(directory)) {
    struct stat st {};
    const int fd = OpenLeftover(directory, name, st);
    if (fd < 0) {
      continue;
    }
    struct stat named {};
    // Removed while held, and only if the name still is the file that was locked.
    if (::fstatat(directory, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == st.st_dev && named.st_ino == st.st_ino &&
        ::unlinkat(directory, name.c_str(), 0) == 0) {
      removed.push_back({name, static_cast<std::uint64_t>(st.st_size)});
    }
    ::close(fd);
  }
}

// The directory and its missing parents, the topmost of which is remembered, to take back what
// was made if the lock is refused.
bool OutputDirectory::Create() {
  std::error_code ec;
  fs::path missing;
  for (fs::path p = fs::absolute(path, ec); !p.empty() && !fs::exists(fs::symlink_status(p, ec));
       p = p.parent_path()) {
    missing = p;
    if (p == p.parent_path()) {
      break;
    }
  }
  fs::create_directories(path, ec);
  if (ec) {
    message = "--output: cannot create " + Quote(path) + ": " + ec.message();
    return false;
  }
  created = missing.string();
  return true;
}

// A lock file unlinked by its holder between our open and our flock would leave us holding a
// lock on a file nobody else can see: try again until the locked file is the one in place.
OutputDirectory::Status OutputDirectory::Lock() {
  for (int attempt = 0; attempt < 100; ++attempt) {
    // O_NONBLOCK: a FIFO planted there must not hang the open; it is refused below.
    lock = ::openat(directory, LockFile,
                    O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (lock < 0) {
      return Refuse(Status::Failed, "--output: cannot create the lock file in " + Quote(path) +
                                        ": " + std::strerror(errno));
    }
    if (const std::string why = NotALockFile(lock); !why.empty()) {
      return RefuseForeign(why);
    }
    if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) {
        const std::string pid = ReadPid(lock);
        // Not created by us then: the other run made the directory.
        created.clear();
        return Refuse(Status::InUse, "--output: directory " + Quote(path) +
                                         " is in use by another run" +
                                         (pid.empty() ? std::string() : " (process " + pid + ")") +
                                         "; accepts a directory no other run is writing into");
      }
      return Refuse(Status::Failed,
                    "--output: cannot lock " + Quote(path) + ": " + std::strerror(errno));
    }
    struct stat held {};
    struct stat named {};
    if (::fstat(lock, &held) == 0 &&
        ::fstatat(directory, LockFile, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      // Held now, so no run of ours writes it: what it holds must be ours, or it is not ours.
      if (const std::string why = NotALockFile(lock); !why.empty()) {
        return RefuseForeign(why);
      }
      if (!HoldsOwnContent(lock)) {
        return RefuseForeign("it holds something else than a process number");
      }
      return Status::Held;
    }
    ::close(lock);
    lock = -1;
  }
  return Refuse(Status::Failed, "--output: cannot lock " + Quote(path));
}

OutputDirectory::Status OutputDirectory::RefuseForeign(const std::string& why) {
  // Someone else's file: the directory existed, and the file is left as it is.
  created.clear();
  return Refuse(Status::Failed, "--output: " + Quote(std::string(LockFile)) + " in " + Quote(path) +
                                    " is not a lock file of hxqgs (" + why +
                                    "); left untouched: accepts a directory without it");
}

// Gives up the attempt: nothing this object opened or made is left.
OutputDirectory::Status OutputDirectory::Refuse(Status status, const std::string& why) {
  message = why;
  if (lock >= 0) {
    ::close(lock);
    lock = -1;
  }
  if (directory >= 0) {
    ::close(directory);
    directory = -1;
  }
  RemoveCreated();
  return status;
}

void OutputDirectory::Release() {
  if (lock < 0) {
    return;
  }
  // Unlinked while still held, so no other run can lock the old file after we let go.
  ::unlinkat(directory, LockFile, 0);
  SignalCleanup::Remove(cleanupSlot);
  cleanupSlot = -1;
  ::close(lock);
  lock = -1;
}

void OutputDirectory::RemoveCreated() {
  if (created.empty()) {
    return;
  }
  // Only directories, and only empty ones: whatever someone else put there stays.
  std::error_code ec;
  const fs::path top(created);
  for (fs::path p = fs::absolute(path, ec); !p.empty(); p = p.parent_path()) {
    if (!fs::remove(p, ec) || p == top || p == p.parent_path()) {
      break;
    }
  }
  created.clear();
}

void OutputDirectory::Abandon() {
  Release();
  RemoveCreated();
}

} // namespace hxqgs
