// SIGINT, SIGTERM and SIGHUP stop the run after the current event.
#include "runtime/InterruptFlag.hh"

#include "output/SignalCleanup.hh"

namespace hxqgs {

volatile std::sig_atomic_t InterruptFlag::raised = 0;

void InterruptFlag::Handle(int signo) {
  if (raised == 0) {
    raised = signo;
    return;
  }
  // A second signal: the user wants out now, but without leaving hidden files behind.
  SignalCleanup::RunFromSignalHandler();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signo, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signo);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signo);
}

const char* InterruptFlag::SignalName(int signo) {
  switch (signo) {
  case SIGINT:
    return "SIGINT";
  case SIGTERM:
    return "SIGTERM";
  case SIGHUP:
    return "SIGHUP";
  default:
    return "signal";
  }
}

InterruptFlag::InterruptFlag() {
  raised = 0;
  struct sigaction action {};
  action.sa_handler = &InterruptFlag::Handle;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a blocking call (waiting for a FIFO's reader, say) returns EINTR instead.
  action.sa_flags = 0;
  for (int i = 0; i < 3; ++i) {
    sigaction(Signals[i], &action, &previous[i]);
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &previousPipe);
}

InterruptFlag::~InterruptFlag() {
  for (int i = 0; i < 3; ++i) {
    sigaction(Signals[i], &previous[i], nullptr);
  }
  sigaction(SIGPIPE, &previousPipe, nullptr);
}

} // namespace hxqgs
