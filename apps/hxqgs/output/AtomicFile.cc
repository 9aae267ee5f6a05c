// Write-then-rename output files, created safely relative to their directory.
#include "output/AtomicFile.hh"

#include "output/SignalCleanup.hh"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hxqgs {

namespace {

// Tied to MaximumTemporaryName: a dot, 64 bytes of name, ".tmp-" and these ten make 1 + 64 + 5 +
// 10 = 80.
constexpr int RandomLength = 10;
// Names tried for the temporary file before giving up.
constexpr int TemporaryNameAttempts = 100;

std::string RandomSuffix() {
  static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[RandomLength];
  std::size_t got = 0;
  // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop goes
  // on until the array is full.
  while (got < sizeof(bytes)) {
    const ssize_t n = ::getrandom(bytes + got, sizeof(bytes) - got, 0);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw std::runtime_error(std::string("getrandom: ") + std::strerror(errno));
    }
    got += static_cast<std::size_t>(n);
  }
  std::string s;
  for (unsigned char b : bytes) {
    // sizeof counts the terminating NUL, which must not be picked; the index runs from 0 to 61.
    s += alphabet[b % (sizeof(alphabet) - 1)];
  }
  return s;
}

std::string Quote(const std::string& s) {
  return "'" + s + "'";
}

} // namespace

std::string AtomicFile::TemporaryName(const std::string& name, const std::string& random) {
  return "." + name.substr(0, 64) + ".tmp-" + random;
}

bool AtomicFile::IsTemporaryName(const std::string& name) {
  const std::string mark = ".tmp-";
  const std::size_t random = RandomLength;
  if (name.size() < 1 + 1 + mark.size() + random || name.size() > 1 + 64 + mark.size() + random ||
      name[0] != '.' || name.compare(name.size() - random - mark.size(), mark.size(), mark) != 0) {
    return false;
  }
  return std::all_of(name.end() - static_cast<std::ptrdiff_t>(random), name.end(),
                     [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) != 0; });
}

std::string AtomicFile::CheckLength(const std::string& text) {
  const std::filesystem::path p(text);
  for (const auto& component : p) {
    if (component.native().size() > MaximumName) {
      return "a name in the path is longer than " + std::to_string(MaximumName) + " bytes";
    }
  }
  const std::size_t parent = p.parent_path().native().size();
  // The temporary name can be longer than the final one. With a parent of 4020 bytes and the file
  // name "x", the path has 4022 bytes but the bound is 4020 + 1 + 80 = 4101, so it is refused.
  const std::size_t longest =
      std::max(text.size(), parent + 1 + static_cast<std::size_t>(MaximumTemporaryName));
  if (longest > MaximumPath) {
    return "the path is longer than the " + std::to_string(MaximumPath) +
           " bytes the system takes (with its temporary file)";
  }
  return {};
}

AtomicFile::AtomicFile(const std::string& target, bool mayReplace)
    : path(target), replace(mayReplace) {
  const std::filesystem::path p(target);
  std::string parent = p.parent_path().string();
  if (parent.empty()) {
    parent = ".";
  }
  // Later calls work relative to this descriptor, so the temporary file and the final name stay in
  // the same directory even if its path is renamed meanwhile.
  directory = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) {
    Fail("cannot open the directory of", errno);
  }
  Open(p.filename().string());
}

AtomicFile::AtomicFile(int dir, const std::string& fileName, std::string displayPath,
                       bool mayReplace)
    : path(std::move(displayPath)), replace(mayReplace) {
  directory = ::fcntl(dir, F_DUPFD_CLOEXEC, 0);
  if (directory < 0) {
    Fail("cannot open the directory of", errno);
  }
  Open(fileName);
}

// Also called from the constructors, where a throw means the destructor will not run, so it has to
// release everything itself. Resetting the directory to -1 keeps the destructor from closing it
// again when Commit fails. The error comes as an argument because the cleanup calls may change
// errno.
void AtomicFile::Fail(const std::string& what, int error) {
  const std::string message = what + " " + Quote(path) + ": " + std::strerror(error);
  Discard();
  if (directory >= 0) {
    ::close(directory);
    directory = -1;
  }
  throw std::runtime_error(message);
}

void AtomicFile::Open(const std::string& fileName) {
  name = fileName;
  if (name.empty() || name == "." || name == ".." || name.size() > MaximumName) {
    Fail("not a file name:", EINVAL);
  }
  struct stat st {};
  // Follows links, so a link to a FIFO counts as a FIFO. A missing name or a dangling link makes
  // the call fail and leads to a temporary file, as a regular file does.
  if (::fstatat(directory, name.c_str(), &st, 0) == 0) {
    if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) {
      OpenInPlace();
    } else if (!S_ISREG(st.st_mode)) {
      Fail("not a regular file, a FIFO or a character device:", EINVAL);
    }
  }
  if (fd < 0) {
    CreateTemporary();
  }
  buffer = std::make_unique<FdStreamBuf>(fd);
  stream = std::make_unique<std::ostream>(buffer.get());
}

