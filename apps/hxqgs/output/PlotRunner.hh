// Runs the plot script on the histograms of a run with the system's python3, by posix_spawn
// with an argument vector (paths are never given to a shell), and collects the names of the
// plots it wrote (one per line on its standard output, as each is written). For a run, the
// script gets the output directory as an inherited descriptor and names relative to it, never
// a path, which could have come to name another directory since the run opened its own, and
// which a working directory beyond PATH_MAX would make unusable. An interruption of the driver
// ends the script (SIGTERM) and waits for it.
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

  // The files the script writes into its output directory (the last two at hadron level).
  static const std::vector<std::string>& PlotNames();
  // plot_hxqgs.py next to the running executable, else in the source tree; empty if neither.
  static std::string FindScript();
  // /usr/bin/python3 when present, else "python3" looked up in PATH.
  static std::string Interpreter();

  // The descriptor number the script gets the directory as.
  static constexpr int DirectoryDescriptor = 3;

  // python3 <script> <histograms> --output-dir <directory>
  static Result Run(const std::string& script, const std::string& histograms,
                    const std::string& directory);
  // The plots of the histograms named `histograms` in the directory open as `directory`,
  // written into it: python3 <script> --dir-fd 3 -- <histograms>.
  static Result RunInDirectory(const std::string& script, int directory,
                               const std::string& histograms, const StopRequest* interrupt);
  // python3 <script> <arguments...>; a raised stop request (the interrupt flag) ends the script.
  // directory: a descriptor the script gets as DirectoryDescriptor, -1 for none.
  static Result Run(const std::string& script, const std::vector<std::string>& arguments,
                    const StopRequest* interrupt = nullptr, int directory = -1);
};

} // namespace hxqgs

#endif
