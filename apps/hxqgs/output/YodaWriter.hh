// Writes histograms and the event counter in the YODA text format (Histo1D and Counter
// blocks, version-2 layout) with raw sums, so that files of separate runs can be merged. The
// format has no infinities: a histogram with a sum that is not finite is refused
// (std::domain_error), and fills the histogram could not represent are named in the
// annotation UnrepresentableFills.
#ifndef hxqgs_YodaWriter_hh
#define hxqgs_YodaWriter_hh

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace hxqgs {

class Histogram1D;

class YodaWriter {
public:
  // Path of the event counter block.
  static constexpr const char* EventCounterPath = "/_EVTCOUNT";

  // Numbers are written in their shortest form that reads back to the same double.
  static std::string FormatNumber(double value);

  // Annotations written into every block after its Type, in order: ("Run", description), ...
  using Annotations = std::vector<std::pair<std::string, std::string>>;

  // run: a one-line description of the run, written as the annotation "Run" (none if empty).
  static void WriteHistogram(std::ostream& out, const Histogram1D& histogram,
                             const std::string& run = "");
  static void WriteHistogram(std::ostream& out, const Histogram1D& histogram,
                             const Annotations& annotations);
  // Events counted with unit weights: sumW = sumW2 = entries = events.
  static void WriteEventCounter(std::ostream& out, double events,
                                const Annotations& annotations = {});
  static void Write(std::ostream& out, const std::vector<const Histogram1D*>& histograms,
                    double events, const std::string& run = "");
  // The counter and the histograms, each with the annotations (those that name the run).
  static void Write(std::ostream& out, const std::vector<const Histogram1D*>& histograms,
                    double events, const Annotations& annotations);
};

} // namespace hxqgs

#endif
