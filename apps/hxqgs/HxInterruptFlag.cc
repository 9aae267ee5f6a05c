// SIGINT, SIGTERM and SIGHUP stop the run after the current event.
#include "HxInterruptFlag.hh"

#include "HxSignalCleanup.hh"

volatile std::sig_atomic_t HxInterruptFlag::raised = 0;

void HxInterruptFlag::Handle(int signo) {
  if (raised == 0) {
    raised = signo;
    return;
  }
  // A second signal: the user wants out now, but without leaving hidden files behind.
  HxSignalCleanup::RunFromSignalHandler();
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

const char* HxInterruptFlag::SignalName(int signo) {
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

HxInterruptFlag::HxInterruptFlag() {
  raised = 0;
  struct sigaction action {};
  action.sa_handler = &HxInterruptFlag::Handle;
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

HxInterruptFlag::~HxInterruptFlag() {
  for (int i = 0; i < 3; ++i) {
    sigaction(Signals[i], &previous[i], nullptr);
  }
  sigaction(SIGPIPE, &previousPipe, nullptr);
}
