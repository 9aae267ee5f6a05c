// The hxqgs program: options, the event loop (HxEventLoop: progress, signals, worker
// processes; HxRunPartition: MPI ranks), and the outputs (summary.json, histograms.yoda, HepMC3
// file, plots), each written to a temporary file and renamed when complete, in an output
// directory locked for the run.
#ifndef HxDriver_hh
#define HxDriver_hh

#include "HxExitCode.hh"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

class HxDriver {
public:
  static constexpr int Success = HxExitCode::Success;
  static constexpr int BadInput = HxExitCode::BadInput;
  static constexpr int ModelFailure = HxExitCode::ModelFailure;
  static constexpr int Interrupted = HxExitCode::Interrupted; // after SIGINT; 128 + signo

  static constexpr const char* SummaryFile = "summary.json";
  static constexpr const char* HistogramFile = "histograms.yoda";

  HxDriver(std::ostream& out, std::ostream& err, bool errIsTerminal);

  // Called after every event with the number done (for tests of the interrupt path).
  void SetEventObserver(std::function<void(std::uint64_t)> observer) {
    eventObserver = std::move(observer);
  }

  // The plot script to run instead of the installed one (for tests of the plot stage).
  void SetPlotScript(std::string script) { plotScript = std::move(script); }

  int Run(int argc, const char* const* argv);

private:
  struct Session; // the state the phases of one run share

  std::ostream& out;
  std::ostream& err;
  bool errIsTerminal;
  std::function<void(std::uint64_t)> eventObserver;
  std::string plotScript;
};

#endif
