// Quasi-eikonal pomeron + secondary-reggeon model of hadron-nucleon scattering: species
// parameter sets, impact-parameter probabilities and their integrals over d^2b.
#include "HxPomeronCrossSection.hh"

#include "HxParticleDefinition.hh"

#include <CLHEP/Units/PhysicalConstants.h>
#include <CLHEP/Units/SystemOfUnits.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace {

// 1 GeV^-2 in CLHEP area units: (hbar c)^2 / GeV^2, about 0.3894 mb.
const double invGeV2 = CLHEP::hbarc_squared / (CLHEP::GeV * CLHEP::GeV);

enum class Species { nucleon, pion, kaon };

// Mesons of non-zero net strangeness: exactly one of the two quark digits of the PDG code
// (tens and hundreds) is a strange quark.
bool IsStrangeMeson(int pdgCode) {
  const int code = std::abs(pdgCode);
  const int q1 = (code / 100) % 10;
  const int q2 = (code / 10) % 10;
  return (q1 == 3) != (q2 == 3);
}

Species SpeciesOf(const HxParticleDefinition& projectile) {
  if (projectile.GetBaryonNumber() != 0) {
    return Species::nucleon;
  }
  if (projectile.GetParticleType() == "meson" && IsStrangeMeson(projectile.GetPDGEncoding())) {
    return Species::kaon;
  }
  return Species::pion;
}

// 10-point Gauss-Legendre nodes and weights on [-1, 1] (positive half).
constexpr std::array<double, 5> glNode = {0.1488743389816312, 0.4333953941292472,
                                          0.6794095682990244, 0.8650633666889845,
                                          0.9739065285171717};
constexpr std::array<double, 5> glWeight = {0.2955242247147529, 0.2692667193099963,
                                            0.2190863625159820, 0.1494513491505806,
                                            0.0666713443086881};
constexpr int integrationPanels = 64;
// The eikonal is cut where it has fallen below this value.
constexpr double negligibleEikonal = 1e-14;

} // namespace

HxPomeronCrossSection::HxPomeronCrossSection(const HxParticleDefinition* projectile) {
  if (projectile == nullptr) {
    throw std::invalid_argument("HxPomeronCrossSection: null projectile definition");
  }
  // Least-squares fit of tools/fit_pomeron.py (table: docs/pomeron-fit.md) to the PDG fit of
  // the total pp (sqrt(s) 10 GeV - 13 TeV), pi p and K p (charge average, 20 - 1000 GeV/c)
  // cross sections, the measured pp inelastic cross sections (STAR, ALICE, TOTEM), the low-mass
  // diffractive fraction of the pp inelastic cross section and the pi p, K p elastic fractions.
  // The pomeron trajectory and C are common to all species; the secondary reggeon has
  // intercept 0.5 and slope 0.9 GeV^-2 (exchange-degenerate f/omega trajectory).
  struct SpeciesFit {
    double gamma, r2, reggeonGamma, reggeonR2; // mm^2
  };
  const SpeciesFit nucleonFit{2.90583 * invGeV2, 1.26748 * invGeV2, 32.78978 * invGeV2,
                              0.30000 * invGeV2};
  const SpeciesFit pionFit{1.61690 * invGeV2, 1.01537 * invGeV2, 7.76839 * invGeV2,
                           4.02467 * invGeV2};
  const SpeciesFit kaonFit{1.37295 * invGeV2, 0.85870 * invGeV2, 3.89409 * invGeV2,
                           10.00000 * invGeV2};
  const double delta = 0.11997;
  const double alphaPrime = 0.32290 * invGeV2;
  const double c = 1.72707;

  SpeciesFit fit = pionFit;
  switch (SpeciesOf(*projectile)) {
  case Species::nucleon:
    fit = nucleonFit;
    break;
  case Species::kaon:
    fit = kaonFit;
    break;
  case Species::pion:
    break;
  }
  par.s0 = 1.0 * CLHEP::GeV * CLHEP::GeV;
  par.delta = delta;
  par.alphaPrime = alphaPrime;
  par.gamma = fit.gamma;
  par.r2 = fit.r2;
  par.c = c;
  par.reggeonGamma = fit.reggeonGamma;
  par.reggeonDelta = -0.5;
  par.reggeonAlphaPrime = 0.9 * invGeV2;
  par.reggeonR2 = fit.reggeonR2;
}

