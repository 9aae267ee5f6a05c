// The hxqgs program: options, the event loop (EventLoop: progress, signals, worker
// processes; MpiRanks: MPI ranks), and the outputs (summary.json, histograms.yoda, HepMC3
// file, plots), each written to a temporary file and renamed when complete, in an output
// directory locked for the run.
#ifndef hxqgs_Driver_hh
#define hxqgs_Driver_hh

#include "options/ExitCode.hh"
#include "output/OutputPaths.hh"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace hxqgs {

class Driver {
public:
  static constexpr int Success = ExitCode::Success;
  static constexpr int BadInput = ExitCode::BadInput;
  static constexpr int ModelFailure = ExitCode::ModelFailure;
  static constexpr int InternalError = ExitCode::InternalError;
  static constexpr int Interrupted = ExitCode::Interrupted; // after SIGINT; 128 + signo
  static constexpr int StandardOutputFailure = ExitCode::StandardOutputFailure;

  static constexpr const char* SummaryFile = OutputPaths::SummaryFile;
  static constexpr const char* HistogramFile = OutputPaths::HistogramFile;

  Driver(std::ostream& out, std::ostream& err, bool errIsTerminal);

  // Called after every event with the number done (for tests of the interrupt path).
  void SetEventObserver(std::function<void(std::uint64_t)> observer) {
    eventObserver = std::move(observer);
  }

  // The plot script to run instead of the installed one (for tests of the plot stage).
  void SetPlotScript(std::string script) { plotScript = std::move(script); }

  // Called in every event where the model runs (for tests of the model's and of internal
  // errors; CollisionGenerator::SetModelHook).
  void SetModelHook(std::function<void(std::uint64_t)> hook) { modelHook = std::move(hook); }

  // The exit status; StandardOutputFailure, when all else went well, if `out` could not be
  // written.
  int Run(int argc, const char* const* argv);

private:
  int RunOnce(int argc, const char* const* argv);

  struct Session; // the state the phases of one run share

  std::ostream& out;
  std::ostream& err;
  bool errIsTerminal;
  std::function<void(std::uint64_t)> eventObserver;
  std::function<void(std::uint64_t)> modelHook;
  std::string plotScript;
  mutable int standardOutputError = 0; // errno of the write of the table that failed
};

} // namespace hxqgs

#endif
