// Spherical nucleon densities of nuclei: shape choice per (A, Z), normalisation, outer radius
// and a tabulated inverse-cdf sampler of the radius.
#include "HxNuclearDensity.hh"

#include <CLHEP/Units/PhysicalConstants.h>
#include <CLHEP/Units/SystemOfUnits.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Two-parameter Fermi (Woods-Saxon) fits to electron scattering: H. De Vries, C. W. De Jager,
// C. De Vries, At. Data Nucl. Data Tables 36 (1987) 495, Table I (2pF entries).
struct WoodsSaxonFit {
  int A;
  int Z;
  double radius;      // fm
  double diffuseness; // fm
};
constexpr WoodsSaxonFit kWoodsSaxonFits[] = {
    {27, 13, 3.07, 0.519},  // Al-27
    {63, 29, 4.214, 0.586}, // Cu-63
    {197, 79, 6.38, 0.535}, // Au-197
    {208, 82, 6.62, 0.546}, // Pb-208
};

// Relative density at which the nucleus is taken to end, and the one at which sampling stops
// (the neglected tail holds about 1e-6 of the nucleons).
constexpr double kOuterLevel = 1e-3;
constexpr double kSamplingLevel = 1e-7;
constexpr std::size_t kCells = 4096;

// Mean of the proton and neutron masses (PDG), for the oscillator length.
const double kNucleonMass = 938.919 * CLHEP::MeV;

} // namespace

HxNuclearDensity::HxNuclearDensity(Shape shapeIn, int A, double radiusIn, double diffusenessIn,
                                   double alphaIn)
    : shape(shapeIn), massNumber(A), radius(radiusIn), diffuseness(diffusenessIn), alpha(alphaIn) {
  if (shape == Shape::Point) {
    // Proton charge radius (CODATA 2018): the extent of a lone nucleon.
    outerRadius = 0.8409 * CLHEP::fermi;
    return;
  }
  if (shape == Shape::WoodsSaxon) {
    wsNorm = 1.0 + std::exp(-radius / diffuseness);
  }
  outerRadius = SolveRelativeDensity(kOuterLevel);
  samplingRadius = SolveRelativeDensity(kSamplingLevel);
  BuildTable();
}

HxNuclearDensity HxNuclearDensity::Point() {
  return {Shape::Point, 1, 0.0, 0.0, 0.0};
}

HxNuclearDensity HxNuclearDensity::Gaussian(int A, double rmsRadius) {
  // <r^2> = 3/2 a^2 for exp(-r^2 / a^2).
  return HarmonicOscillator(A, rmsRadius * std::sqrt(2.0 / 3.0), 0.0);
}

HxNuclearDensity HxNuclearDensity::HarmonicOscillator(int A, double a, double alphaIn) {
  if (A < 1 || !(a > 0.0) || !(alphaIn >= 0.0)) {
    throw std::invalid_argument("HxNuclearDensity: need A >= 1, a > 0 and alpha >= 0");
  }
  return {Shape::HarmonicOscillator, A, a, 0.0, alphaIn};
}

HxNuclearDensity HxNuclearDensity::WoodsSaxon(int A, double R, double a) {
  if (A < 1 || !(R > 0.0) || !(a > 0.0)) {
    throw std::invalid_argument("HxNuclearDensity: need A >= 1, R > 0 and a > 0");
  }
  return {Shape::WoodsSaxon, A, R, a, 0.0};
}

HxNuclearDensity HxNuclearDensity::ForNucleus(int A, int Z) {
  if (A < 1 || Z < 0 || Z > A) {
    throw std::invalid_argument("HxNuclearDensity::ForNucleus: need A >= 1 and 0 <= Z <= A");
  }
  if (A == 1) {
    return Point();
  }
  // The lightest nuclei: Gaussians with the measured charge rms radii of H-2, He-3 and He-4
  // (I. Angeli, K. P. Marinova, At. Data Nucl. Data Tables 99 (2013) 69), for any Z.
  if (A == 2) {
    return Gaussian(A, 2.1421 * CLHEP::fermi);
  }
  if (A == 3) {
    return Gaussian(A, 1.9661 * CLHEP::fermi);
  }
  if (A == 4) {
    return Gaussian(A, 1.6755 * CLHEP::fermi);
  }
  // Modified harmonic-oscillator fits of De Vries et al. (1987), Table I. They describe the
  // charge density; we take them as the nucleon density (the proton's own size makes the
  // charge radius about 0.1-0.2 fm larger than the point-nucleon radius).
  if (A == 12 && Z == 6) {
    return HarmonicOscillator(A, 1.687 * CLHEP::fermi, 1.067);
  }
  if (A == 16 && Z == 8) {
    return HarmonicOscillator(A, 1.833 * CLHEP::fermi, 1.544);
  }
  if (A <= 16) {
    // Shell-model oscillator density: four 1s nucleons and A - 4 in the 1p shell give
    // alpha = (A - 4) / 6. Oscillator quantum hbar omega = 45 A^(-1/3) - 25 A^(-2/3) MeV
    // (J. Blomqvist, A. Molinari, Nucl. Phys. A106 (1968) 545), length
    // a = hbar c / sqrt(m c^2 hbar omega).
    const double cbrtA = std::cbrt(static_cast<double>(A));
    const double hbarOmega = (45.0 / cbrtA - 25.0 / (cbrtA * cbrtA)) * CLHEP::MeV;
    const double a = CLHEP::hbarc / std::sqrt(kNucleonMass * hbarOmega);
    return HarmonicOscillator(A, a, (A - 4) / 6.0);
  }
  for (const WoodsSaxonFit& fit : kWoodsSaxonFits) {
    if (fit.A == A && fit.Z == Z) {
      return WoodsSaxon(A, fit.radius * CLHEP::fermi, fit.diffuseness * CLHEP::fermi);
    }
  }
  // Smooth half-density radius R = 1.12 A^(1/3) - 0.86 A^(-1/3) fm with a = 0.54 fm, as used
  // in Glauber studies (e.g. K. J. Eskola, K. Kajantie, J. Lindfors, Nucl. Phys. B323 (1989)
  // 37); it follows the 2pF fits of De Vries et al. (1987) to a few per cent.
  const double cbrtA = std::cbrt(static_cast<double>(A));
  return WoodsSaxon(A, (1.12 * cbrtA - 0.86 / cbrtA) * CLHEP::fermi, 0.54 * CLHEP::fermi);
}

