// Interruption of the driver: while installed, a SIGINT, SIGTERM or SIGHUP only raises a flag
// that the event loop and the plot runner read, so the run stops cleanly and writes what it
// has. Copies of one request arriving within RepeatWindow of the first count as that request:
// timeout(1) and batch systems signal the process and then its group, and mpirun relays what it
// got to ranks that got the group's copy already. A request after that window is a deliberate
// second one: the handler says what it discards, removes the temporary files and the lock
// (SignalCleanup), ends the plot script and ends the process by that signal. SIGPIPE is ignored
// meanwhile, so that a reader of a FIFO output going away is a write error rather than an
// abrupt end.
#ifndef hxqgs_InterruptFlag_hh
#define hxqgs_InterruptFlag_hh

#include "output/StopRequest.hh"

#include <csignal>
#include <ctime>

namespace hxqgs {

class InterruptFlag final : public StopRequest {
public:
  // Seconds after the first stop request during which further ones are its copies.
  static constexpr double RepeatWindow = 1.0;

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
  [[noreturn]] static void EndAtOnce(int signo);
  static constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP};
  // Written by the signal handler, hence statics; the handlers block each other.
  static volatile std::sig_atomic_t raised;
  static timespec firstRequest;
  struct sigaction previous[3];
  struct sigaction previousPipe;
};

} // namespace hxqgs

#endif
