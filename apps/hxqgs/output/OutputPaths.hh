// The paths a run writes: the names in its output directory and the HepMC3 file, with the
// checks made on the file system before anything is created (and again under the directory's
// lock): usable, not clashing with each other or with the run's own outputs, short enough,
// nothing replaced without --force. Refusals name the option, as the option parser's do.
#ifndef hxqgs_OutputPaths_hh
#define hxqgs_OutputPaths_hh

#include "options/Check.hh"

#include <string>
#include <vector>

namespace hxqgs {

class RunConfiguration;

class OutputPaths {
public:
  static constexpr const char* SummaryFile = "summary.json";
  static constexpr const char* HistogramFile = "histograms.yoda";

  // Every name a run writes into its output directory: summary, histograms, lock file, plots.
  static std::vector<std::string> Names();

  // The output directory and the HepMC3 file of the run.
  static Check CheckOutputs(const RunConfiguration& c);
  // The HepMC3 file of one MPI rank (rankPath), which must not replace a file unasked either.
  static Check CheckRankFile(const RunConfiguration& c, const std::string& rankPath);
};

} // namespace hxqgs

#endif