double HxNuclearDensity::GetRelativeDensity(double r) const {
  switch (shape) {
  case Shape::Point:
    return r == 0.0 ? 1.0 : 0.0;
  case Shape::HarmonicOscillator: {
    const double x2 = (r / radius) * (r / radius);
    return (1.0 + alpha * x2) * std::exp(-x2);
  }
  case Shape::WoodsSaxon:
    return wsNorm / (1.0 + std::exp((r - radius) / diffuseness));
  }
  return 0.0;
}

double HxNuclearDensity::SolveRelativeDensity(double level) const {
  // Both shapes fall monotonically beyond their maximum and start at 1 > level, so the
  // level is crossed once; bracket it by doubling, then bisect.
  double lo = 0.0;
  double hi = radius + diffuseness;
  while (GetRelativeDensity(hi) >= level) {
    lo = hi;
    hi *= 2.0;
  }
  for (int i = 0; i < 200 && hi - lo > 1e-14 * hi; ++i) {
    const double mid = 0.5 * (lo + hi);
    (GetRelativeDensity(mid) >= level ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

double HxNuclearDensity::VolumeIntegral() const {
  // Integral of 4 pi r^2 rho(r) / rho(0) over all space, in closed form.
  if (shape == Shape::HarmonicOscillator) {
    return std::pow(CLHEP::pi, 1.5) * radius * radius * radius * (1.0 + 1.5 * alpha);
  }
  // Fermi integral: 4 pi/3 R^3 (1 + (pi a / R)^2) - 8 pi a^3 Li3(-exp(-R/a)), times the
  // factor that makes the relative density 1 at the centre. The series converges fast for
  // R/a >~ 1.
  const double y = std::exp(-radius / diffuseness);
  double li3 = 0.0;
  double term = -1.0;
  for (int k = 1; k <= 200; ++k) {
    term *= -y;
    li3 -= term / (static_cast<double>(k) * k * k);
    if (std::abs(term) < 1e-17) {
      break;
    }
  }
  const double R3 = radius * radius * radius;
  const double a3 = diffuseness * diffuseness * diffuseness;
  const double pa = CLHEP::pi * diffuseness / radius;
  return wsNorm * (4.0 * CLHEP::pi / 3.0 * R3 * (1.0 + pa * pa) - 8.0 * CLHEP::pi * a3 * li3);
}

void HxNuclearDensity::BuildTable() {
  // Cumulative integral of r^2 rho(r) by Simpson's rule on each cell; the sampler treats the
  // density as constant within a cell (cells are ~1/300 of the radius wide).
  cellR = samplingRadius / static_cast<double>(kCells);
  cdf.assign(kCells + 1, 0.0);
  double secondMoment = 0.0;
  auto weight = [this](double r) { return r * r * GetRelativeDensity(r); };
  double left = 0.0;
  for (std::size_t j = 0; j < kCells; ++j) {
    const double r0 = cellR * static_cast<double>(j);
    const double rm = r0 + 0.5 * cellR;
    const double r1 = r0 + cellR;
    const double mid = weight(rm);
    const double right = weight(r1);
    cdf[j + 1] = cdf[j] + cellR / 6.0 * (left + 4.0 * mid + right);
    secondMoment += cellR / 6.0 * (r0 * r0 * left + 4.0 * rm * rm * mid + r1 * r1 * right);
    left = right;
  }
  const double total = cdf[kCells];
  centralDensity = massNumber / VolumeIntegral();
  meanSquareRadius = secondMoment / total;
  for (double& c : cdf) {
    c /= total;
  }
  cdf[kCells] = 1.0;

  guide.assign(kCells, 0);
  std::uint32_t j = 0;
  for (std::size_t k = 0; k < kCells; ++k) {
    const double u = static_cast<double>(k) / static_cast<double>(kCells);
    while (j + 1 < kCells && cdf[j + 1] <= u) {
      ++j;
    }
    guide[k] = j;
  }
}

double HxNuclearDensity::SampleRadius(double u) const {
  // u <= 0 (and NaN) is the centre; the cast below needs a non-negative argument.
  if (shape == Shape::Point || !(u > 0.0)) {
    return 0.0;
  }
  const std::size_t n = guide.size();
  std::size_t k = static_cast<std::size_t>(u * static_cast<double>(n));
  k = std::min(k, n - 1);
  std::size_t j = guide[k];
  while (j + 1 < n && cdf[j + 1] <= u) {
    ++j;
  }
  // cdf[j] <= u < cdf[j + 1] here, so the cell has weight and the division is safe.
  const double t = (u - cdf[j]) / (cdf[j + 1] - cdf[j]);
  return cellR * (static_cast<double>(j) + std::clamp(t, 0.0, 1.0));
}

double HxNuclearDensity::GetFermiMomentum(double r, double fraction) const {
  if (shape == Shape::Point) {
    return 0.0;
  }
  return CLHEP::hbarc * std::cbrt(3.0 * CLHEP::pi2 * fraction * GetDensity(r));
}
