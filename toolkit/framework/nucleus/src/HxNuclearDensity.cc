// Spherical densities of nucleon centres in nuclei: shape choice per (A, Z), unfolding of the
// proton's size from measured charge densities, normalisation, outer radius and a tabulated
// inverse-cdf sampler of the radius.
#include "HxNuclearDensity.hh"

#include <CLHEP/Units/PhysicalConstants.h>
#include <CLHEP/Units/SystemOfUnits.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Charge densities measured by electron scattering. The toolkit samples nucleon centres, so
// these are unfolded from the proton's size in code (the *FromCharge factories); the source
// values are kept here as published.

// The lightest nuclei: Gaussians with the measured charge rms radii of H-2, He-3 and He-4
// (I. Angeli, K. P. Marinova, At. Data Nucl. Data Tables 99 (2013) 69), used for any Z.
struct GaussianFit {
  int A;
  double rms; // fm
};
constexpr GaussianFit kGaussianFits[] = {{2, 2.1421}, {3, 1.9661}, {4, 1.6755}};

// Modified harmonic-oscillator (MHO) and two-parameter Fermi (2pF, Woods-Saxon) fits of
// H. De Vries, C. W. De Jager, C. De Vries, At. Data Nucl. Data Tables 36 (1987) 495, Table I.
struct OscillatorFit {
  int A;
  int Z;
  double a; // fm
  double alpha;
};
constexpr OscillatorFit kOscillatorFits[] = {
    {12, 6, 1.687, 1.067}, // C-12
    {16, 8, 1.833, 1.544}, // O-16
};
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

// Proton charge radius, CODATA 2018 (E. Tiesinga et al., Rev. Mod. Phys. 93 (2021) 025010).
// The charge distribution of the nucleus is that of the protons' centres folded with it. The
// neutron's mean square charge radius (-0.116 fm^2, PDG) is neglected: it would make the
// centres' mean square radius larger by N/Z times 0.116 fm^2 (about 0.025 fm in the rms
// radius of carbon). Neutron centres are assumed to be distributed like proton centres.
const double kProtonChargeRadius = 0.8409 * CLHEP::fermi;

// Relative density at which the nucleus is taken to end, and the one at which sampling stops
// (the neglected tail holds about 1e-6 of the nucleons).
constexpr double kOuterLevel = 1e-3;
constexpr double kSamplingLevel = 1e-7;
constexpr std::size_t kCells = 4096;

// Mean of the proton and neutron masses (PDG), for the oscillator length.
const double kNucleonMass = 938.919 * CLHEP::MeV;

// Li_n(-y) for 0 <= y <= 1 by its alternating series; for the Fermi integrals below y =
// exp(-R / a) is small and a few terms suffice.
double PolylogOfMinus(int n, double y) {
  double sum = 0.0;
  double power = 1.0;
  for (int k = 1; k <= 400; ++k) {
    power *= -y;
    const double term = power / std::pow(static_cast<double>(k), n);
    sum += term;
    if (std::abs(term) <= 1e-17 * std::abs(sum)) {
      break;
    }
  }
  return sum;
}

// Mean square radius of f = 1 / (1 + exp((r - R) / a)) in closed form. The Fermi integrals of
// even powers are a polynomial (the Sommerfeld expansion, which terminates) plus a polylog
// term of order exp(-R / a), y = exp(-R / a):
//   int_0^inf r^2 f dr = R^3 / 3 + pi^2 a^2 R / 3 - 2 a^3 Li3(-y),
//   int_0^inf r^4 f dr = R^5 / 5 + 2 pi^2 a^2 R^3 / 3 + 7 pi^4 a^4 R / 15 - 24 a^5 Li5(-y),
// so that <r^2> = 3/5 R^2 + 7/5 pi^2 a^2 up to terms of order y.
double WoodsSaxonMeanSquare(double R, double a) {
  const double y = std::exp(-R / a);
  const double p2a2 = CLHEP::pi2 * a * a;
  const double a3 = a * a * a;
  const double R2 = R * R;
  const double moment4 = R2 * R2 * R / 5.0 + 2.0 / 3.0 * p2a2 * R2 * R +
                         7.0 / 15.0 * p2a2 * p2a2 * R - 24.0 * a3 * a * a * PolylogOfMinus(5, y);
  const double moment2 = R2 * R / 3.0 + p2a2 * R / 3.0 - 2.0 * a3 * PolylogOfMinus(3, y);
  return moment4 / moment2;
}

} // namespace

