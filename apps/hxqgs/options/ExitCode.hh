// Exit statuses of hxqgs, so that a script can tell bad input (nothing was done) from a failed
// output and from an interruption. In the first room of the driver, since the option parser
// gives one already; every later room and the Driver may include it.
#ifndef hxqgs_ExitCode_hh
#define hxqgs_ExitCode_hh

namespace hxqgs {

enum ExitCode : int {
  Success = 0,
  BadInput = 2,     // refused before anything was created or written
  ModelFailure = 3, // the run could not start or an output could not be written
  // An exception other than the model's own failure (a logic error, exhausted memory) ended the
  // events; the outputs hold those before it.
  InternalError = 4,
  // The run went well, but its standard output (the summary table, --help, --version) could
  // not be written: a full disk, a reader that went away, a closed descriptor.
  StandardOutputFailure = 5,
  // Ended early by a signal: 128 + its number, as a shell reports it (130 for Ctrl-C, 129 for
  // SIGHUP, 143 for SIGTERM); the outputs hold the events done.
  InterruptedBase = 128,
  Interrupted = 130,
};

} // namespace hxqgs

#endif
