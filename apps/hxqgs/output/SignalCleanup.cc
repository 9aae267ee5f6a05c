// The table of files and of the child process to clean up from a signal handler.
#include "output/SignalCleanup.hh"

#include <atomic>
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
};

// Static because the handler has no other way to reach them; touched only through the class.
Slot slots[SignalCleanup::Capacity];
volatile std::sig_atomic_t child = 0;

} // namespace

int SignalCleanup::Add(int directory, const char* name) {
  const std::size_t length = std::strlen(name);
  if (length > NAME_MAX) {
    throw std::runtime_error(std::string("file name too long: ") + name);
  }
  for (int i = 0; i < Capacity; ++i) {
    if (slots[i].used == 0) {
      slots[i].directory = directory;
      std::memcpy(slots[i].name, name, length + 1);
      // The handler must see the name complete before the slot counts as used.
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
