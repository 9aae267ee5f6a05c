// Runs the plot script on the histograms of a run with the system's python3, by fork/exec
// with an argument vector (paths are never given to a shell), and collects the names of the
// plots it wrote (one per line on its standard output).
#ifndef HxPlotRunner_hh
#define HxPlotRunner_hh

#include <string>
#include <vector>

class HxPlotRunner {
public:
  struct Result {
    bool ran = false;    // the interpreter was started
    int exitStatus = -1; // of the script; -1 when it did not end normally
    std::vector<std::string> plots;
    std::string error; // why it did not run or failed
  };

  // plot_hxqgs.py next to the running executable, else in the source tree; empty if neither.
  static std::string FindScript();
  // /usr/bin/python3 when present, else "python3" looked up in PATH.
  static std::string Interpreter();

  // python3 <script> <histograms> --output-dir <directory>
  static Result Run(const std::string& script, const std::string& histograms,
                    const std::string& directory);
  // python3 <script> <arguments...>
  static Result Run(const std::string& script, const std::vector<std::string>& arguments);
};

#endif
