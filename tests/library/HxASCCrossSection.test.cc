// Tests of one hadron-nucleon annihilation channel: pair matching and the power-law form.
#include "HxASCCrossSection.hh"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(HxASCCrossSectionTest, InChargeOfThePairInEitherOrderWithSigns) {
  const HxASCCrossSection channel(211, 2212, 13.7, 27.8, 0.45, 0.079);
  struct Case {
    int a;
    int b;
    bool inCharge;
  };
  const Case cases[] = {
      {211, 2212, true}, {2212, 211, true},   {-211, 2212, false}, {211, -2212, false},
      {211, 211, false}, {2212, 2212, false}, {211, 2112, false},  {0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
    EXPECT_EQ(channel.InCharge(c.a, c.b), c.inCharge);
  }
}

TEST(HxASCCrossSectionTest, GetXsecIsARisingPlusAFallingPower) {
  // Constructor order A, B, eta, epsilon: a swap of the exponents changes every value but x=1.
  const HxASCCrossSection channel(211, 2212, 13.7, 27.8, 0.45, 0.079);
  struct Case {
    double x;
    double xsec; // 13.7 x^0.079 + 27.8 x^-0.45, computed independently
  };
  const Case cases[] = {{1., 41.5}, {100., 23.211353166892867}, {1000., 24.885759506445464}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_NEAR(channel.GetXsec(c.x), c.xsec, 1e-12 * c.xsec);
  }
  // No guard on x: the power function's own results.
  EXPECT_TRUE(std::isinf(channel.GetXsec(0.)));
  EXPECT_TRUE(std::isnan(channel.GetXsec(-1.)));
}

} // namespace
