// The table of files and of the child process to clean up from a signal handler.
#include "output/SignalCleanup.hh"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace hxqgs {

namespace {

struct Slot {
  volatile std::sig_atomic_t used = 0;
  int directory = -1;
  char name[NAME_MAX + 1] = {};
  char output[NAME_MAX + 1] = {}; // empty: not an output (the lock file)
};

// Static because the handler has no other way to reach them; touched only through the class.
Slot slots[SignalCleanup::Capacity];
volatile std::sig_atomic_t child = 0;
const char* volatile pending = nullptr;

void Copy(char (&to)[NAME_MAX + 1], const char* from) {
  const std::size_t length = from != nullptr ? std::strlen(from) : 0;
  if (length > NAME_MAX) {
    throw std::runtime_error(std::string("file name too long: ") + from);
  }
  std::memcpy(to, from != nullptr ? from : "", length);
  to[length] = '\0';
}

// write(2) of a whole string, as far as it goes: the handler has nothing better to do on error.
void Put(int fd, const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = ::write(fd, text, left);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) {
        continue;
      }
      return;
    }
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

} // namespace

int SignalCleanup::Add(int directory, const char* name, const char* output) {
  for (int i = 0; i < Capacity; ++i) {
    if (slots[i].used == 0) {
      slots[i].directory = directory;
      Copy(slots[i].name, name);
      Copy(slots[i].output, output);
      // The handler must see the names complete before the slot counts as used.
      std::atomic_signal_fence(std::memory_order_seq_cst);
      slots[i].used = 1;
      return i;
    }
  }
  throw std::runtime_error("too many temporary files at once");
}

void SignalCleanup::Remove(int slot) {
  if (slot >= 0 && slot < Capacity) {
    slots[slot].used = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
  }
}

void SignalCleanup::SetChild(pid_t pid) {
  child = static_cast<std::sig_atomic_t>(pid);
}

void SignalCleanup::SetPending(const char* what) {
  pending = what;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

void SignalCleanup::Report(int fd, const char* signalName) {
  const int savedErrno = errno;
  Put(fd, "hxqgs: a second ");
  Put(fd, signalName);
  Put(fd, ": ending at once; discarded ");
  const char* separator = "";
  if (pending != nullptr) {
    Put(fd, pending);
    separator = ", ";
  }
  bool unfinished = false;
  for (const Slot& s : slots) {
    if (s.used != 0 && s.output[0] != '\0') {
      Put(fd, separator);
      Put(fd, unfinished ? "" : "the unfinished ");
      Put(fd, s.output);
      separator = ", ";
      unfinished = true;
    }
  }
  Put(fd, *separator == '\0' ? "nothing\n" : "\n");
  errno = savedErrno;
}

void SignalCleanup::RunFromSignalHandler() {
  const int savedErrno = errno;
  for (Slot& s : slots) {
    if (s.used != 0) {
      ::unlinkat(s.directory, s.name, 0);
      s.used = 0;
    }
  }
  if (child > 0) {
    ::kill(static_cast<pid_t>(child), SIGTERM);
  }
  errno = savedErrno;
}

} // namespace hxqgs
