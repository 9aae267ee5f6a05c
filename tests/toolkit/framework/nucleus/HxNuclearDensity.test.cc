// Tests of the densities of nucleon centres: parameters per nucleus, unfolding of the proton's
// size from charge densities, normalisation, outer radius, the radius sampler and the local
// Fermi momentum.
#include "HxNuclearDensity.hh"

#include "RadialShares.hh"
#include "ScriptedEngine.hh"

#include <CLHEP/Random/Random.h>
#include <CLHEP/Units/PhysicalConstants.h>
#include <CLHEP/Units/SystemOfUnits.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

using Shape = HxNuclearDensity::Shape;
const double fm = CLHEP::fermi;

// Integral of 4 pi r^2 f(r) by the midpoint rule, independent of the class's own table.
template <class F> double RadialIntegral(F f, double rMax, int steps = 200000) {
  const double h = rMax / steps;
  double sum = 0.0;
  for (int i = 0; i < steps; ++i) {
    const double r = (i + 0.5) * h;
    sum += 4.0 * CLHEP::pi * r * r * f(r) * h;
  }
  return sum;
}

// Proton charge radius (CODATA 2018), the size unfolded from the charge densities.
const double rp = 0.8409 * fm;

// Charge-density shapes as published, relative to their centre.
double ChargeShape(Shape shape, double radius, double diffuseness, double alpha, double r) {
  if (shape == Shape::WoodsSaxon) {
    return (1.0 + std::exp(-radius / diffuseness)) / (1.0 + std::exp((r - radius) / diffuseness));
  }
  const double x2 = (r / radius) * (r / radius);
  return (1.0 + alpha * x2) * std::exp(-x2);
}

// The density d folded with a Gaussian proton of rms radius rp, at r > 0:
// (1 / (sqrt(pi) s r)) int r' rho(r') [exp(-(r - r')^2 / s^2) - exp(-(r + r')^2 / s^2)] dr',
// s^2 = 2/3 rp^2.
double Folded(const HxNuclearDensity& d, double r) {
  const double s2 = 2.0 / 3.0 * rp * rp;
  const int steps = 20000;
  const double rMax = d.GetSamplingRadius() + 6.0 * rp;
  const double h = rMax / steps;
  double sum = 0.0;
  for (int i = 0; i < steps; ++i) {
    const double x = (i + 0.5) * h;
    sum += x * d.GetDensity(x) *
           (std::exp(-(r - x) * (r - x) / s2) - std::exp(-(r + x) * (r + x) / s2)) * h;
  }
  return sum / (std::sqrt(CLHEP::pi * s2) * r);
}

TEST(HxNuclearDensity, ShapeAndParametersPerNucleus) {
  // Densities of nucleon centres. Where a charge density was measured, these are the values
  // that fold back into it (worked out independently of the class, to 1e-5).
  struct Case {
    int A, Z;
    Shape shape;
    double radius; // fm: Woods-Saxon R or oscillator a
    double diffuseness;
    double alpha;
  };
  const Case cases[] = {
      {12, 6, Shape::HarmonicOscillator, 1.54096, 0.0, 1.87439},
      {16, 8, Shape::HarmonicOscillator, 1.69955, 0.0, 2.88733},
      {27, 13, Shape::WoodsSaxon, 3.14576, 0.44465, 0.0},
      {63, 29, Shape::WoodsSaxon, 4.26955, 0.52130, 0.0},
      {197, 79, Shape::WoodsSaxon, 6.41684, 0.46323, 0.0},
      {208, 82, Shape::WoodsSaxon, 6.65551, 0.47589, 0.0},
      // Not tabulated: smooth radius formula R = 1.12 A^(1/3) - 0.86 A^(-1/3), a = 0.54 fm.
      {40, 20, Shape::WoodsSaxon, 3.64411, 0.46899, 0.0},
      // Light, not tabulated: shell-model oscillator, alpha = (A - 4) / 6, nothing unfolded.
      {9, 4, Shape::HarmonicOscillator, 1.61726, 0.0, 5.0 / 6.0},
      // He-4: Gaussian, a = sqrt(2/3 (r_ch^2 - rp^2)).
      {4, 2, Shape::HarmonicOscillator, 1.18327, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "A=" << c.A << " Z=" << c.Z);
    const HxNuclearDensity d = HxNuclearDensity::ForNucleus(c.A, c.Z);
    EXPECT_EQ(d.GetShape(), c.shape);
    EXPECT_EQ(d.GetMassNumber(), c.A);
    EXPECT_NEAR(d.GetRadius() / fm, c.radius, 2e-5);
    EXPECT_NEAR(d.GetDiffuseness() / fm, c.diffuseness, 2e-5);
    EXPECT_NEAR(d.GetAlpha(), c.alpha, 2e-5);
  }
  EXPECT_EQ(HxNuclearDensity::ForNucleus(1, 1).GetShape(), Shape::Point);
  EXPECT_EQ(HxNuclearDensity::ForNucleus(1, 0).GetShape(), Shape::Point);
  EXPECT_EQ(HxNuclearDensity::GetProtonChargeRadius(), rp);
  // The C and O fits are used only for the measured isotopes.
  EXPECT_NEAR(HxNuclearDensity::ForNucleus(12, 5).GetAlpha(), 8.0 / 6.0, 1e-12);
}

