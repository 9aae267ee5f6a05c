// Two-channel eikonal pomeron + secondary-reggeon model of hadron-nucleon scattering: species
// parameter sets, impact-parameter probabilities and their integrals over d^2b.
#include "HxPomeronCrossSection.hh"

#include "HxParticleDefinition.hh"

#include <CLHEP/Units/PhysicalConstants.h>
#include <CLHEP/Units/SystemOfUnits.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <iterator>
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
// Below this many cut pomerons and this Poisson mean the term is a product of k factors; beyond
// either, logarithms keep it from underflowing.
constexpr int productTermsUpTo = 32;
constexpr double largestProductMean = 500.0;

// Couplings of one species, GeV^-2.
struct SpeciesFit {
  double gamma, r2, reggeonGamma;
};
// fit* constants: written by tools/fit_pomeron.py
#include "HxPomeronFitParameters.inc"

// A state that does not absorb would turn an infinite eikonal into 0 * inf; the fit keeps both
// absorbing, and the weights in (0, 1).
static_assert(fitWeakStrength > 0.0 && fitStrongStrength > fitWeakStrength,
              "both diffractive eigenstates absorb");
static_assert(fitWeakWeight > 0.0 && fitWeakWeight < 1.0, "eigenstate weights in (0, 1)");
static_assert(fitReggeonR2 + fitReggeonAlphaPrime * (fitSFreeze - fitS0) / fitSFreeze > 0.0,
              "the reggeon profile has a width at the freeze point (ln x >= 1 - 1/x)");

// e^{-x} x^k / k! for k >= 1 and x >= 0 (NaN for x NaN or infinite).
double PoissonTerm(double x, int k) {
  if (k <= productTermsUpTo && x <= largestProductMean) {
    double term = std::exp(-x);
    for (int i = 1; i <= k; ++i) {
      term *= x / i;
    }
    return term;
  }
  return std::exp(-x + k * std::log(x) - std::lgamma(k + 1.0));
}

// An upper bound of ln x, above it by less than ln 2: x = m 2^e with m in [1/2, 1) has
// ln x < e ln 2. The binary exponent costs far less than a logarithm.
double LogarithmAbove(double x) {
  if (!(x > 0.0) || !std::isfinite(x)) {
    return std::log(x);
  }
  int exponent = 0;
  std::frexp(x, &exponent);
  return exponent * std::log(2.0);
}

} // namespace

HxPomeronCrossSection::Parameters
HxPomeronCrossSection::GetFittedParameters(const HxParticleDefinition* projectile) {
  if (projectile == nullptr) {
    throw std::invalid_argument("HxPomeronCrossSection: null projectile definition");
  }
  // Least-squares fit of tools/fit_pomeron.py (table: docs/pomeron-fit.md). The pomeron
  // trajectory and the eigenstates are common to all species; the secondary reggeon has a
  // fixed trajectory and no vertex slope of its own.
  SpeciesFit fit = fitPion;
  switch (SpeciesOf(*projectile)) {
  case Species::nucleon:
    fit = fitNucleon;
    break;
  case Species::kaon:
    fit = fitKaon;
    break;
  case Species::pion:
    break;
  }
  Parameters par{};
  par.s0 = fitS0 * CLHEP::GeV * CLHEP::GeV;
  par.sFreeze = fitSFreeze * CLHEP::GeV * CLHEP::GeV;
  par.delta = fitDelta;
  par.alphaPrime = fitAlphaPrime * invGeV2;
  par.gamma = fit.gamma * invGeV2;
  par.r2 = fit.r2 * invGeV2;
  par.reggeonGamma = fit.reggeonGamma * invGeV2;
  par.reggeonDelta = fitReggeonDelta;
  par.reggeonAlphaPrime = fitReggeonAlphaPrime * invGeV2;
  par.reggeonR2 = fitReggeonR2 * invGeV2;
  par.weight = {fitWeakWeight, 1.0 - fitWeakWeight};
  par.strength = {fitWeakStrength, fitStrongStrength};
  return par;
}

HxPomeronCrossSection::HxPomeronCrossSection(const HxParticleDefinition* projectile)
    : par(GetFittedParameters(projectile)) {}

