// The hxqgs program: options, the event loop (HxEventLoop: progress, Ctrl-C, worker
// processes; HxRunPartition: MPI ranks), and the outputs (summary.json, histograms.yoda, HepMC3
// file, plots), each written to a temporary file and renamed when complete.
#ifndef HxDriver_hh
#define HxDriver_hh

#include <cstdint>
#include <functional>
#include <ostream>

class HxDriver {
public:
  static constexpr int Success = 0;
  static constexpr int BadInput = 2;
  static constexpr int ModelFailure = 3;  // the run could not start or an output failed
  static constexpr int Interrupted = 130; // outputs written for the events done

  static constexpr const char* SummaryFile = "summary.json";
  static constexpr const char* HistogramFile = "histograms.yoda";

  HxDriver(std::ostream& out, std::ostream& err, bool errIsTerminal);

  // Called after every event with the number done (for tests of the interrupt path).
  void SetEventObserver(std::function<void(std::uint64_t)> observer) {
    eventObserver = std::move(observer);
  }

  int Run(int argc, const char* const* argv);

private:
  std::ostream& out;
  std::ostream& err;
  bool errIsTerminal;
  std::function<void(std::uint64_t)> eventObserver;
};

#endif