const HxPomeronCrossSection::Eikonal& HxPomeronCrossSection::EikonalAt(double s) const {
  if (s == cache.s) {
    return cache;
  }
  // Below s0 (or for a meaningless s) the energy dependence is frozen at s = s0. A NaN s stays
  // NaN rather than passing for s0.
  const double xi = s > par.s0 ? std::log(s / par.s0) : (std::isnan(s) ? s : 0.0);
  const double lambdaP = par.r2 + par.alphaPrime * xi;
  const double lambdaR = par.reggeonR2 + par.reggeonAlphaPrime * xi;
  Eikonal e;
  e.s = s;
  e.pomeronHeight = par.c * par.gamma / lambdaP * std::exp(par.delta * xi);
  e.pomeronFall = 0.25 / lambdaP;
  e.reggeonHeight = par.c * par.reggeonGamma / lambdaR * std::exp(par.reggeonDelta * xi);
  e.reggeonFall = 0.25 / lambdaR;
  auto reach = [](double height, double fall) {
    return height > negligibleEikonal ? std::log(height / negligibleEikonal) / fall : 0.0;
  };
  e.b2Max = std::max(reach(e.pomeronHeight, e.pomeronFall), reach(e.reggeonHeight, e.reggeonFall));
  cache = e;
  return cache;
}

double HxPomeronCrossSection::Chi(double s, double impactParameter2) const {
  const Profile p = GetProfile(s, impactParameter2);
  return p.pomeron + p.reggeon;
}

HxPomeronCrossSection::Profile HxPomeronCrossSection::GetProfile(double s,
                                                                 double impactParameter2) const {
  const Eikonal& e = EikonalAt(s);
  return {e.pomeronHeight * std::exp(-impactParameter2 * e.pomeronFall),
          e.reggeonHeight * std::exp(-impactParameter2 * e.reggeonFall)};
}

double HxPomeronCrossSection::GetInelasticProbability(const Profile& profile) const {
  // total - elastic = (2/C) y - (1/C^2) y^2 with y = 1 - e^{-chi}
  const double y = -std::expm1(-(profile.pomeron + profile.reggeon));
  const double invC = 1.0 / par.c;
  return invC * y * (2.0 - invC * y);
}

double HxPomeronCrossSection::GetDiffractiveProbability(const Profile& profile) const {
  const double y = -std::expm1(-(profile.pomeron + profile.reggeon));
  return (par.c - 1.0) / (par.c * par.c) * y * y;
}

double HxPomeronCrossSection::GetNonDiffractiveProbability(const Profile& profile) const {
  return -std::expm1(-2.0 * (profile.pomeron + profile.reggeon)) / par.c;
}

double HxPomeronCrossSection::GetCutPomeronProbability(const Profile& profile, int k) const {
  if (k < 1) {
    return 0.0;
  }
  const double twoChi = 2.0 * (profile.pomeron + profile.reggeon);
  if (twoChi <= 0.0) {
    return 0.0;
  }
  // Poisson term e^{-2chi} (2chi)^k / k!, in logarithms so that any k is safe
  const double logTerm = -twoChi + k * std::log(twoChi) - std::lgamma(k + 1.0);
  return std::exp(logTerm) / par.c;
}

double HxPomeronCrossSection::GetInelasticProbability(double s, double impactParameter2) const {
  return GetInelasticProbability(GetProfile(s, impactParameter2));
}

double HxPomeronCrossSection::GetDiffractiveProbability(double s, double impactParameter2) const {
  return GetDiffractiveProbability(GetProfile(s, impactParameter2));
}

double HxPomeronCrossSection::GetNonDiffractiveProbability(double s,
                                                           double impactParameter2) const {
  return GetNonDiffractiveProbability(GetProfile(s, impactParameter2));
}

