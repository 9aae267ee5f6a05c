// SIGINT to stop after the current event.
#include "HxInterruptFlag.hh"

volatile std::sig_atomic_t HxInterruptFlag::raised = 0;

void HxInterruptFlag::Handle(int) {
  raised = 1;
}

HxInterruptFlag::HxInterruptFlag() {
  raised = 0;
  struct sigaction action {};
  action.sa_handler = &HxInterruptFlag::Handle;
  sigemptyset(&action.sa_mask);
  // A second Ctrl-C is not to be caught: the user wants out now.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, &previous);
}

HxInterruptFlag::~HxInterruptFlag() {
  sigaction(SIGINT, &previous, nullptr);
}
