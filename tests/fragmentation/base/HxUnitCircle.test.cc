// The table-and-series cosine, sine and tangent against long-double libm: to rounding.
#include "detail/HxUnitCircle.hh"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

TEST(HxUnitCircle, CosineAndSineOfUniformAnglesToRounding) {
  const long double twoPi = 6.283185307179586476925286766559L;
  long double worst = 0.;
  for (int i = 0; i <= 1 << 20; ++i) {
    const double u = i / double(1 << 20);
    double c = 0.;
    double s = 0.;
    HxUnitCircle::CosSinTwoPi(u, c, s);
    worst = std::max({worst, std::abs(c - std::cos(twoPi * u)), std::abs(s - std::sin(twoPi * u))});
  }
  EXPECT_LT(worst, 4e-16L);
}

TEST(HxUnitCircle, TangentToRoundingUpToItsPoles) {
  // Within 4e-16 absolute near 0 and relative beyond, and near pi / 2, where tan grows as
  // 1 / d (d = pi / 2 - |theta|), relative to d: the error of cos there, 4e-16 absolute.
  const long double halfPi = 1.570796326794896619231321691639751L;
  for (int i = -100000; i <= 100000; ++i) {
    const double theta = static_cast<double>(halfPi * i / 100001.L);
    const long double exact = std::tan(static_cast<long double>(theta));
    const long double distance = halfPi - std::abs(static_cast<long double>(theta));
    EXPECT_LE(std::abs(HxUnitCircle::Tan(theta) - exact),
              4e-16L * (1. + std::abs(exact)) * (1. + 1. / distance))
        << theta;
  }
}

} // namespace
