// Raw-sum histograms: binning, under- and overflow, moments and exact addition.
#include "analysis/Histogram1D.hh"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace hxqgs {

namespace {

// Bins are half-open: a value equal to an edge belongs to the bin above it, so 1.0 lands in bin 1
// and 4.0, the last edge, already counts as overflow. Even -1e-300 is below the first edge, and an
// infinite value is an ordinary out-of-range fill.
TEST(Histogram1D, ValuesGoToTheBinWhoseLowEdgeTheyReach) {
  Histogram1D h("/h", "t", {0.0, 1.0, 2.0, 4.0});
  const struct {
    double x;
    int bin; // -1 underflow, 3 overflow
  } cases[] = {{-1e-300, -1}, {0.0, 0}, {0.999, 0}, {1.0, 1},
               {3.999, 2},    {4.0, 3}, {1e300, 3}, {-std::numeric_limits<double>::infinity(), -1}};
  for (const auto& c : cases) {
    // A fresh copy per case keeps one fill in each histogram, so a total of one entry shows that
    // the value was not also counted elsewhere.
    Histogram1D one = h;
    one.Fill(c.x, 2.0);
    const Histogram1D::Bin& got = c.bin < 0   ? one.GetUnderflow()
                                  : c.bin > 2 ? one.GetOverflow()
                                              : one.GetBin(static_cast<std::size_t>(c.bin));
    EXPECT_EQ(got.sumW, 2.0) << c.x;
    // The weight of 2 separates the three sums: sumW takes 2, sumW2 its square 4, and entries
    // counts the fill as 1 whatever its weight.
    EXPECT_EQ(got.sumW2, 4.0) << c.x;
    EXPECT_EQ(got.entries, 1.0) << c.x;
    EXPECT_EQ(one.GetTotal().entries, 1.0) << c.x;
  }
}

// Equal bins find their bin from the spacing; the edges must still decide, as for any edges:
// every edge, the doubles next to it and points in between land where a search of the edges
// puts them, in the binnings of the driver's histograms.
TEST(Histogram1D, EqualBinsGiveTheBinsOfTheirEdges) {
  const Histogram1D equal[] = {
      Histogram1D::Uniform("/u", "t", 80, -18.0, 2.0),
      Histogram1D::Uniform("/y", "t", 134, -13.4, 13.4),
      Histogram1D::Uniform("/b", "t", 63, 0.0, 12.6),
      Histogram1D::Integers("/n", "t", 208),
      Histogram1D::Logarithmic("/m", "t", 53, 0.01, 200.0),
      Histogram1D::Logarithmic("/w", "t", 7, 1e-3, 3.3),
  };
  for (const Histogram1D& fast : equal) {
    const std::vector<double>& e = fast.GetEdges();
    std::vector<double> xs;
    for (std::size_t i = 0; i < e.size(); ++i) {
      xs.push_back(e[i]);
      // One double below an edge must still fall in the lower bin. Here a bin number computed from
      // the spacing can round to the wrong side, for instance with the width 0.2, which has no
      // exact binary form.
      xs.push_back(std::nextafter(e[i], -1e300));
      xs.push_back(std::nextafter(e[i], 1e300));
      if (i + 1 < e.size()) {
        for (double f : {0.1, 0.5, 0.999999}) {
          xs.push_back(e[i] + f * (e[i + 1] - e[i]));
        }
      }
    }
    Histogram1D got = fast;
    // The reference receives nothing but the list of edges, so it has no spacing to work from.
    Histogram1D searched("/s", "t", e);
    for (std::size_t k = 0; k < xs.size(); ++k) {
      // Each value has its own whole-number weight, so two values that trade bins change sumW even
      // where entries agree. Sums of such weights are exact in a double, which allows the
      // comparison with EXPECT_EQ.
      got.Fill(xs[k], 1.0 + static_cast<double>(k));
      searched.Fill(xs[k], 1.0 + static_cast<double>(k));
    }
    for (std::size_t i = 0; i < got.GetNumberOfBins(); ++i) {
      ASSERT_EQ(got.GetBin(i).sumW, searched.GetBin(i).sumW) << fast.GetPath() << " bin " << i;
      ASSERT_EQ(got.GetBin(i).entries, searched.GetBin(i).entries)
          << fast.GetPath() << " bin " << i;
    }
    EXPECT_EQ(got.GetUnderflow().sumW, searched.GetUnderflow().sumW) << fast.GetPath();
    EXPECT_EQ(got.GetOverflow().sumW, searched.GetOverflow().sumW) << fast.GetPath();
  }
}

TEST(Histogram1D, NaNIsCountedApartAndLeavesTheMomentsAlone) {
  Histogram1D h = Histogram1D::Uniform("/h", "t", 4, 0.0, 4.0);
  h.Fill(1.5);
  // A NaN added to the sums would turn the mean into NaN for good, hence the separate counter.
  h.Fill(std::nan(""));
  EXPECT_EQ(h.GetNaNFills(), 1);
  EXPECT_EQ(h.GetTotal().entries, 1.0);
  EXPECT_DOUBLE_EQ(h.GetMean(), 1.5);
}

TEST(Histogram1D, MeanAndStandardDeviationIncludeOutOfRangeValues) {
  Histogram1D h = Histogram1D::Integers("/n", "t", 2);
  for (double x : {0.0, 1.0, 2.0, 7.0}) {
    h.Fill(x);
  }
  EXPECT_EQ(h.GetOverflow().entries, 1.0);
  EXPECT_DOUBLE_EQ(h.GetMean(), 2.5);
  // The 7 lies in overflow but enters with its true value: the mean is 10 / 4 = 2.5 and the
  // squared deviations add up to 29. The divisor is the number of entries, 4, not 3.
  EXPECT_DOUBLE_EQ(h.GetStdDev(), std::sqrt((6.25 + 2.25 + 0.25 + 20.25) / 4.0));
  // Without entries the mean is NaN, not zero.
  EXPECT_TRUE(std::isnan(Histogram1D::Integers("/e", "t", 2).GetMean()));
}

TEST(Histogram1D, BinningHelpers) {
  const Histogram1D ints = Histogram1D::Integers("/n", "t", 3);
  // Integers up to 3 give four bins, each centred on its integer, 0 and 3 included.
  EXPECT_EQ(ints.GetEdges(), (std::vector<double>{-0.5, 0.5, 1.5, 2.5, 3.5}));
  const Histogram1D logs = Histogram1D::Logarithmic("/m", "t", 3, 0.01, 10.0);
  ASSERT_EQ(logs.GetNumberOfBins(), 3u);
  // The outer edges must be exactly the limits asked for; the inner ones, each 10 times the last,
  // may carry rounding.
  EXPECT_EQ(logs.GetEdges().front(), 0.01);
  EXPECT_EQ(logs.GetEdges().back(), 10.0);
  EXPECT_NEAR(logs.GetEdges()[1], 0.1, 1e-15);
  EXPECT_NEAR(logs.GetEdges()[2], 1.0, 1e-14);
}

TEST(Histogram1D, AddingHistogramsOfTwoRunsEqualsOneRunOverBoth) {
  Histogram1D a = Histogram1D::Uniform("/h", "t", 5, 0.0, 5.0);
  Histogram1D b = a;
  Histogram1D both = a;
  for (int i = 0; i < 20; ++i) {
    // The values run from -1.0 to 6.03, which puts three in underflow and three in overflow, so
    // the addition has to cover those too.
    const double x = 0.37 * i - 1.0;
    (i % 2 == 0 ? a : b).Fill(x, 1.0 + i);
    both.Fill(x, 1.0 + i);
  }
  a += b;
  for (std::size_t i = 0; i < both.GetNumberOfBins(); ++i) {
    EXPECT_EQ(a.GetBin(i).entries, both.GetBin(i).entries);
    EXPECT_DOUBLE_EQ(a.GetBin(i).sumW, both.GetBin(i).sumW);
    // The split run adds the same terms in another order, so the last digits may differ.
    EXPECT_DOUBLE_EQ(a.GetBin(i).sumWX2, both.GetBin(i).sumWX2);
  }
  EXPECT_EQ(a.GetUnderflow().entries, both.GetUnderflow().entries);
  EXPECT_EQ(a.GetOverflow().entries, both.GetOverflow().entries);
}

TEST(Histogram1D, RejectsBadEdgesAndMismatchedAddition) {
  EXPECT_THROW(Histogram1D("/h", "t", {1.0}), std::invalid_argument);
  EXPECT_THROW(Histogram1D("/h", "t", {0.0, 0.0}), std::invalid_argument);
  EXPECT_THROW(Histogram1D("/h", "t", {0.0, 2.0, 1.0}), std::invalid_argument);
  // Every ordered comparison with NaN is false, so a test for a next edge that is not larger could
  // miss it.
  EXPECT_THROW(Histogram1D("/h", "t", {0.0, std::nan("")}), std::invalid_argument);
  EXPECT_THROW(Histogram1D::Logarithmic("/h", "t", 3, 0.0, 1.0), std::invalid_argument);
  Histogram1D a = Histogram1D::Uniform("/h", "t", 2, 0.0, 1.0);
  // Both have two bins; the edges themselves have to agree, not just their number.
  EXPECT_THROW(a += Histogram1D::Uniform("/h", "t", 2, 0.0, 2.0), std::invalid_argument);
}

} // namespace

} // namespace hxqgs