TEST(HxNuclearDensity, CentresFoldedWithTheProtonGiveTheMeasuredChargeDensity) {
  // The published charge densities: Gaussians (rms radius), oscillators (a, alpha) and
  // Woods-Saxon (R, a), in fm. The unfolding must take exactly rp^2 off the mean square
  // radius, and folding back must return the charge density: exactly for the Gaussian and the
  // oscillator, to 2.5 % of the central density for the Woods-Saxon (keeping its diffuseness
  // and shrinking R instead misses by 5-16 %).
  struct Case {
    int A, Z;
    Shape shape;
    double radius, diffuseness, alpha;
    double tolerance; // of the folded density, relative to the charge density at the centre
  };
  const double cbrt40 = std::cbrt(40.0);
  const Case cases[] = {
      {2, 1, Shape::HarmonicOscillator, 2.1421 * std::sqrt(2.0 / 3.0), 0.0, 0.0, 1e-6},
      {4, 2, Shape::HarmonicOscillator, 1.6755 * std::sqrt(2.0 / 3.0), 0.0, 0.0, 1e-6},
      {12, 6, Shape::HarmonicOscillator, 1.687, 0.0, 1.067, 1e-6},
      {16, 8, Shape::HarmonicOscillator, 1.833, 0.0, 1.544, 1e-6},
      {27, 13, Shape::WoodsSaxon, 3.07, 0.519, 0.0, 0.025},
      {63, 29, Shape::WoodsSaxon, 4.214, 0.586, 0.0, 0.025},
      {197, 79, Shape::WoodsSaxon, 6.38, 0.535, 0.0, 0.025},
      {208, 82, Shape::WoodsSaxon, 6.62, 0.546, 0.0, 0.025},
      {40, 20, Shape::WoodsSaxon, 1.12 * cbrt40 - 0.86 / cbrt40, 0.54, 0.0, 0.025},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "A=" << c.A << " Z=" << c.Z);
    const HxNuclearDensity d = HxNuclearDensity::ForNucleus(c.A, c.Z);
    auto charge = [&](double r) {
      return ChargeShape(c.shape, c.radius * fm, c.diffuseness * fm, c.alpha, r);
    };
    const double rMax = d.GetSamplingRadius() + 6.0 * rp;
    const double norm = RadialIntegral(charge, rMax);
    const double chargeMs =
        RadialIntegral([&](double r) { return r * r * charge(r); }, rMax) / norm;
    // Both integrals run well past the sampling radius, where the class's own table stops.
    const double centresMs =
        RadialIntegral([&](double r) { return r * r * d.GetDensity(r); }, rMax) / c.A;
    EXPECT_NEAR(centresMs / (chargeMs - rp * rp), 1.0, 1e-7);
    double worst = 0.0;
    for (double r = 0.1 * fm; r < d.GetOuterRadius(); r += 0.2 * fm) {
      worst = std::max(worst, std::abs(Folded(d, r) - c.A * charge(r) / norm));
    }
    EXPECT_LT(worst / (c.A * charge(0.0) / norm), c.tolerance);
  }
}

TEST(HxNuclearDensity, RmsRadiiFollowMeasuredRadiiOfCentres) {
  // Charge rms radii (Angeli & Marinova 2013) less the proton's in quadrature, against the rms
  // radii of the densities of centres; the shapes come from other charge-density fits, so
  // they agree to a few per cent.
  struct Case {
    int A, Z;
    double chargeRms; // fm
  };
  const Case cases[] = {{4, 2, 1.6755},  {12, 6, 2.4702},   {16, 8, 2.6991},  {27, 13, 3.0610},
                        {63, 29, 3.882}, {197, 79, 5.4371}, {208, 82, 5.5012}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "A=" << c.A);
    const HxNuclearDensity d = HxNuclearDensity::ForNucleus(c.A, c.Z);
    const double r2 =
        RadialIntegral([&](double r) { return r * r * d.GetDensity(r); }, d.GetSamplingRadius()) /
        c.A;
    EXPECT_NEAR(d.GetMeanSquareRadius() / r2, 1.0, 1e-6);
    const double rms = std::sqrt(c.chargeRms * c.chargeRms - rp * rp / (fm * fm));
    EXPECT_NEAR(std::sqrt(r2) / fm, rms, 0.03 * rms);
  }
  // The carbon density: rms radius 2.305 fm.
  EXPECT_NEAR(std::sqrt(HxNuclearDensity::ForNucleus(12, 6).GetMeanSquareRadius()) / fm, 2.30508,
              1e-4);
}

