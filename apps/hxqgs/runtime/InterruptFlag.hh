// Interruption of the driver: while installed, the first SIGINT, SIGTERM or SIGHUP only raises
// a flag that the event loop and the plot runner read, so the run stops cleanly and writes
// what it has; a second one removes the temporary files and the lock (SignalCleanup), ends
// the plot script and then ends the process by that signal. SIGPIPE is ignored meanwhile, so
// that a reader of a FIFO output going away is a write error rather than an abrupt end.
#ifndef hxqgs_InterruptFlag_hh
#define hxqgs_InterruptFlag_hh

#include "output/StopRequest.hh"

#include <csignal>

namespace hxqgs {

class InterruptFlag final : public StopRequest {
public:
  // Installs the handlers and clears the flag; the destructor restores the previous ones.
  InterruptFlag();
  ~InterruptFlag();
  InterruptFlag(const InterruptFlag&) = delete;
  InterruptFlag& operator=(const InterruptFlag&) = delete;

  bool IsRaised() const override { return raised != 0; }
  // The signal that raised the flag, 0 when none.
  static int Signal() { return raised; }
  // Name of a handled signal ("SIGINT"), "signal" for others.
  static const char* SignalName(int signo);

private:
  static void Handle(int);
  static constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP};
  // Written by the signal handler, hence a static of this type.
  static volatile std::sig_atomic_t raised;
  struct sigaction previous[3];
  struct sigaction previousPipe;
};

} // namespace hxqgs

#endif
