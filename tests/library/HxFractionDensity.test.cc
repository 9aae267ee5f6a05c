// Tests of the fraction density: its pow-free acceptance test where its two bounds decide (the
// square-root-free rejection by the brackets' first terms, and the margin of the fast density,
// both against the pow expression for r right at either boundary), and the density of the
// same shape for another number of sea partons against a fresh one.
#include "detail/HxFractionDensity.hh"

#include <CLHEP/Random/MTwistEngine.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr double kSmallX = -0.5;

// The acceptance as the model writes it, pow for pow.
bool WrittenAccepts(const HxFractionDensity& density, double x, double r, double anXmin, int nSea,
                    int totalSea, double b) {
  const double y = 1.0 - x - totalSea * anXmin;
  const double value =
      std::pow(x, kSmallX) *
      std::pow(std::pow(y, kSmallX + 1.0) - std::pow(anXmin, kSmallX + 1.0), nSea) *
      (std::pow(y, b + 1.0) - std::pow(anXmin, b + 1.0));
  return !(r * density.Envelope() > value);
}

// r a relative offset from ratio, rounded towards 1/2 as the offsets of the other test.
double Near(double ratio, double offset) {
  return std::nextafter(ratio * (1.0 + offset), 0.5);
}

struct Shape {
  double anXmin;
  int nSea;
  int totalSea;
  double b;
};

TEST(FractionDensityBounds, DecisionsAtBothBoundariesEqualThePowExpression) {
  // Small minimum fractions make the first-terms bound tight (its brackets barely differ from
  // their first terms); large ones and many sea partons make it loose and leave the decision
  // to the margin of the fast density; nSea = 0 has no first bracket at all.
  std::vector<Shape> shapes;
  for (const double b : {0.0, 1.0, 2.5}) {
    for (const double anXmin : {1e-12, 1e-7, 3e-5, 0.0117, 0.05}) {
      for (const int nSea : {0, 1, 2, 5, 10, 40}) {
        const int totalSea = std::max(nSea, static_cast<int>(std::min(40.0, 0.5 / anXmin)));
        if ((totalSea + 2) * anXmin < 1.0) {
          shapes.push_back({anXmin, nSea, totalSea, b});
        }
      }
    }
  }
  CLHEP::MTwistEngine engine(77);
  int atBound = 0;
  int atDensity = 0;
  for (const Shape& s : shapes) {
    const HxFractionDensity density(kSmallX, s.anXmin, s.nSea, s.totalSea, s.b);
    ASSERT_GT(density.Envelope(), 0.0);
    for (int candidate = 0; candidate < 4000; ++candidate) {
      // Every tenth candidate within 1e-12 of the upper end, where the brackets cancel.
      const double u =
          candidate % 10 == 0 ? 1.0 - std::pow(10.0, -12.0 * engine.flat()) : engine.flat();
      const double x = s.anXmin + u * (density.Upper() - s.anXmin);
      const double y = 1.0 - x - s.totalSea * s.anXmin;
      // Offsets from a few ulps up to 1e-7 on either side.
      const double offset = (engine.flat() - 0.5) * std::pow(10.0, -15.5 + 8.5 * engine.flat());
      const double boundRatio =
          std::sqrt(std::pow(y, s.nSea + 2.0 * s.b + 2.0) / x) / density.Envelope();
      const double densityRatio = density.Density(x) / density.Envelope();
      double r = engine.flat();
      if (candidate % 3 == 1 && boundRatio > 0.0 && boundRatio < 1.0) {
        r = Near(boundRatio, offset);
        ++atBound;
      } else if (candidate % 3 == 2 && densityRatio > 0.0 && densityRatio < 1.0) {
        r = Near(densityRatio, offset);
        ++atDensity;
      }
      ASSERT_EQ(WrittenAccepts(density, x, r, s.anXmin, s.nSea, s.totalSea, s.b),
                density.Accepts(x, r))
          << "anXmin " << s.anXmin << " nSea " << s.nSea << " totalSea " << s.totalSea << " b "
          << s.b << " x " << x << " r " << r;
    }
  }
  EXPECT_GT(atBound, 50000);
  EXPECT_GT(atDensity, 50000);
}

TEST(FractionDensityBounds, NonFiniteAndOutOfRangeDrawsDecideAsThePowExpression) {
  // A scripted engine can hand the test any number: r below 0, above 1, infinite or NaN,
  // and a candidate outside [m, U).
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Shape s{0.0117, 2, 4, 2.5};
  const HxFractionDensity density(kSmallX, s.anXmin, s.nSea, s.totalSea, s.b);
  for (const double x : {-0.5, 0.0, 1e-300, s.anXmin, 0.3, density.Upper(), 0.99, 1.5, inf, nan}) {
    for (const double r : {-1.0, -0.0, 0.0, 1e-300, 0.01, 0.5, 1.0, 7.0, inf, -inf, nan}) {
      EXPECT_EQ(WrittenAccepts(density, x, r, s.anXmin, s.nSea, s.totalSea, s.b),
                density.Accepts(x, r))
          << "x " << x << " r " << r;
    }
  }
}

bool SameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(FractionDensityBounds, OtherSeaCountsEqualFreshDensities) {
  // From the first pass's density (nSea = totalSea) down to none, and from none back up.
  CLHEP::MTwistEngine engine(78);
  for (const double b : {0.0, 1.0, 2.5, 1.7}) {
    for (const double anXmin : {1e-9, 3e-5, 0.0117, 0.05}) {
      for (const int totalSea : {0, 1, 2, 6, 10}) {
        if ((totalSea + 2) * anXmin >= 1.0) {
          continue;
        }
        const HxFractionDensity first(kSmallX, anXmin, totalSea, totalSea, b);
        const HxFractionDensity none(kSmallX, anXmin, 0, totalSea, b);
        for (int nSea = 0; nSea <= totalSea; ++nSea) {
          const HxFractionDensity fresh(kSmallX, anXmin, nSea, totalSea, b);
          for (const HxFractionDensity& from : {first, none}) {
            const HxFractionDensity other = from.WithSeaPartons(nSea);
            ASSERT_EQ(nSea, other.SeaPartons());
            ASSERT_TRUE(SameBits(fresh.Envelope(), other.Envelope()))
                << "anXmin " << anXmin << " nSea " << nSea << " totalSea " << totalSea << " b " << b
                << ": " << fresh.Envelope() << " vs " << other.Envelope();
            ASSERT_TRUE(SameBits(fresh.Upper(), other.Upper()));
            for (int candidate = 0; candidate < 200; ++candidate) {
              const double x = anXmin + engine.flat() * (fresh.Upper() - anXmin);
              const double r = engine.flat();
              ASSERT_TRUE(SameBits(fresh.Density(x), other.Density(x))) << "x " << x;
              ASSERT_EQ(fresh.Accepts(x, r), other.Accepts(x, r)) << "x " << x << " r " << r;
            }
          }
        }
      }
    }
  }
}

} // namespace