TEST(HxNuclearDensity, NormalisedToMassNumber) {
  for (const auto& [A, Z] : std::vector<std::pair<int, int>>{
           {2, 1}, {4, 2}, {7, 3}, {12, 6}, {16, 8}, {27, 13}, {56, 26}, {208, 82}}) {
    SCOPED_TRACE(testing::Message() << "A=" << A);
    const HxNuclearDensity d = HxNuclearDensity::ForNucleus(A, Z);
    EXPECT_NEAR(RadialIntegral([&](double r) { return d.GetDensity(r); }, d.GetSamplingRadius()), A,
                1e-6 * A);
  }
  // Oscillator: rho(0) = A / (pi^(3/2) a^3 (1 + 3 alpha / 2)).
  const HxNuclearDensity c = HxNuclearDensity::ForNucleus(12, 6);
  const double a = c.GetRadius();
  EXPECT_NEAR(c.GetCentralDensity() * std::pow(CLHEP::pi, 1.5) * a * a * a *
                  (1 + 1.5 * c.GetAlpha()),
              12.0, 1e-12);
  // Lead's central density, about 0.16 nucleons per fm^3.
  EXPECT_NEAR(HxNuclearDensity::ForNucleus(208, 82).GetCentralDensity() * fm * fm * fm, 0.1604,
              0.001);
}

TEST(HxNuclearDensity, OuterRadiusWhereDensityFallsToOnePerMille) {
  for (const auto& [A, Z] : std::vector<std::pair<int, int>>{
           {2, 1}, {4, 2}, {9, 4}, {12, 6}, {16, 8}, {40, 20}, {208, 82}}) {
    SCOPED_TRACE(testing::Message() << "A=" << A);
    const HxNuclearDensity d = HxNuclearDensity::ForNucleus(A, Z);
    const double rOut = d.GetOuterRadius();
    EXPECT_NEAR(d.GetDensity(rOut) / d.GetCentralDensity(), 1e-3, 1e-9);
    EXPECT_GT(d.GetRelativeDensity(rOut - 0.01 * fm), 1e-3);
    EXPECT_LT(d.GetRelativeDensity(rOut + 0.01 * fm), 1e-3);
    EXPECT_GT(d.GetSamplingRadius(), rOut);
  }
  // Woods-Saxon: R + a ln(999 + 1000 exp(-R/a)).
  const HxNuclearDensity lead = HxNuclearDensity::ForNucleus(208, 82);
  const double R = lead.GetRadius(), a = lead.GetDiffuseness();
  EXPECT_NEAR(lead.GetOuterRadius(), R + a * std::log(999.0 + 1000.0 * std::exp(-R / a)),
              1e-9 * fm);
  // O-16's oscillator peaks off-centre (alpha > 1): the outermost crossing counts.
  EXPECT_GT(HxNuclearDensity::ForNucleus(16, 8).GetOuterRadius(), 5.0 * fm);
  EXPECT_NEAR(HxNuclearDensity::ForNucleus(1, 1).GetOuterRadius() / fm, 0.8409, 1e-12);
}

class HxNuclearDensitySampling : public hxtest::SeededEngineTest {};

TEST_F(HxNuclearDensitySampling, SampledRadiiFollowRSquaredRho) {
  // One million radii per shape: bins of 1/20 of the outer radius plus an overflow bin, each
  // within five standard errors of the integral of r^2 rho.
  const int samples = 1000000;
  const int bins = 20;
  for (const auto& [A, Z] : std::vector<std::pair<int, int>>{{4, 2}, {12, 6}, {208, 82}}) {
    SCOPED_TRACE(testing::Message() << "A=" << A);
    const HxNuclearDensity d = HxNuclearDensity::ForNucleus(A, Z);
    const double width = d.GetOuterRadius() / bins;
    std::vector<double> counts(bins + 1, 0.0);
    CLHEP::HepRandomEngine& engine = *CLHEP::HepRandom::getTheEngine();
    for (int i = 0; i < samples; ++i) {
      const double r = d.SampleRadius(engine.flat());
      ASSERT_GE(r, 0.0);
      ASSERT_LE(r, d.GetSamplingRadius());
      counts[std::min(bins, static_cast<int>(r / width))] += 1.0;
    }
    const std::vector<double> share = RadialShares(d, bins, width, 200000);
    for (int b = 0; b <= bins; ++b) {
      const double mean = share[b] * samples;
      EXPECT_NEAR(counts[b], mean, 5.0 * std::sqrt(mean) + 1.0) << "bin " << b;
    }
  }
}

