// What must not outlive the process when a signal ends it at once: the temporary files being
// written (and the output directory's lock file) and the plot script started for the run. The
// outputs register them here; the driver's signal handler (InterruptFlag) removes them. A
// signal handler can reach only static storage and async-signal-safe calls, hence a fixed
// table of directory descriptors and names, removed with unlinkat() from the handler.
#ifndef hxqgs_SignalCleanup_hh
#define hxqgs_SignalCleanup_hh

#include <sys/types.h>

namespace hxqgs {

class SignalCleanup {
public:
  static constexpr int Capacity = 16;

  // Registers the file `name` in the directory open as `directory` (which must stay open until
  // Remove); returns the slot. Throws std::runtime_error when the table is full or the name is
  // too long.
  static int Add(int directory, const char* name);
  // Forgets a slot (a negative slot is ignored).
  static void Remove(int slot);
  // The child to end with SIGTERM (0: none).
  static void SetChild(pid_t pid);
  // Async-signal-safe: unlinks every registered file and sends SIGTERM to the child.
  static void RunFromSignalHandler();
};

} // namespace hxqgs

#endif
