// Ctrl-C handling of the driver: while installed, the first SIGINT only raises a flag that
// the event loop reads after each event, so the run stops cleanly and writes what it has;
// a second SIGINT ends the process at once (default action).
#ifndef HxInterruptFlag_hh
#define HxInterruptFlag_hh

#include <csignal>

class HxInterruptFlag {
public:
  // Installs the handler and clears the flag; the destructor restores the previous handler.
  HxInterruptFlag();
  ~HxInterruptFlag();
  HxInterruptFlag(const HxInterruptFlag&) = delete;
  HxInterruptFlag& operator=(const HxInterruptFlag&) = delete;

  bool IsRaised() const { return raised != 0; }

private:
  static void Handle(int);
  // Written by the signal handler, hence a static of this type.
  static volatile std::sig_atomic_t raised;
  struct sigaction previous;
};

#endif
