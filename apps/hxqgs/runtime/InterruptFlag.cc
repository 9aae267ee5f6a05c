// SIGINT, SIGTERM and SIGHUP stop the run after the current event.
#include "runtime/InterruptFlag.hh"

#include "output/SignalCleanup.hh"

#include <unistd.h>

namespace hxqgs {

volatile std::sig_atomic_t InterruptFlag::raised = 0;
timespec InterruptFlag::firstRequest{};

namespace {

double SecondsSince(const timespec& then) {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec - then.tv_sec) +
         1e-9 * static_cast<double>(now.tv_nsec - then.tv_nsec);
}

} // namespace

void InterruptFlag::Handle(int signo) {
  if (raised == 0) {
    ::clock_gettime(CLOCK_MONOTONIC, &firstRequest);
    raised = signo;
    return;
  }
  if (SecondsSince(firstRequest) < RepeatWindow) {
    return; // a copy of the request under way
  }
  EndAtOnce(signo);
}

// A second request: the user wants out now, but without leaving hidden files behind.
void InterruptFlag::EndAtOnce(int signo) {
  SignalCleanup::Report(STDERR_FILENO, SignalName(signo));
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
  ::_exit(128 + signo); // not reached: the default action of these signals ends the process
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
  // One handler at a time: the first request's time is written and read by the handler alone.
  sigemptyset(&action.sa_mask);
  for (int signo : Signals) {
    sigaddset(&action.sa_mask, signo);
  }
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