HxPomeronCrossSection::HxPomeronCrossSection(const Parameters& parameters) : par(parameters) {
  const Parameters& p = parameters;
  const double all[] = {
      p.s0,        p.sFreeze,      p.delta,        p.alphaPrime,        p.gamma,
      p.r2,        p.reggeonGamma, p.reggeonDelta, p.reggeonAlphaPrime, p.reggeonR2,
      p.weight[0], p.weight[1],    p.strength[0],  p.strength[1]};
  const bool finite =
      std::all_of(std::begin(all), std::end(all), [](double x) { return std::isfinite(x); });
  // The profiles' widths at sFreeze, the lowest s they are taken at.
  const double xi = std::log(p.sFreeze / p.s0);
  const bool widths =
      p.r2 + p.alphaPrime * xi > 0.0 && p.reggeonR2 + p.reggeonAlphaPrime * xi > 0.0;
  const bool states = p.weight[0] > 0.0 && p.weight[0] < 1.0 &&
                      std::fabs(p.weight[0] + p.weight[1] - 1.0) <= 1e-12 && p.strength[0] > 0.0 &&
                      p.strength[1] > p.strength[0];
  if (!finite || !(p.s0 > 0.0) || !(p.sFreeze > 0.0) || !(p.gamma > 0.0) ||
      !(p.reggeonGamma >= 0.0) || !widths || !states) {
    throw std::invalid_argument("HxPomeronCrossSection: pomeron constants out of range");
  }
}

HxPomeronCrossSection::Eikonal HxPomeronCrossSection::GetEikonal(double s) const {
  // Below the lowest hadron-nucleon threshold (or for a meaningless s) the energy dependence is
  // frozen there, where the reggeon's profile still has a width. A NaN s stays NaN.
  const double xi = std::log((s > par.sFreeze ? s : (std::isnan(s) ? s : par.sFreeze)) / par.s0);
  const double lambdaP = par.r2 + par.alphaPrime * xi;
  const double lambdaR = par.reggeonR2 + par.reggeonAlphaPrime * xi;
  Eikonal e;
  e.s = s;
  e.pomeronHeight = par.gamma / lambdaP * std::exp(par.delta * xi);
  e.pomeronFall = 0.25 / lambdaP;
  e.reggeonHeight = par.reggeonGamma / lambdaR * std::exp(par.reggeonDelta * xi);
  e.reggeonFall = 0.25 / lambdaR;
  return e;
}

double HxPomeronCrossSection::IntegrationRange2(const Eikonal& e) const {
  // the strong state feels the largest eikonal
  const double strongest = par.strength[1];
  auto reach = [strongest](double height, double fall) {
    const double top = strongest * height;
    return top > negligibleEikonal ? std::log(top / negligibleEikonal) / fall : 0.0;
  };
  return std::max(reach(e.pomeronHeight, e.pomeronFall), reach(e.reggeonHeight, e.reggeonFall));
}

HxPomeronCrossSection::Profile HxPomeronCrossSection::GetProfile(double s,
                                                                 double impactParameter2) const {
  return GetProfile(GetEikonal(s), impactParameter2);
}

HxPomeronCrossSection::Profile HxPomeronCrossSection::GetProfile(const Eikonal& e,
                                                                 double impactParameter2) const {
  return {e.pomeronHeight * std::exp(-impactParameter2 * e.pomeronFall),
          e.reggeonHeight * std::exp(-impactParameter2 * e.reggeonFall)};
}

double HxPomeronCrossSection::Amplitude(double chi) const {
  return -(par.weight[0] * std::expm1(-par.strength[0] * chi) +
           par.weight[1] * std::expm1(-par.strength[1] * chi));
}

double HxPomeronCrossSection::GetInelasticProbability(const Profile& profile) const {
  // total - elastic = 2 <a> - <a>^2
  const double amplitude = Amplitude(profile.pomeron + profile.reggeon);
  return amplitude * (2.0 - amplitude);
}

double HxPomeronCrossSection::GetDiffractiveProbability(const Profile& profile) const {
  // <a^2> - <a>^2 of two states: w_1 w_2 (a_1 - a_2)^2
  const double chi = profile.pomeron + profile.reggeon;
  const double difference = std::expm1(-par.strength[0] * chi) - std::expm1(-par.strength[1] * chi);
  return par.weight[0] * par.weight[1] * difference * difference;
}

HxPomeronCrossSection::Probabilities
HxPomeronCrossSection::GetInelasticAndDiffractive(const Profile& profile) const {
  const double chi = profile.pomeron + profile.reggeon;
  const double weak = std::expm1(-par.strength[0] * chi);
  const double strong = std::expm1(-par.strength[1] * chi);
  const double amplitude = -(par.weight[0] * weak + par.weight[1] * strong);
  const double difference = weak - strong;
  return {amplitude * (2.0 - amplitude), par.weight[0] * par.weight[1] * difference * difference};
}

