// The summary of a run: a JSON document (summary.json) and the same content as a readable
// table. Every key is documented in docs/driver.md.
#ifndef hxqgs_RunSummary_hh
#define hxqgs_RunSummary_hh

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <vector>

namespace hxqgs {

class RunConfiguration;
class RunStatistics;

class RunSummary {
public:
  struct Run {
    bool complete = true;               // false when the events or an output fell short
    std::string interruptedBy;          // the signal's name, empty if none
    std::string stoppedBy;              // why the events stopped short, empty if they did not
    int stoppedRank = -1;               // the MPI rank that stopped first, -1 if none
    double seconds = 0.0;               // wall time of the event loop
    double inelasticCrossSection = 0.0; // hN of the pomeron model, mm^2; NaN if not given
    std::string histograms;             // file names as written, empty when not
    std::string hepmc;
    std::string hepmcInDirectory; // its name in the output directory when it lies there
    std::vector<std::string> plots;
    bool plotsComplete = true; // every plot was drawn (when plots were asked for)
    std::vector<std::string> warnings;
  };

  static nlohmann::json ToJson(const RunConfiguration& c, const RunStatistics& s, const Run& run);
  // 16 hexadecimal digits that name the run in its summary and its histograms: a hash (64-bit
  // FNV-1a) of what decides their contents (the version, the collision, the balance, the seed,
  // the events asked for and done), so that the two are known to belong together; the same for
  // the same events whatever the number of jobs or ranks, and for nothing else.
  static std::string RunId(const RunConfiguration& c, const RunStatistics& s);
  static void PrintTable(std::ostream& out, const nlohmann::json& summary);
};

} // namespace hxqgs

#endif