HxNuclearDensity::HxNuclearDensity(Shape shapeIn, int A, double radiusIn, double diffusenessIn,
                                   double alphaIn)
    : shape(shapeIn), massNumber(A), radius(radiusIn), diffuseness(diffusenessIn), alpha(alphaIn) {
  if (shape == Shape::Point) {
    // The extent of a lone nucleon.
    outerRadius = kProtonChargeRadius;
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

double HxNuclearDensity::GetProtonChargeRadius() {
  return kProtonChargeRadius;
}

// Folding a density of centres with the proton's charge distribution adds the proton's mean
// square radius r_p^2 to the nuclear one; a Gaussian proton keeps a Gaussian a Gaussian.
HxNuclearDensity HxNuclearDensity::GaussianFromCharge(int A, double chargeRmsRadius) {
  const double rp2 = kProtonChargeRadius * kProtonChargeRadius;
  if (!(chargeRmsRadius * chargeRmsRadius > rp2)) {
    throw std::invalid_argument(
        "HxNuclearDensity::GaussianFromCharge: charge radius not above the proton's");
  }
  return Gaussian(A, std::sqrt(chargeRmsRadius * chargeRmsRadius - rp2));
}

// The oscillator shape (1 + alpha x^2) exp(-x^2), x = r / a, has the form factor
//   F(q) = [1 - alpha q^2 a^2 / (2 (2 + 3 alpha))] exp(-q^2 a^2 / 4)
// (Fourier transform of the Gaussian and of r^2 times it), and a Gaussian proton of rms radius
// r_p has exp(-q^2 r_p^2 / 6). Folding multiplies the form factors, so a centre density of
// oscillator form (b, alpha') folds into the charge density (a, alpha) exactly when
//   a^2 = b^2 + 2/3 r_p^2  and  alpha' b^2 / (2 + 3 alpha') = alpha a^2 / (2 + 3 alpha),
// i.e. b^2 = a^2 - 2/3 r_p^2 and alpha' = alpha a^2 / (b^2 - alpha r_p^2). This is the
// shell-model reading of the fits (1s and 1p orbitals of length b folded with the proton);
// it needs a^2 > (2/3 + alpha) r_p^2. For C-12 it gives b = 1.541 fm, alpha' = 1.874 and a
// centre rms radius of 2.305 fm; alpha = 0 is the Gaussian case.
HxNuclearDensity HxNuclearDensity::HarmonicOscillatorFromCharge(int A, double a, double alphaIn) {
  const double rp2 = kProtonChargeRadius * kProtonChargeRadius;
  if (!(alphaIn >= 0.0) || !(a * a > (2.0 / 3.0 + alphaIn) * rp2)) {
    throw std::invalid_argument("HxNuclearDensity::HarmonicOscillatorFromCharge: need alpha >= 0 "
                                "and a charge density wider than the proton");
  }
  const double b2 = a * a - 2.0 / 3.0 * rp2;
  return HarmonicOscillator(A, std::sqrt(b2), alphaIn * a * a / (b2 - alphaIn * rp2));
}

// The Woods-Saxon shape is not closed under folding, so two properties are matched: the mean
// square radius, exactly (it drops by r_p^2), and the surface width. Across a surface flat on
// the scale of a, -d rho / dr of a Fermi function is a logistic profile of variance
// pi^2 a^2 / 3, and folding adds the proton's variance along the normal, r_p^2 / 3; hence
// a' = sqrt(a^2 - r_p^2 / pi^2). R' then follows from the closed-form mean square radius by
// bisection (it comes out slightly larger than R: in three dimensions folding moves the half-
// density point inwards). Folding the result back reproduces the 2pF fits of Al to Pb within
// 2 % of the central density, where keeping a and shrinking R alone misses by 5-16 %.
HxNuclearDensity HxNuclearDensity::WoodsSaxonFromCharge(int A, double R, double a) {
  const double rp2 = kProtonChargeRadius * kProtonChargeRadius;
  const double a2 = a * a - rp2 / CLHEP::pi2;
  if (!(R > 0.0) || !(a2 > 0.0)) {
    throw std::invalid_argument(
        "HxNuclearDensity::WoodsSaxonFromCharge: need R > 0 and a > r_p / pi");
  }
  const double diffusenessIn = std::sqrt(a2);
  const double target = WoodsSaxonMeanSquare(R, a) - rp2;
  // The mean square radius grows with R. Thinning the surface alone takes more than r_p^2
  // off it (7/5 r_p^2 in the leading term), so R' > R: the first doubling brackets it.
  double lo = 0.0;
  double hi = R;
  while (WoodsSaxonMeanSquare(hi, diffusenessIn) < target) {
    lo = hi;
    hi *= 2.0;
  }
  for (int i = 0; i < 200 && hi - lo > 1e-14 * hi; ++i) {
    const double mid = 0.5 * (lo + hi);
    (WoodsSaxonMeanSquare(mid, diffusenessIn) < target ? lo : hi) = mid;
  }
  return WoodsSaxon(A, 0.5 * (lo + hi), diffusenessIn);
}

HxNuclearDensity HxNuclearDensity::ForNucleus(int A, int Z) {
  if (A < 1 || Z < 0 || Z > A) {
    throw std::invalid_argument("HxNuclearDensity::ForNucleus: need A >= 1 and 0 <= Z <= A");
  }
  if (A == 1) {
    return Point();
  }
  for (const GaussianFit& fit : kGaussianFits) {
    if (fit.A == A) {
      return GaussianFromCharge(A, fit.rms * CLHEP::fermi);
    }
  }
  for (const OscillatorFit& fit : kOscillatorFits) {
    if (fit.A == A && fit.Z == Z) {
      return HarmonicOscillatorFromCharge(A, fit.a * CLHEP::fermi, fit.alpha);
    }
  }
  if (A <= 16) {
    // Shell-model oscillator density: four 1s nucleons and A - 4 in the 1p shell give
    // alpha = (A - 4) / 6. Oscillator quantum hbar omega = 45 A^(-1/3) - 25 A^(-2/3) MeV
    // (J. Blomqvist, A. Molinari, Nucl. Phys. A106 (1968) 545), length
    // a = hbar c / sqrt(m c^2 hbar omega). The orbitals describe nucleon centres, so nothing
    // is unfolded here.
    const double cbrtA = std::cbrt(static_cast<double>(A));
    const double hbarOmega = (45.0 / cbrtA - 25.0 / (cbrtA * cbrtA)) * CLHEP::MeV;
    const double a = CLHEP::hbarc / std::sqrt(kNucleonMass * hbarOmega);
    return HarmonicOscillator(A, a, (A - 4) / 6.0);
  }
  for (const WoodsSaxonFit& fit : kWoodsSaxonFits) {
    if (fit.A == A && fit.Z == Z) {
      return WoodsSaxonFromCharge(A, fit.radius * CLHEP::fermi, fit.diffuseness * CLHEP::fermi);
    }
  }
  // Smooth half-density radius R = 1.12 A^(1/3) - 0.86 A^(-1/3) fm with a = 0.54 fm, as used
  // in Glauber studies (e.g. K. J. Eskola, K. Kajantie, J. Lindfors, Nucl. Phys. B323 (1989)
  // 37); it follows the charge 2pF fits of De Vries et al. (1987) to a few per cent, so it is
  // unfolded like them.
  const double cbrtA = std::cbrt(static_cast<double>(A));
  return WoodsSaxonFromCharge(A, (1.12 * cbrtA - 0.86 / cbrtA) * CLHEP::fermi, 0.54 * CLHEP::fermi);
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
  // factor that makes the relative density 1 at the centre.
  const double li3 = PolylogOfMinus(3, std::exp(-radius / diffuseness));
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
  BuildQuantiles(total);
}

// The inverse cumulative distribution r(u) on the quantiles u_k = k / 512 with its exact slope
// dr/du = 1 / p(r) there (p the normalised r^2 rho), joined by cubic Hermite pieces. Their
// error falls as the fourth power of the cell width but grows towards the singular ends
// (r ~ u^(1/3) at the centre, r ~ -a ln(1 - u) in the tail), so the outermost cells are left to
// the fine table: compared with an exact inverse the radius is then off by less than 3e-5 fm
// for every u (checked for He-4 to Pb-208), as the fine table alone is, far below what any
// sample of configurations resolves. Slopes are limited where needed (F. N. Fritsch,
// R. E. Carlson, SIAM J. Numer. Anal. 17 (1980) 238) so that the inverse stays monotonic.
void HxNuclearDensity::BuildQuantiles(double weightTotal) {
  auto weight = [this](double r) { return r * r * GetRelativeDensity(r); };
  std::vector<double> r(kQuantileCells + 1, 0.0), slope(kQuantileCells + 1, 0.0);
  r[kQuantileCells] = samplingRadius;
  std::size_t j = 0;
  for (std::size_t k = 1; k < kQuantileCells; ++k) {
    const double u = static_cast<double>(k) / static_cast<double>(kQuantileCells);
    while (j + 1 < kCells && cdf[j + 1] <= u) {
      ++j;
    }
    // Newton's method on the cumulative distribution inside fine cell j, integrated by
    // Simpson's rule from its lower edge as the fine table was.
    const double r0 = cellR * static_cast<double>(j);
    const double w0 = weight(r0);
    double x = r0 + cellR * (u - cdf[j]) / (cdf[j + 1] - cdf[j]);
    // The linear start is within a small part of the cell, so the quadratic convergence
    // reaches the last digits in two or three steps.
    for (int iteration = 0; iteration < 6; ++iteration) {
      const double wx = weight(x);
      const double inside =
          cdf[j] + (x - r0) / 6.0 * (w0 + 4.0 * weight(0.5 * (r0 + x)) + wx) / weightTotal;
      const double next = std::clamp(x - (inside - u) * weightTotal / wx, r0, r0 + cellR);
      const bool converged = std::abs(next - x) <= 1e-15 * x;
      x = next;
      if (converged) {
        break;
      }
    }
    r[k] = x;
    slope[k] = weightTotal / weight(x) / static_cast<double>(kQuantileCells);
  }
  quantiles.assign(kQuantileCells, Cubic{{0.0, 0.0, 0.0, 0.0}});
  for (std::size_t k = 1; k + 1 < kQuantileCells; ++k) {
    const double rise = r[k + 1] - r[k];
    double d0 = slope[k];
    double d1 = slope[k + 1];
    const double norm = std::hypot(d0 / rise, d1 / rise);
    if (norm > 3.0) {
      d0 *= 3.0 / norm;
      d1 *= 3.0 / norm;
    }
    quantiles[k] = Cubic{{r[k], d0, 3.0 * rise - 2.0 * d0 - d1, d0 + d1 - 2.0 * rise}};
  }
}

double HxNuclearDensity::InvertFineTable(double u) const {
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

void HxNuclearDensity::SampleRadii(const double* __restrict u, std::size_t n,
                                   double* __restrict r) const {
  if (shape == Shape::Point) {
    std::fill(r, r + n, 0.0);
    return;
  }
  // SampleRadius with the table in a local: the stores into r could otherwise alias it.
  const Cubic* cubics = quantiles.data();
  constexpr double first = static_cast<double>(kInnerFineCells);
  constexpr double end = static_cast<double>(kQuantileCells - kOuterFineCells);
  for (std::size_t i = 0; i < n; ++i) {
    const double x = u[i] * static_cast<double>(kQuantileCells);
    if (x >= first && x < end) {
      const auto k = static_cast<int>(x);
      const double t = x - static_cast<double>(k);
      const double* c = cubics[k].c;
      r[i] = c[0] + t * (c[1] + t * (c[2] + t * c[3]));
    } else {
      r[i] = SampleRadius(u[i]);
    }
  }
}

double HxNuclearDensity::GetFermiMomentum(double r, double fraction) const {
  if (shape == Shape::Point) {
    return 0.0;
  }
  return CLHEP::hbarc * std::cbrt(3.0 * CLHEP::pi2 * fraction * GetDensity(r));
}