double HxPomeronCrossSection::GetNonDiffractiveProbability(const Profile& profile) const {
  const double twoChi = 2.0 * (profile.pomeron + profile.reggeon);
  return -(par.weight[0] * std::expm1(-par.strength[0] * twoChi) +
           par.weight[1] * std::expm1(-par.strength[1] * twoChi));
}

double HxPomeronCrossSection::GetCutPomeronProbability(const Profile& profile, int k) const {
  if (k < 1) {
    return 0.0;
  }
  double sum = 0.0;
  for (std::size_t j = 0; j < par.weight.size(); ++j) {
    const double meanPomerons = 2.0 * par.strength[j] * profile.pomeron;
    double term = PoissonTerm(meanPomerons, k);
    if (k == 1) {
      // no pomeron cut, at least one reggeon: still one collision
      term -= std::exp(-meanPomerons) * std::expm1(-2.0 * par.strength[j] * profile.reggeon);
    }
    sum += par.weight[j] * term;
  }
  return sum;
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

double HxPomeronCrossSection::GetInelasticBound2(const Eikonal& e, double probability) const {
  if (probability <= 0.0) {
    return std::numeric_limits<double>::infinity();
  }
  // 2<a> - <a>^2 <= 2<a> <= 2 lambda_max chi: beyond the b^2 at which each of chi_P and chi_R
  // has fallen to p / (8 lambda_max), the probability is below p / 2. The factor 2 leaves room
  // for the rounding of the computed probability, whose relative error is a few ulps.
  const double scale = 8.0 * par.strength[1] / probability;
  const double b2 = std::max(LogarithmAbove(scale * e.pomeronHeight) / e.pomeronFall,
                             LogarithmAbove(scale * e.reggeonHeight) / e.reggeonFall);
  return std::max(b2, 0.0); // NaN stays NaN
}

double HxPomeronCrossSection::GetInelasticReach2(double s, double probability) const {
  return GetInelasticReach2(GetEikonal(s), probability);
}

double HxPomeronCrossSection::GetInelasticReach2(const Eikonal& e, double probability) const {
  if (std::isnan(probability) || std::isnan(e.pomeronHeight) || std::isnan(e.reggeonHeight)) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  if (probability <= 0.0) {
    return std::numeric_limits<double>::infinity();
  }
  if (!(GetInelasticProbability(GetProfile(e, 0.0)) >= probability)) {
    return 0.0;
  }
  // 2<a> - <a>^2 = p gives <a> = 1 - sqrt(1 - p), written without cancellation.
  const double chi = EikonalForAmplitude(probability / (1.0 + std::sqrt(1.0 - probability)));
  if (!std::isfinite(chi)) {
    return 0.0; // a probability reached only by an infinite eikonal: only head-on
  }
  return ImpactParameter2ForEikonal(e, chi);
}

double HxPomeronCrossSection::EikonalForAmplitude(double amplitude) const {
  // The eikonal with <e^{-lambda chi}> = 1 - <a>: F(chi) = ln<e^{-lambda chi}> - ln(1 - <a>)
  // is convex and falls, so Newton's steps from chi = 0 rise monotonically to the root.
  const double target = std::log1p(-amplitude);
  double chi = 0.0;
  for (int i = 0; i < 200; ++i) {
    const double survival = 1.0 - Amplitude(chi);
    const double slope = -(par.weight[0] * par.strength[0] * std::exp(-par.strength[0] * chi) +
                           par.weight[1] * par.strength[1] * std::exp(-par.strength[1] * chi)) /
                         survival;
    const double step = (target - std::log1p(-Amplitude(chi))) / slope;
    if (!(step > 0.0)) {
      break;
    }
    chi += step;
    if (step <= 4.0 * std::numeric_limits<double>::epsilon() * chi) {
      break;
    }
  }
  return chi;
}

double HxPomeronCrossSection::ImpactParameter2ForEikonal(const Eikonal& e, double chi) {
  // b^2 with chi_P(b^2) + chi_R(b^2) = chi: G(t) = ln chi(t) - ln chi is convex and falls in
  // t = b^2, so Newton's steps from t = 0 rise monotonically to the root. Logarithms keep the
  // far tail from underflowing.
  const double logTarget = std::log(chi);
  const double logP = std::log(e.pomeronHeight);
  const double logR = std::log(e.reggeonHeight);
  double b2 = 0.0;
  for (int i = 0; i < 200; ++i) {
    const double exponentP = logP - e.pomeronFall * b2;
    const double exponentR = logR - e.reggeonFall * b2;
    const double top = std::max(exponentP, exponentR);
    const double partP = std::exp(exponentP - top);
    const double partR = std::exp(exponentR - top);
    const double value = top + std::log(partP + partR);
    const double slope = -(e.pomeronFall * partP + e.reggeonFall * partR) / (partP + partR);
    const double step = (logTarget - value) / slope;
    if (!(step > 0.0)) {
      break;
    }
    b2 += step;
    if (step <= 4.0 * std::numeric_limits<double>::epsilon() * b2) {
      break;
    }
  }
  return b2;
}

HxPomeronCrossSection::EikonalEnvelope
HxPomeronCrossSection::GetEikonalEnvelope(double sLow, double sHigh) const {
  EikonalEnvelope envelope;
  if (!(sLow <= sHigh) || !std::isfinite(sLow) || !std::isfinite(sHigh)) {
    return envelope;
  }
  // GetEikonal's xi, lambdas, heights and falls are each within a few ulps (1e-15) of their
  // exact values at the computed s; these margins are a million times wider.
  constexpr double margin = 1e-9;
  const double xiLow = std::log((sLow > par.sFreeze ? sLow : par.sFreeze) / par.s0);
  const double xiHigh = std::log((sHigh > par.sFreeze ? sHigh : par.sFreeze) / par.s0);
  const double lowest = xiLow - margin * (1.0 + std::abs(xiLow));
  const double highest = xiHigh + margin * (1.0 + std::abs(xiHigh));
  // lambda is linear and e^{delta xi} monotonic in xi: both bounds sit at the range's ends.
  auto bound = [&](double gamma, double r2, double alphaPrime, double delta, double& height,
                   double& fall) {
    const double lambdaLow = r2 + alphaPrime * lowest;
    const double lambdaHigh = r2 + alphaPrime * highest;
    const double smallest = std::min(lambdaLow, lambdaHigh);
    if (!(smallest > 0.0) || !(gamma > 0.0)) {
      return false;
    }
    height = gamma / smallest * std::max(std::exp(delta * lowest), std::exp(delta * highest)) *
             (1.0 + margin);
    fall = 0.25 / std::max(lambdaLow, lambdaHigh) * (1.0 - margin);
    return true;
  };
  EikonalEnvelope bounded;
  if (!bound(par.gamma, par.r2, par.alphaPrime, par.delta, bounded.pomeronHeight,
             bounded.pomeronFall) ||
      !bound(par.reggeonGamma, par.reggeonR2, par.reggeonAlphaPrime, par.reggeonDelta,
             bounded.reggeonHeight, bounded.reggeonFall)) {
    return envelope;
  }
  // 2<a> - <a>^2 <= 2<a> <= 2 <lambda> chi, since 1 - e^{-x} <= x.
  bounded.probabilityPerEikonal =
      2.0 * (par.weight[0] * par.strength[0] + par.weight[1] * par.strength[1]) * (1.0 + margin);
  bounded.sLow = sLow;
  bounded.sHigh = sHigh;
  // Where each exchange's part of the ceiling has fallen to a quarter of 2^-60 (the quarter
  // steps of the exponential's bound give away at most 2^{1/4}); the far ceiling itself is
  // the ceiling there, so the rule holds whatever the rounding of this estimate.
  const double scale = 4.0 * bounded.probabilityPerEikonal / 0x1p-60;
  const double b2 = std::max({std::log(scale * bounded.pomeronHeight) / bounded.pomeronFall,
                              std::log(scale * bounded.reggeonHeight) / bounded.reggeonFall, 0.0});
  if (std::isfinite(b2)) {
    bounded.farImpactParameter2 = b2;
    bounded.farCeiling = GetInelasticCeiling(bounded, b2);
  }
  return bounded;
}

HxPomeronCrossSection::InelasticCeilingTable::InelasticCeilingTable(
    const HxPomeronCrossSection& crossSection, double low, double high)
    : InelasticCeilingTable() {
  const EikonalEnvelope envelope = crossSection.GetEikonalEnvelope(low, high);
  if (!envelope.Covers(low) || !std::isfinite(envelope.pomeronHeight) ||
      !std::isfinite(envelope.reggeonHeight) || !std::isfinite(envelope.farImpactParameter2)) {
    return;
  }
  // A computed profile at b^2 >= edge and a covered s is at most the envelope's eikonal at the
  // edge: its heights lie above and its falls below GetEikonal's, and the rounding of
  // b^2 * fall, of the exponential, of the product and of the sum is a few ulps (the
  // exponent's times edge * fall, kept below 1e5) far inside chiMargin. The exponentials of
  // the edges are powers of the first cell's, each product rounding by half an ulp: below
  // 1e-11 relative over the cells. The probability 1 - <e^{-lambda chi}>^2 rises with chi
  // and is concave, so a relative excess of chi gives no larger one of the probability; the
  // probability of the selection and the one worked out here round by a few ulps each, and
  // where they underflow the absolute term takes over.
  constexpr double chiMargin = 1e-9;
  constexpr double probabilityMargin = 1e-9;
  const double reach2 = envelope.farImpactParameter2;
  if (!(reach2 * std::max(envelope.pomeronFall, envelope.reggeonFall) < 1e5)) {
    return;
  }
  auto bound = [&](double pomeronFactor, double reggeonFactor) {
    const double chi =
        (envelope.pomeronHeight * pomeronFactor + envelope.reggeonHeight * reggeonFactor) *
        (1.0 + chiMargin);
    const double amplitude = crossSection.Amplitude(chi);
    return amplitude * (2.0 - amplitude) * (1.0 + probabilityMargin) + 1e-300;
  };
  if (!(reach2 > 0.0)) {
    // Below 2^-60 already head-on: every b^2 falls in the first cell.
    ceiling.fill(bound(1.0, 1.0));
  } else {
    cellsPerUnit = static_cast<double>(Cells) / reach2;
    // b^2 * cellsPerUnit >= k, as rounded, holds only for b^2 >= k / cellsPerUnit within a few
    // ulps: each cell is bounded from an edge a little inside its own.
    const double width = reach2 / static_cast<double>(Cells) * (1.0 - 1e-12);
    const double pomeronStep = std::exp(-width * envelope.pomeronFall);
    const double reggeonStep = std::exp(-width * envelope.reggeonFall);
    double pomeronFactor = 1.0;
    double reggeonFactor = 1.0;
    for (std::size_t k = 0; k <= Cells; ++k) {
      ceiling[k] = bound(pomeronFactor, reggeonFactor);
      pomeronFactor *= pomeronStep;
      reggeonFactor *= reggeonStep;
    }
  }
  sLow = low;
  sHigh = high;
}

HxPomeronCrossSection::CutPomeronSeries::CutPomeronSeries(const HxPomeronCrossSection& cs,
                                                          const Profile& at)
    : crossSection(cs), profile(at) {
  for (std::size_t j = 0; j < mean.size(); ++j) {
    mean[j] = 2.0 * cs.par.strength[j] * at.pomeron;
    absorption[j] = std::exp(-mean[j]);
    product[j] = absorption[j];
  }
}

double HxPomeronCrossSection::CutPomeronSeries::Next() {
  // The same operations as GetCutPomeronProbability(profile, k), the product of PoissonTerm
  // carried over from k - 1.
  ++k;
  const Parameters& par = crossSection.par;
  double sum = 0.0;
  for (std::size_t j = 0; j < par.weight.size(); ++j) {
    double term = 0.0;
    if (k <= productTermsUpTo && mean[j] <= largestProductMean) {
      product[j] *= mean[j] / k;
      term = product[j];
    } else {
      term = PoissonTerm(mean[j], k);
    }
    if (k == 1) {
      term -= absorption[j] * std::expm1(-2.0 * par.strength[j] * profile.reggeon);
    }
    sum += par.weight[j] * term;
  }
  return sum;
}

double HxPomeronCrossSection::Integrate(double s, Integrand what) const {
  const Eikonal eikonal = GetEikonal(s);
  // A NaN eikonal (s NaN or +inf) has no range to integrate over; its cross sections are NaN
  // like its probabilities, not zero.
  if (std::isnan(eikonal.pomeronHeight) || std::isnan(eikonal.reggeonHeight)) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  const double b2Max = IntegrationRange2(eikonal);
  if (b2Max <= 0.0) {
    return 0.0;
  }
  auto density = [&](double b2) {
    const Profile profile = GetProfile(eikonal, b2);
    switch (what) {
    case Integrand::total:
      return 2.0 * Amplitude(profile.pomeron + profile.reggeon);
    case Integrand::elastic:
      return std::pow(Amplitude(profile.pomeron + profile.reggeon), 2);
    case Integrand::inelastic:
      return GetInelasticProbability(profile);
    case Integrand::diffractive:
      return GetDiffractiveProbability(profile);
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
