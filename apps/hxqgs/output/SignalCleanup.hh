// What must not outlive the process when a signal ends it at once: the temporary files being
// written (and the output directory's lock file) and the plot script started for the run; and
// the line that tells the user what that end discarded. The outputs register them here; the
// driver's signal handler (InterruptFlag) removes them. A signal handler can reach only static
// storage and async-signal-safe calls, hence a fixed
// table of directory descriptors and names, removed with unlinkat() from the handler.
#ifndef hxqgs_SignalCleanup_hh
#define hxqgs_SignalCleanup_hh

#include <sys/types.h>

namespace hxqgs {

class SignalCleanup {
public:
  static constexpr int Capacity = 16;

  // Registers the file `name` in the directory open as `directory` (which must stay open until
  // Remove); returns the slot. output: the name the file is to get, named in the report of what
  // was discarded (null for the lock file). Throws std::runtime_error when the table is full or
  // a name is too long.
  static int Add(int directory, const char* name, const char* output = nullptr);
  // Forgets a slot (a negative slot is ignored).
  static void Remove(int slot);
  // The child to end with SIGTERM (0: none).
  static void SetChild(pid_t pid);
  // What an end at once would discard besides the unfinished files, such as "the events done
  // and the summary"; a string with static storage, or null when nothing.
  static void SetPending(const char* what);
  // Async-signal-safe: writes to fd one line "hxqgs: a second <signal>: ending at once;
  // discarded ..." naming what is pending and the unfinished outputs.
  static void Report(int fd, const char* signalName);
  // Async-signal-safe: unlinks every registered file and sends SIGTERM to the child.
  static void RunFromSignalHandler();
};

} // namespace hxqgs

#endif
