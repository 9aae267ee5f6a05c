// YODA text blocks with raw sums, and numbers that read back exactly.
#include "output/YodaWriter.hh"

#include "../YodaFormat.hh"
#include "analysis/Histogram1D.hh"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace hxqgs {

namespace {

// The three fills land in the first bin, the second bin and the overflow. The first, x = 0.5 with
// weight 2, gives sumw 2, sumw2 4, sumwx 1 and sumwx2 0.5. The total row includes the overflow:
// sumw 2 + 1 + 1 = 4 and sumwx 1 + 2 + 5 = 8, hence the mean 8 / 4 = 2. The area leaves the
// overflow out and is not scaled by bin width: 2 + 1 = 3.
TEST(YodaWriter, HistogramBlockHoldsEveryRawSum) {
  Histogram1D h("/hxqgs/x", "An x", {0.0, 1.0, 3.0});
  h.SetAxisLabels("x [GeV]", "events");
  h.Fill(0.5, 2.0);
  h.Fill(2.0);
  h.Fill(5.0);
  std::ostringstream out;
  YodaWriter::WriteHistogram(out, h, "p + C-12");
  EXPECT_EQ(out.str(), "BEGIN YODA_HISTO1D_V2 /hxqgs/x\n"
                       "Path: /hxqgs/x\n"
                       "Title: An x\n"
                       "Type: Histo1D\n"
                       "Run: p + C-12\n"
                       "XLabel: x [GeV]\n"
                       "YLabel: events\n"
                       "---\n"
                       "# Mean: 2\n"
                       "# Area: 3\n"
                       "# ID\t ID\t sumw\t sumw2\t sumwx\t sumwx2\t numEntries\n"
                       "Total   \tTotal   \t4\t6\t8\t29.5\t3\n"
                       "Underflow\tUnderflow\t0\t0\t0\t0\t0\n"
                       "Overflow\tOverflow\t1\t1\t5\t25\t1\n"
                       "# xlow\t xhigh\t sumw\t sumw2\t sumwx\t sumwx2\t numEntries\n"
                       "0\t1\t2\t4\t1\t0.5\t1\n"
                       "1\t3\t1\t1\t2\t4\t1\n"
                       "END YODA_HISTO1D_V2\n\n");
}

TEST(YodaWriter, EventCounterComesFirst) {
  std::ostringstream out;
  // With no histograms the counter is still written. Its three columns are equal because each
  // event counts with weight one, and without a run label there is no Run line.
  YodaWriter::Write(out, {}, 250.0);
  EXPECT_EQ(out.str(), "BEGIN YODA_COUNTER_V2 /_EVTCOUNT\n"
                       "Path: /_EVTCOUNT\n"
                       "Title: Events\n"
                       "Type: Counter\n"
                       "---\n"
                       "# sumW\t sumW2\t numEntries\n"
                       "250\t250\t250\n"
                       "END YODA_COUNTER_V2\n\n");
}

TEST(YodaWriter, NumbersReadBackToTheSameDouble) {
  // The comparison is exact, not within a tolerance: 0.1 and 1/3 have no finite binary form, so a
  // text with too few digits would read back as a neighbouring double.
  for (double v : {0.1, 1.0 / 3.0, 6.02214076e23, -2.5e-300, 123456789.0, 0.0}) {
    const std::string text = YodaWriter::FormatNumber(v);
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
  }
  // NaN is unequal to itself, so its text is compared instead.
  EXPECT_EQ(YodaWriter::FormatNumber(std::nan("")), "nan");
}

} // namespace

namespace {

TEST(YodaWriter, ValuesTheFormatCannotHoldAreKeptOutAndCounted) {
  Histogram1D h = Histogram1D::Uniform("/hxqgs/balance", "log10 of a deviation", 4, -20.0, 0.0);
  const double inf = std::numeric_limits<double>::infinity();
  // log10 of an exact balance, a square that overflows, an infinite weight, a NaN.
  for (const auto& [x, w] : std::vector<std::pair<double, double>>{
           {-inf, 1.0}, {inf, 1.0}, {1e200, 1.0}, {-5.0, inf}, {std::nan(""), 1.0}, {-5.0, 1.0}}) {
    h.Fill(x, w);
  }
  // The first four fills are the unrepresentable ones; the NaN has its own count. Those with a
  // finite weight still count as entries outside the range: -inf in the underflow, inf and 1e200
  // (whose square would be 1e400) in the overflow.
  EXPECT_EQ(h.GetUnrepresentableFills(), 4);
  EXPECT_EQ(h.GetNaNFills(), 1);
  EXPECT_EQ(h.GetUnderflow().entries, 1.0); // the exact balance stays visible
  EXPECT_EQ(h.GetOverflow().entries, 2.0);
  std::ostringstream out;
  YodaWriter::Write(out, {&h}, 6.0, "p + C-12");
  EXPECT_EQ(hxtest::CheckYodaText(out.str()), "") << out.str();
  EXPECT_NE(out.str().find("UnrepresentableFills: 4\n"), std::string::npos);

  // Sums that are infinite nonetheless (added up past the largest double) are refused.
  Histogram1D big = Histogram1D::Uniform("/hxqgs/big", "big", 1, 0.0, 1.0);
  // Each weight is finite, but together they make 2e308, above the largest double of about
  // 1.8e308.
  big.Fill(0.5, 1e308);
  big.Fill(0.5, 1e308);
  std::ostringstream refused;
  EXPECT_THROW(YodaWriter::WriteHistogram(refused, big), std::domain_error);
}

TEST(YodaWriter, TheFormatCheckCatchesWhatAReaderWouldTripOver) {
  Histogram1D h = Histogram1D::Uniform("/x", "x", 2, 0.0, 2.0);
  h.Fill(0.5);
  std::ostringstream out;
  YodaWriter::Write(out, {&h}, 1.0);
  const std::string good = out.str();
  // The unedited text must pass first, or the rejections below would prove nothing about the
  // edits.
  ASSERT_EQ(hxtest::CheckYodaText(good), "");
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    // If the text to replace is absent, find gives npos and replace throws, so an edit that no
    // longer applies cannot pass unnoticed.
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // One defect each: an infinite sum, a missing end line, a path that differs from the BEGIN line,
  // a gap between the bins from 1 to 1.5, and a total of 2 where the bins add up to 1.
  for (const std::string& bad :
       {replaced("0\t1\t1\t1\t0.5", "0\t1\tinf\t1\t0.5"), replaced("END YODA_HISTO1D_V2", ""),
        replaced("Path: /x", "Path: /y"), replaced("1\t2\t0", "1.5\t2\t0"),
        replaced("Total   \tTotal   \t1", "Total   \tTotal   \t2")}) {
    EXPECT_NE(hxtest::CheckYodaText(bad), "") << bad;
  }
}

} // namespace

} // namespace hxqgs
