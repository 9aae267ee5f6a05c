// Runs the plot script on the histograms of a run with the system's python3, by posix_spawn
// with an argument vector (paths are never given to a shell), and collects the names of the
// plots it wrote (one per line on its standard output, as each is written). An interruption
// of the driver ends the script (SIGTERM) and waits for it.
#ifndef hxqgs_PlotRunner_hh
#define hxqgs_PlotRunner_hh

#include <string>
#include <vector>

namespace hxqgs {

class StopRequest;

class PlotRunner {
public:
  struct Result {
    bool ran = false;         // the interpreter was started
    bool interrupted = false; // ended early because the driver was interrupted
    int exitStatus = -1;      // of the script; -1 when it did not end normally
    std::vector<std::string> plots;
    std::string error; // why it did not run or failed, empty when every plot was written
  };

  // The files the script writes into its output directory.
  static const std::vector<std::string>& PlotNames();
  // plot_hxqgs.py next to the running executable, else in the source tree; empty if neither.
  static std::string FindScript();
  // /usr/bin/python3 when present, else "python3" looked up in PATH.
  static std::string Interpreter();

  // python3 <script> <histograms> --output-dir <directory>
  static Result Run(const std::string& script, const std::string& histograms,
                    const std::string& directory);
  // python3 <script> <arguments...>; a raised stop request (the interrupt flag) ends the script.
  static Result Run(const std::string& script, const std::vector<std::string>& arguments,
                    const StopRequest* interrupt = nullptr);
};

} // namespace hxqgs

#endif