TEST(HxNuclearDensity, SampleRadiusIsTheInverseCdf) {
  const HxNuclearDensity d = HxNuclearDensity::ForNucleus(208, 82);
  EXPECT_EQ(d.SampleRadius(0.0), 0.0);
  EXPECT_EQ(d.SampleRadius(-0.5), 0.0);
  EXPECT_EQ(d.SampleRadius(1.0), d.GetSamplingRadius());
  double last = 0.0;
  for (double u = 0.001; u < 1.0; u += 0.001) {
    const double r = d.SampleRadius(u);
    ASSERT_GT(r, last) << "u=" << u;
    last = r;
  }
  EXPECT_LE(d.SampleRadius(std::nextafter(1.0, 0.0)), d.GetSamplingRadius());
  // The cumulative integral up to the sampled radius is u.
  for (double u : {0.05, 0.5, 0.9, 0.999}) {
    const double r = d.SampleRadius(u);
    const double inside = RadialIntegral([&](double x) { return d.GetDensity(x); }, r) / 208.0;
    EXPECT_NEAR(inside, u, 1e-5) << "u=" << u;
  }
  EXPECT_EQ(HxNuclearDensity::Point().SampleRadius(0.7), 0.0);
}

TEST(HxNuclearDensity, LocalFermiMomentum) {
  const HxNuclearDensity d = HxNuclearDensity::ForNucleus(208, 82);
  // Symmetric matter at lead's central density: hbar c (3 pi^2 rho0 / 2)^(1/3) ~ 263 MeV.
  EXPECT_NEAR(d.GetFermiMomentum(0.0, 0.5), 263.3 * CLHEP::MeV, 0.5 * CLHEP::MeV);
  // p_F scales as the cube root of the species' density.
  EXPECT_NEAR(d.GetFermiMomentum(0.0, 0.5 / 8.0), 0.5 * d.GetFermiMomentum(0.0, 0.5), 1e-9);
  const double rOut = d.GetOuterRadius();
  EXPECT_NEAR(d.GetFermiMomentum(rOut, 0.5), 0.1 * d.GetFermiMomentum(0.0, 0.5), 1e-6);
  EXPECT_EQ(HxNuclearDensity::Point().GetFermiMomentum(0.0, 1.0), 0.0);
}

TEST(HxNuclearDensity, RejectsBadArguments) {
  EXPECT_THROW(HxNuclearDensity::ForNucleus(0, 0), std::invalid_argument);
  EXPECT_THROW(HxNuclearDensity::ForNucleus(4, -1), std::invalid_argument);
  EXPECT_THROW(HxNuclearDensity::ForNucleus(4, 5), std::invalid_argument);
  EXPECT_THROW(HxNuclearDensity::HarmonicOscillator(4, 0.0, 0.0), std::invalid_argument);
  EXPECT_THROW(HxNuclearDensity::HarmonicOscillator(4, 1.0 * fm, -0.5), std::invalid_argument);
  EXPECT_THROW(HxNuclearDensity::WoodsSaxon(208, 6.6 * fm, 0.0), std::invalid_argument);
  // Charge densities too compact to hold a proton of radius rp.
  EXPECT_THROW(HxNuclearDensity::GaussianFromCharge(4, rp), std::invalid_argument);
  EXPECT_THROW(HxNuclearDensity::HarmonicOscillatorFromCharge(12, 1.1 * fm, 1.067),
               std::invalid_argument); // a^2 <= (2/3 + alpha) rp^2
  EXPECT_THROW(HxNuclearDensity::HarmonicOscillatorFromCharge(12, 1.7 * fm, -0.1),
               std::invalid_argument);
  EXPECT_THROW(HxNuclearDensity::WoodsSaxonFromCharge(208, 6.6 * fm, 0.26 * fm),
               std::invalid_argument); // a <= rp / pi
  EXPECT_THROW(HxNuclearDensity::WoodsSaxonFromCharge(208, 0.0, 0.5 * fm), std::invalid_argument);
}

} // namespace
