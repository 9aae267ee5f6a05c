// Tests of the Breit-Wigner mass sampler: its cumulative against the textbook density, its
// draws against its cumulative (scripted and Kolmogorov-Smirnov), the bounds, narrow shapes and
// bad input.
#include "HxBreitWigner.hh"

#include "HxHadronicException.hh"
#include "HxParticleDefinition.hh"
#include "HxParticleTable.hh"
#include "ScriptedEngine.hh"

#include <CLHEP/Units/SystemOfUnits.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using CLHEP::MeV;
// Infinity stands for a shape without an upper bound. Multiplied by MeV it stays infinite, so the
// std::isinf checks below still recognise it after the conversion.
constexpr double inf = std::numeric_limits<double>::infinity();

const HxParticleDefinition& Particle(int code) {
  return *HxParticleTable::GetParticleTable()->FindParticle(code);
}
double Mass(int code) {
  return Particle(code).GetPDGMass();
}

// One set of bounds to test, kept as plain numbers in MeV that the tests multiply by MeV. A finite
// tighterUpper goes to Sample() as a second, lower bound; an infinite one means drawing without an
// argument.
struct Shape {
  const char* name;
  int code;
  double lower; // MeV
  double upper; // MeV
  double tighterUpper = inf;
};

// Thresholds of the decays the shapes serve, and cuts inside the peak.
std::vector<Shape> Shapes() {
  const double pi = Mass(211) / MeV;
  return {
      {"rho0 above pi pi", 113, 2 * pi, inf},
      {"rho0 up to 900 MeV", 113, 2 * pi, 900.},
      {"omega inside its peak", 223, 778., 790.},
      {"Delta(1232)++ above N pi", 2224, Mass(2212) / MeV + pi, 2000., 1300.},
      {"K*(892)0 above K pi", 313, Mass(321) / MeV + pi, inf, 1000.},
  };
}

// P(lower <= m' <= m) of dP/dm = 2m / ((m^2 - M^2)^2 + M^2 G^2), by Simpson's rule on a grid
// fine near the pole and logarithmic in the tail, normalised on [lower, upper]. (A far upper
// bound stands in for infinity: the tail beyond 1e8 MeV holds 1e-13 of the mass.)
class TextbookCumulative {
public:
  TextbookCumulative(double mass, double width, double lower, double upper)
      : mass(mass), width(width) {
    const double top = std::isinf(upper) ? 1e8 : upper;
    for (double m = lower; m < top;) {
      grid.push_back(m);
      // The step is a thousandth of the width within one width of the pole and a thousandth of the
      // distance beyond: for a width of 149 MeV, 0.149 MeV at the peak but 1 MeV at 1000 MeV from
      // it. The min below puts the last step exactly on top, which ends the loop before top is
      // stored.
      const double step = std::max(width * 1e-3, std::abs(m - mass) * 1e-3);
      m = std::min(top, m + step);
    }
    grid.push_back(top);
    cumulative.assign(grid.size(), 0.);
    for (std::size_t i = 1; i < grid.size(); ++i) {
      const double a = grid[i - 1];
      const double b = grid[i];
      cumulative[i] = cumulative[i - 1] +
                      (b - a) / 6. * (Density(a) + 4. * Density(0.5 * (a + b)) + Density(b));
    }
    // Scaling in place works because the total is the last entry: the earlier ones are divided by
    // the still unscaled total, and the last by itself, which makes it 1.
    for (double& c : cumulative) {
      c /= cumulative.back();
    }
  }
  double operator()(double m) const {
    // upper_bound gives the first grid point above m, so m lies in [grid[i - 1], grid[i]). The
    // early returns cover m below the grid and m at or beyond its end, where one of the two
    // indices would be invalid.
    const auto it = std::upper_bound(grid.begin(), grid.end(), m);
    if (it == grid.begin()) {
      return 0.;
    }
    if (it == grid.end()) {
      return 1.;
    }
    const std::size_t i = static_cast<std::size_t>(it - grid.begin());
    const double a = grid[i - 1];
    const double b = grid[i];
    // Between grid points the cumulative is a straight line. With steps of a thousandth of the
    // width its error near the peak is of order 1e-7, under the 2e-6 the comparison allows.
    return cumulative[i - 1] + (cumulative[i] - cumulative[i - 1]) * (m - a) / (b - a);
  }

private:
  double Density(double m) const {
    const double d = m * m - mass * mass;
    return 2. * m / (d * d + mass * mass * width * width);
  }
  double mass;
  double width;
  std::vector<double> grid;
  std::vector<double> cumulative;
};

TEST(HxBreitWigner, CumulativeAndDensityAreTheTextbookOnes) {
  for (const Shape& s : Shapes()) {
    SCOPED_TRACE(s.name);
    const HxParticleDefinition& p = Particle(s.code);
    const HxBreitWigner bw(p, s.lower * MeV, s.upper * MeV);
    const TextbookCumulative textbook(p.GetPDGMass(), p.GetPDGWidth(), s.lower * MeV,
                                      s.upper * MeV);
    const double top = std::isinf(s.upper) ? 3. * p.GetPDGMass() : s.upper * MeV;
    for (int i = 0; i <= 50; ++i) {
      const double m = s.lower * MeV + (top - s.lower * MeV) * i / 50.;
      EXPECT_NEAR(bw.Cumulative(m), textbook(m), 2e-6) << m;
      // The density is the cumulative's slope.
      const double h = 1e-4 * p.GetPDGWidth();
      // The central difference needs both neighbours inside the range: the cumulative is flat
      // beyond a bound, so a slope taken across it would come out too small. This skips the end
      // points i = 0 and i = 50.
      if (m - h > s.lower * MeV && m + h < top) {
        const double slope = (bw.Cumulative(m + h) - bw.Cumulative(m - h)) / (2. * h);
        EXPECT_NEAR(bw.Density(m), slope, 1e-6 * bw.Density(m) + 1e-12) << m;
      }
    }
    EXPECT_EQ(bw.Cumulative(s.lower * MeV - 1. * MeV), 0.);
    EXPECT_EQ(bw.Density(s.lower * MeV - 1. * MeV), 0.);
  }
}