// Nothing to replace: the data go to the reader or the device as they come.
void AtomicFile::OpenInPlace() {
  // Without O_CREAT a name that has vanished is an error, not a new file. O_NOCTTY keeps a
  // terminal from becoming the controlling one. Opening a FIFO waits until it has a reader.
  fd = ::openat(directory, name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    Fail("cannot open", errno);
  }
  struct stat opened {};
  // The name may have come to mean something else since Open looked at it, so the opened
  // descriptor itself is checked.
  if (::fstat(fd, &opened) != 0 || !(S_ISFIFO(opened.st_mode) || S_ISCHR(opened.st_mode))) {
    Fail("changed while opening", EAGAIN);
  }
}

void AtomicFile::CreateTemporary() {
  // O_EXCL with O_NOFOLLOW: a file or link already at the name is never opened, so retry
  // with a new name; a clash of ten random letters means someone is guessing.
  for (int attempt = 0; attempt < TemporaryNameAttempts && fd < 0; ++attempt) {
    temporaryName = TemporaryName(name, RandomSuffix());
    fd = ::openat(directory, temporaryName.c_str(),
                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) {
      const int error = errno;
      temporaryName.clear();
      Fail("cannot create a temporary file for", error);
    }
  }
  if (fd < 0) {
    temporaryName.clear();
    Fail("cannot create a temporary file for", EEXIST);
  }
  // Held until the file has its name: a later run takes a temporary nobody holds for the
  // leftover of a killed run (OutputDirectory), and removes it.
  ::flock(fd, LOCK_EX | LOCK_NB);
  cleanupSlot = SignalCleanup::Add(directory, temporaryName.c_str(), name.c_str());
}

void AtomicFile::Discard() {
  if (stream) {
    stream->flush();
  }
  // Removed while still held, so that no other run sees it unheld.
  if (!temporaryName.empty() && !committed) {
    ::unlinkat(directory, temporaryName.c_str(), 0);
  }
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
  SignalCleanup::Remove(cleanupSlot);
  cleanupSlot = -1;
}

AtomicFile::~AtomicFile() {
  if (!committed) {
    Discard();
  }
  if (directory >= 0) {
    ::close(directory);
  }
}

void AtomicFile::Commit() {
  if (committed) {
    return;
  }
  if (const int error = FinishWriting(); error != 0) {
    Fail("cannot write", error);
  }
  if (!IsInPlace()) {
    CheckReplaceable();
    if (MoveToName() != 0) {
      Fail("cannot rename the temporary file to", errno);
    }
  }
  // Closed (and its lock let go) only once it has its name.
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0 && IsInPlace()) {
    Fail("cannot write", errno);
  }
  committed = true;
  SignalCleanup::Remove(cleanupSlot);
  cleanupSlot = -1;
}

int AtomicFile::FinishWriting() {
  stream->flush();
  int error = buffer->GetError();
  if (error == 0 && !stream->good()) {
    error = EIO;
  }
  // The data on disk before the name points at them, so that a crash leaves the old file or
  // the new one, never an empty one.
  if (error == 0 && !IsInPlace() && ::fsync(fd) != 0) {
    error = errno;
  }
  return error;
}

void AtomicFile::CheckReplaceable() {
  struct stat st {};
  // Looks at a link itself, not its target, since the rename replaces the link. A free name
  // passes.
  if (::fstatat(directory, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!replace) {
      Fail("not replaced: a file exists at", EEXIST);
    }
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
      Fail("not replaced: not a regular file:", EINVAL);
    }
  }
}

int AtomicFile::MoveToName() {
  if (replace) {
    return ::renameat(directory, temporaryName.c_str(), directory, name.c_str());
  }
  // Also when a file appeared at the name since CheckReplaceable.
  int rc = ::renameat2(directory, temporaryName.c_str(), directory, name.c_str(), RENAME_NOREPLACE);
  if (rc != 0 && errno == EINVAL) {
    // A file system without RENAME_NOREPLACE: a hard link is just as exclusive.
    rc = ::linkat(directory, temporaryName.c_str(), directory, name.c_str(), 0);
    // After the link the data have both names, so the temporary one is dropped. If the name is
    // taken, linkat fails with EEXIST and the temporary file is left to Discard.
    if (rc == 0) {
      ::unlinkat(directory, temporaryName.c_str(), 0);
    }
  }
  return rc;
}

} // namespace hxqgs
