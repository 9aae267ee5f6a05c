// The production sample's exponential and logarithm: within 1e-15 of libm's over their
// ranges, and their edges.
#include "HxFastMath.hh"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

TEST(HxFastMath, ExpIsWithin1e15OfLibm) {
  std::mt19937_64 engine(1);
  std::uniform_real_distribution<double> x(-708., 709.), small(-1., 1.);
  double worst = 0.;
  for (int i = 0; i < 200000; ++i) {
    for (const double v : {x(engine), small(engine)}) {
      worst = std::max(worst, std::abs(hxfast::Exp(v) / std::exp(v) - 1.));
    }
  }
  EXPECT_LT(worst, 1e-15);
  EXPECT_EQ(hxfast::Exp(0.), 1.);
}

TEST(HxFastMath, ExpEdges) {
  EXPECT_TRUE(std::isnan(hxfast::Exp(std::nan(""))));
  EXPECT_EQ(hxfast::Exp(-708.5), 0.);
  EXPECT_EQ(hxfast::Exp(-std::numeric_limits<double>::infinity()), 0.);
  EXPECT_EQ(hxfast::Exp(709.5), std::numeric_limits<double>::infinity());
  EXPECT_GT(hxfast::Exp(-708.), 0.);
  EXPECT_LT(hxfast::Exp(709.), std::numeric_limits<double>::infinity());
}

// Relative to ln x, also where ln x is small (x near 1, where the production sample's ratios
// of s lie) and over every binary exponent of the normal numbers.
TEST(HxFastMath, LogIsWithin1e15OfLibm) {
  std::mt19937_64 engine(2);
  std::uniform_real_distribution<double> nearOne(0.5, 2.), exponent(-1021., 1023.);
  double worst = 0.;
  for (int i = 0; i < 200000; ++i) {
    for (const double v : {nearOne(engine), std::exp2(exponent(engine))}) {
      const double exact = std::log(v);
      if (exact != 0.) {
        worst = std::max(worst, std::abs(hxfast::Log(v) / exact - 1.));
      }
    }
  }
  EXPECT_LT(worst, 1e-15);
  EXPECT_EQ(hxfast::Log(1.), 0.);
  EXPECT_EQ(hxfast::Log(0.5), std::log(0.5));
}

} // namespace