class HxBreitWignerScripted : public hxtest::ScriptedEngineTest {};

TEST_F(HxBreitWignerScripted, OneDrawPerMassInvertsTheCumulative) {
  const double lower = Mass(211) + Mass(-211);
  const HxBreitWigner bw(Particle(113), lower, 1200. * MeV);
  const std::vector<double> draws = {1e-9, 0.25, 0.5, 0.75, 1. - 1e-12};
  Script(draws);
  for (std::size_t i = 0; i < draws.size(); ++i) {
    const double m = bw.Sample();
    EXPECT_EQ(Draws(), i + 1);
    EXPECT_NEAR(bw.Cumulative(m), draws[i], 1e-12);
    EXPECT_GE(m, lower);
    EXPECT_LE(m, 1200. * MeV);
  }
  Script({0.5});
  // The argument lowers the constructor's 1200 MeV bound for this one draw. The count is 1 again
  // because Script() starts it afresh.
  const double m = bw.Sample(800. * MeV);
  EXPECT_EQ(Draws(), 1u);
  // The median of the shape cut at 800 MeV: theta halfway between the bounds' thetas.
  const HxBreitWigner cut(Particle(113), lower, 800. * MeV);
  EXPECT_NEAR(cut.Cumulative(m), 0.5, 1e-12);
}

TEST_F(HxBreitWignerScripted, NarrowShapesKeepThePoleWithoutADraw) {
  Script({});
  for (int code : {111, 221, 3212}) {
    const HxBreitWigner bw(Particle(code), 0., 2000. * MeV);
    EXPECT_TRUE(bw.IsNarrow());
    EXPECT_EQ(bw.Sample(), Mass(code));
    EXPECT_EQ(bw.Sample(1500. * MeV), Mass(code));
  }
  EXPECT_EQ(Draws(), 0u);
  // The other side of the limit: these shapes have to be drawn, down to the thin line of the eta'
  // (331).
  for (int code : {331, 113, 223, 333, 313, 2224, 3214, 3324}) {
    EXPECT_FALSE(HxBreitWigner(Particle(code), 0.).IsNarrow()) << code;
  }
}

class HxBreitWignerSeeded : public hxtest::SeededEngineTest {};

TEST_F(HxBreitWignerSeeded, MassesFollowTheCumulativeWithinTheBounds) {
  constexpr int samples = 20000;
  // Kolmogorov-Smirnov: sqrt(n) D exceeds 1.95 with probability 0.001.
  const double critical = 1.95 / std::sqrt(double(samples));
  for (const Shape& s : Shapes()) {
    SCOPED_TRACE(s.name);
    const HxBreitWigner bw(Particle(s.code), s.lower * MeV, s.upper * MeV);
    const bool tighter = !std::isinf(s.tighterUpper);
    const double upper = (tighter ? s.tighterUpper : s.upper) * MeV;
    // Drawing with a tighter bound must give the distribution of a shape built with that bound, so
    // the masses are compared with a separate shape and not with bw.
    const HxBreitWigner reference(Particle(s.code), s.lower * MeV, upper);
    std::vector<double> m(samples);
    for (double& x : m) {
      x = tighter ? bw.Sample(upper) : bw.Sample();
    }
    std::sort(m.begin(), m.end());
    EXPECT_GE(m.front(), s.lower * MeV);
    EXPECT_LE(m.back(), upper);
    double d = 0.;
    for (int i = 0; i < samples; ++i) {
      const double f = reference.Cumulative(m[i]);
      // The sample's own cumulative jumps from i / n to (i + 1) / n at the sorted mass m[i], so
      // the largest distance can lie on either side of the jump. With 20000 masses the limit is
      // 1.95 / 141.4 = 0.0138.
      d = std::max({d, std::abs(f - double(i) / samples), std::abs(f - double(i + 1) / samples)});
    }
    EXPECT_LT(d, critical);
  }
}

// Comparisons with NaN are false, so a plain lower > upper test would let the NaN rows through.
// The two narrow rows have well-ordered bounds, but a narrow shape keeps its pole, which lies
// outside [600, 800] and [0, 500].
TEST(HxBreitWigner, RejectsBoundsWithoutAMassAndBadShapes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* what;
    double mass, width, lower, upper; // MeV
  } cases[] = {
      {"lower above upper", 775., 149., 900., 800.},
      {"negative lower", 775., 149., -1., 800.},
      {"NaN upper", 775., 149., 279., nan},
      {"negative width", 775., -1., 279., 800.},
      {"NaN width", 775., nan, 279., 800.},
      {"infinite width", 775., inf, 279., 800.},
      {"zero mass", 0., 149., 0., 800.},
      {"NaN mass", nan, 149., 279., 800.},
      {"narrow pole below the bounds", 547.862, 0.00131, 600., 800.},
      {"narrow pole above the bounds", 547.862, 0.00131, 0., 500.},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(HxBreitWigner(c.mass * MeV, c.width * MeV, c.lower * MeV, c.upper * MeV),
                 HxHadronicException)
        << c.what;
  }
  // A bound at the pole of a narrow shape, or equal bounds, still hold a mass.
  EXPECT_EQ(HxBreitWigner(547.862 * MeV, 0., 547.862 * MeV, 547.862 * MeV).Sample(), 547.862 * MeV);
}

} // namespace