double HxPomeronCrossSection::GetCutPomeronProbability(double s, double impactParameter2,
                                                       int k) const {
  return GetCutPomeronProbability(GetProfile(s, impactParameter2), k);
}

double HxPomeronCrossSection::GetInelasticReach2(double s, double probability) const {
  if (!(probability > 0.0)) {
    return std::numeric_limits<double>::infinity();
  }
  // Invert P = (1/C) y (2 - y/C): y = C (1 - sqrt(1 - P)), written without cancellation.
  if (!(probability < 1.0)) {
    return 0.0;
  }
  const double y = par.c * probability / (1.0 + std::sqrt(1.0 - probability));
  if (!(y < 1.0)) {
    return 0.0;
  }
  const double target = -std::log1p(-y); // eikonal at which P reaches the probability
  const Eikonal& e = EikonalAt(s);
  if (!(e.pomeronHeight + e.reggeonHeight >= target)) {
    return 0.0;
  }
  // ln chi(b^2) is convex in b^2 (log of a sum of exponentials), so Newton's steps on it,
  // started where the larger single term alone reaches the target, approach the root from
  // below and never pass it.
  auto single = [target](double height, double fall) {
    return height > target ? std::log(height / target) / fall : 0.0;
  };
  double b2 =
      std::max(single(e.pomeronHeight, e.pomeronFall), single(e.reggeonHeight, e.reggeonFall));
  for (int i = 0; i < 50; ++i) {
    const double p = e.pomeronHeight * std::exp(-b2 * e.pomeronFall);
    const double r = e.reggeonHeight * std::exp(-b2 * e.reggeonFall);
    const double chi = p + r;
    const double slope = (p * e.pomeronFall + r * e.reggeonFall) / chi; // -d ln chi / d b^2
    const double step = std::log(chi / target) / slope;
    b2 += step;
    if (!(step > 1e-15 * b2)) {
      break;
    }
  }
  // A few ulps outwards: the bound must not fall short of the root.
  return b2 * (1.0 + 1e-13);
}

double HxPomeronCrossSection::Integrate(double s, Integrand what) const {
  const Eikonal& eikonal = EikonalAt(s);
  // A NaN eikonal (s NaN or +inf) has no range to integrate over; its cross sections are NaN
  // like its probabilities, not zero.
  if (std::isnan(eikonal.pomeronHeight) || std::isnan(eikonal.reggeonHeight)) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  const double b2Max = eikonal.b2Max;
  if (b2Max <= 0.0) {
    return 0.0;
  }
  const double invC = 1.0 / par.c;
  auto density = [&](double b2) {
    switch (what) {
    case Integrand::total:
      return 2.0 * invC * -std::expm1(-Chi(s, b2));
    case Integrand::elastic:
      return std::pow(invC * std::expm1(-Chi(s, b2)), 2);
    case Integrand::inelastic:
      return GetInelasticProbability(s, b2);
    case Integrand::diffractive:
      return GetDiffractiveProbability(s, b2);
    }
    return 0.0;
  };
  // d^2b = pi d(b^2); Gauss-Legendre panels in b^2, where the integrands are smooth.
  const double width = b2Max / integrationPanels;
  double sum = 0.0;
  for (int panel = 0; panel < integrationPanels; ++panel) {
    const double mid = (panel + 0.5) * width;
    for (std::size_t i = 0; i < glNode.size(); ++i) {
      const double dx = 0.5 * width * glNode[i];
      sum += glWeight[i] * (density(mid - dx) + density(mid + dx));
    }
  }
  return CLHEP::pi * 0.5 * width * sum;
}

double HxPomeronCrossSection::GetTotalCrossSection(double s) const {
  return Integrate(s, Integrand::total);
}

double HxPomeronCrossSection::GetElasticCrossSection(double s) const {
  return Integrate(s, Integrand::elastic);
}

double HxPomeronCrossSection::GetInelasticCrossSection(double s) const {
  return Integrate(s, Integrand::inelastic);
}

double HxPomeronCrossSection::GetDiffractiveCrossSection(double s) const {
  return Integrate(s, Integrand::diffractive);
}
