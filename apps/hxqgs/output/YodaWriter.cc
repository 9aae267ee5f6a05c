// YODA text output of raw-sum histograms.
#include "output/YodaWriter.hh"

#include "analysis/Histogram1D.hh"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace hxqgs {

// Gives the shortest text that reads back as the same double, independent of the locale: 0.1 is
// "0.1", with no trailing digits. The words for NaN and infinity serve the error message of
// WriteSums, which refuses to print such sums.
std::string YodaWriter::FormatNumber(double value) {
  if (std::isnan(value)) {
    return "nan";
  }
  if (std::isinf(value)) {
    return value > 0 ? "inf" : "-inf";
  }
  char buffer[64];
  // The shortest form of a double takes at most 24 characters, so the buffer suffices and the
  // error code need not be looked at. to_chars writes no terminating zero, hence the string is
  // built from the end pointer.
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return std::string(buffer, result.ptr);
}

namespace {

// The format has no infinities: a sum that is not finite is refused rather than printed.
void WriteSums(std::ostream& out, const Histogram1D::Bin& b, const std::string& path,
               const char* row) {
  // All five are checked before the first is printed, so a row is never cut in the middle. The
  // block's header is already in the stream by then, so after a throw the caller is left with an
  // unfinished block.
  for (double v : {b.sumW, b.sumW2, b.sumWX, b.sumWX2, b.entries}) {
    if (!std::isfinite(v)) {
      throw std::domain_error("histogram " + path + ": a sum of the " + row + " is not finite (" +
                              YodaWriter::FormatNumber(v) + "); not written");
    }
  }
  out << YodaWriter::FormatNumber(b.sumW) << '\t' << YodaWriter::FormatNumber(b.sumW2) << '\t'
      << YodaWriter::FormatNumber(b.sumWX) << '\t' << YodaWriter::FormatNumber(b.sumWX2) << '\t'
      << YodaWriter::FormatNumber(b.entries) << '\n';
}

} // namespace

void YodaWriter::WriteHistogram(std::ostream& out, const Histogram1D& h, const std::string& run) {
  // An empty run gives no annotation at all, not a "Run" line without a value.
  WriteHistogram(out, h, run.empty() ? Annotations{} : Annotations{{"Run", run}});
}

void YodaWriter::WriteHistogram(std::ostream& out, const Histogram1D& h,
                                const Annotations& annotations) {
  const Histogram1D::Bin total = h.GetTotal();
  // The sum over the bins alone, without underflow and overflow: bins of 2 and 3 with an overflow
  // of 1 give 5. The mean below comes from the total instead.
  double area = 0.0;
  for (std::size_t i = 0; i < h.GetNumberOfBins(); ++i) {
    area += h.GetBin(i).sumW;
  }
  // Zero for an empty histogram, or when the weights cancel, where the quotient would not be
  // finite.
  const double mean = total.sumW != 0.0 ? total.sumWX / total.sumW : 0.0;
  // Checked before the first line is written, so this failure leaves the stream untouched.
  if (!std::isfinite(area) || !std::isfinite(mean)) {
    throw std::domain_error("histogram " + h.GetPath() + ": its area or mean is not finite");
  }
  out << "BEGIN YODA_HISTO1D_V2 " << h.GetPath() << '\n';
  out << "Path: " << h.GetPath() << '\n';
  out << "Title: " << h.GetTitle() << '\n';
  out << "Type: Histo1D\n";
  for (const auto& [key, value] : annotations) {
    out << key << ": " << value << '\n';
  }
  if (!h.GetXLabel().empty()) {
    out << "XLabel: " << h.GetXLabel() << '\n';
  }
  if (!h.GetYLabel().empty()) {
    out << "YLabel: " << h.GetYLabel() << '\n';
  }
  if (h.GetUnrepresentableFills() > 0) {
    // Fills kept out of the x moments (or out of the sums): the sums hold all the rest.
    out << "UnrepresentableFills: " << h.GetUnrepresentableFills() << '\n';
  }
  out << "---\n";
  out << "# Mean: " << FormatNumber(mean) << '\n';
  out << "# Area: " << FormatNumber(area) << '\n';
  out << "# ID\t ID\t sumw\t sumw2\t sumwx\t sumwx2\t numEntries\n";
  out << "Total   \tTotal   \t";
  WriteSums(out, total, h.GetPath(), "total");
  out << "Underflow\tUnderflow\t";
  WriteSums(out, h.GetUnderflow(), h.GetPath(), "underflow");
  out << "Overflow\tOverflow\t";
  WriteSums(out, h.GetOverflow(), h.GetPath(), "overflow");
  out << "# xlow\t xhigh\t sumw\t sumw2\t sumwx\t sumwx2\t numEntries\n";
  // One more edge than bins, since each row prints both ends of its bin: 3 bins need 4 edges.
  const std::vector<double>& edges = h.GetEdges();
  for (std::size_t i = 0; i < h.GetNumberOfBins(); ++i) {
    out << FormatNumber(edges[i]) << '\t' << FormatNumber(edges[i + 1]) << '\t';
    WriteSums(out, h.GetBin(i), h.GetPath(), "bins");
  }
  // The empty line separates this object from the next in the same stream.
  out << "END YODA_HISTO1D_V2\n\n";
}

// Every event counts with weight 1, so the sum of weights, the sum of their squares and the number
// of entries are all the same: 500 events give 500 three times.
void YodaWriter::WriteEventCounter(std::ostream& out, double events,
                                   const Annotations& annotations) {
  if (!std::isfinite(events)) {
    throw std::domain_error("event counter: not finite");
  }
  out << "BEGIN YODA_COUNTER_V2 " << EventCounterPath << '\n';
  out << "Path: " << EventCounterPath << '\n';
  out << "Title: Events\n";
  out << "Type: Counter\n";
  for (const auto& [key, value] : annotations) {
    out << key << ": " << value << '\n';
  }
  out << "---\n";
  out << "# sumW\t sumW2\t numEntries\n";
  out << FormatNumber(events) << '\t' << FormatNumber(events) << '\t' << FormatNumber(events)
      << '\n';
  out << "END YODA_COUNTER_V2\n\n";
}

void YodaWriter::Write(std::ostream& out, const std::vector<const Histogram1D*>& histograms,
                       double events, const std::string& run) {
  // The counter comes first and, in this overload, does not receive the run; only the histograms
  // carry it.
  WriteEventCounter(out, events);
  // The pointers are dereferenced unchecked, so none may be null.
  for (const Histogram1D* h : histograms) {
    WriteHistogram(out, *h, run);
  }
}

// Here the counter and the histograms all get the same annotations.
void YodaWriter::Write(std::ostream& out, const std::vector<const Histogram1D*>& histograms,
                       double events, const Annotations& annotations) {
  WriteEventCounter(out, events, annotations);
  for (const Histogram1D* h : histograms) {
    WriteHistogram(out, *h, annotations);
  }
}

} // namespace hxqgs
