// Writes histograms and the event counter in the YODA text format (Histo1D and Counter
// blocks, version-2 layout) with raw sums, so that files of separate runs can be merged. The
// format has no infinities: a histogram with a sum that is not finite is refused
// (std::domain_error), and fills the histogram could not represent are named in the
// annotation UnrepresentableFills.
#ifndef hxqgs_YodaWriter_hh
#define hxqgs_YodaWriter_hh

#include <ostream>
#include <string>
#include <vector>

namespace hxqgs {

class Histogram1D;

class YodaWriter {
public:
  // Path of the event counter block.
  static constexpr const char* EventCounterPath = "/_EVTCOUNT";

  // Numbers are written in their shortest form that reads back to the same double.
  static std::string FormatNumber(double value);

  // run: a one-line description of the run, written as the annotation "Run" (none if empty).
  static void WriteHistogram(std::ostream& out, const Histogram1D& histogram,
                             const std::string& run = "");
  // Events counted with unit weights: sumW = sumW2 = entries = events.
  static void WriteEventCounter(std::ostream& out, double events);
  static void Write(std::ostream& out, const std::vector<const Histogram1D*>& histograms,
                    double events, const std::string& run = "");
};

} // namespace hxqgs

#endif
