// Production cross-section sample of one nuclear configuration at stratified impact parameters.
#include "HxProductionCrossSection.hh"

#include "HxFastMath.hh"
#include "HxNucleon.hh"
#include "HxSplitMix64.hh"

#include <CLHEP/Units/PhysicalConstants.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Slack on the envelope's heights and fall rates for the rounding of each nucleon's own eikonal,
// a few ulps off the exact function whose extremes lie at the ends of the range.
constexpr double roundingSlack = 1e-12;

// The eikonal constants from the ends of the range must meet the pomeron model's at the middle
// to this relative difference; rounding leaves a few 1e-16.
constexpr double eikonalTolerance = 1e-13;

// The pomeron model's fit, for its diffractive eigenstates (common to every species; the
// couplings of the species stay with HxPomeronCrossSection). A test holds the factors computed
// from them to GetInelasticProbability.
struct SpeciesFit {
  double gamma, r2, reggeonGamma;
};
#include "HxPomeronFitParameters.inc"

// The loops that carry the sample's arithmetic are built twice on x86-64, for processors with
// AVX2 (four numbers a step instead of two) and for any other, and the loader picks the one
// the processor runs. Both do the same operations in the same order (no contraction into
// fused multiply-adds in this file), so that the numbers do not depend on the machine.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define HX_VECTOR_LOOP __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define HX_VECTOR_LOOP
#endif

// In the pomeron model each exchange's lambda = 1 / (4 fall) is linear in ln s and
// ln(height lambda) too (above the freeze of the energy dependence): both follow from the
// eikonals at the ends of the range, as functions of delta = ln(s / sLow).
struct Line {
  double lambda = 0.0, slope = 0.0, product = 0.0, rate = 0.0;
  Line(double heightLow, double fallLow, double heightHigh, double fallHigh, double span) {
    lambda = 0.25 / fallLow;
    const double lambdaHigh = 0.25 / fallHigh;
    product = heightLow * lambda;
    if (span > 0.0) {
      slope = (lambdaHigh - lambda) / span;
      rate = std::log(heightHigh * lambdaHigh / product) / span;
    }
  }
  void At(double delta, double& height, double& fall) const {
    const double inverse = 1.0 / (lambda + slope * delta);
    fall = 0.25 * inverse;
    height = product * inverse * hxfast::Exp(rate * delta);
  }
};

// The squared distances of the nucleons from the point (bx, by), and how many are within near2.
HX_VECTOR_LOOP std::size_t Distances2(std::size_t n, const double* __restrict x,
                                      const double* __restrict y, double bx, double by,
                                      double near2, double* __restrict d2) {
  std::size_t near = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double dx = bx - x[i];
    const double dy = by - y[i];
    d2[i] = dx * dx + dy * dy;
    near += d2[i] <= near2;
  }
  return near;
}

// The eikonal constants at the ratios s / sLow, which come in the place of the pomeron heights.
HX_VECTOR_LOOP void EikonalsAt(std::size_t n, const Line& pomeron, const Line& reggeon,
                               double* __restrict pomeronHeight, double* __restrict pomeronFall,
                               double* __restrict reggeonHeight, double* __restrict reggeonFall) {
  const Line p = pomeron;
  const Line r = reggeon;
  for (std::size_t j = 0; j < n; ++j) {
    const double delta = hxfast::Log(pomeronHeight[j]);
    p.At(delta, pomeronHeight[j], pomeronFall[j]);
    r.At(delta, reggeonHeight[j], reggeonFall[j]);
  }
}

// The factors 1 - w P at the distances d2, with the diffractive eigenstates' weights and
// absorption strengths.
HX_VECTOR_LOOP void Factors(std::size_t n, const double* __restrict d2, const double* __restrict w,
                            const double* __restrict pomeronHeight,
                            const double* __restrict pomeronFall,
                            const double* __restrict reggeonHeight,
                            const double* __restrict reggeonFall, double w0, double w1, double l0,
                            double l1, double* __restrict factor) {
  for (std::size_t j = 0; j < n; ++j) {
    const double chi = pomeronHeight[j] * hxfast::Exp(-d2[j] * pomeronFall[j]) +
                       reggeonHeight[j] * hxfast::Exp(-d2[j] * reggeonFall[j]);
    // <e^{-lambda chi}> = 1 - <a>, whose square is 1 - (2 <a> - <a>^2) = 1 - P
    const double unabsorbed = w0 * hxfast::Exp(-l0 * chi) + w1 * hxfast::Exp(-l1 * chi);
    const double f = unabsorbed * unabsorbed;
    factor[j] = f - (w[j] - 1.0) * (1.0 - f); // exactly 1 - P for w = 1
  }
}

} // namespace

HxProductionCrossSection::HxProductionCrossSection(const HxParticleDefinition* projectile)
    : pomeron(projectile), weight{fitWeakWeight, 1.0 - fitWeakWeight}, strength{fitWeakStrength,
                                                                                fitStrongStrength} {
}

int HxProductionCrossSection::ImpactParametersPerConfiguration(int massNumber) {
  // The rings' variance falls faster than 1/m until the configurations' own spread dominates
  // (tens of rings), so more rings always pay per second of run time; the sample is a
  // by-product of the events, so m is about the best within a tenth of the rest of the
  // event's time (docs/production-sampling.md): a ring costs a distance per nucleon and the
  // factors of the nucleons near it, whose number grows with A.
  if (massNumber <= 30) {
    return 12;
  }
  return massNumber <= 120 ? 6 : 4;
}

void HxProductionCrossSection::StratifiedImpactParameters(int m, double discRadius, double u1,
                                                          double u2,
                                                          std::vector<ImpactParameter>& out) {
  out.resize(static_cast<std::size_t>(std::max(m, 0)));
  // Each direction is the previous one turned by 2 pi g, g = (sqrt 5 - 1) / 2 =
  // 0.6180339887498949, whose multiples spread over the circle as evenly as any step's can: a
  // rotation in place of a cosine and a sine per point, off frac(u2 + k g) by k roundings
  // (1e-15 of a turn over a hundred points).
  constexpr double cosStep = -0.7373688780783197; // cos(2 pi g)
  constexpr double sinStep = -0.6754902942615239; // sin(2 pi g)
  double c = std::cos(CLHEP::twopi * u2);
  double s = std::sin(CLHEP::twopi * u2);
  for (int k = 0; k < m; ++k) {
    const double r = discRadius * std::sqrt((k + u1) / m);
    out[static_cast<std::size_t>(k)] = {r * c, r * s};
    const double turned = c * cosStep - s * sinStep;
    s = s * cosStep + c * sinStep;
    c = turned;
  }
}

double HxProductionCrossSection::InelasticBound2(double sLow, double sHigh,
                                                 double probability) const {
  return Bound2(pomeron.GetEikonal(sLow), pomeron.GetEikonal(sHigh), probability);
}

double HxProductionCrossSection::Bound2(const Eikonal& low, const Eikonal& high,
                                        double probability) const {
  if (std::isnan(low.pomeronHeight + low.reggeonHeight + high.pomeronHeight + high.reggeonHeight)) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  Eikonal envelope;
  envelope.pomeronHeight = std::max(low.pomeronHeight, high.pomeronHeight) * (1.0 + roundingSlack);
  envelope.reggeonHeight = std::max(low.reggeonHeight, high.reggeonHeight) * (1.0 + roundingSlack);
  envelope.pomeronFall = std::min(low.pomeronFall, high.pomeronFall) * (1.0 - roundingSlack);
  envelope.reggeonFall = std::min(low.reggeonFall, high.reggeonFall) * (1.0 - roundingSlack);
  return pomeron.GetInelasticBound2(envelope, probability);
}

double HxProductionCrossSection::MeanProbability(HxV3DNucleus& nucleus,
                                                 const CLHEP::HepLorentzVector& p,
                                                 const std::vector<ImpactParameter>& b) {
  return Mean(nucleus, p, b, nullptr);
}

double HxProductionCrossSection::MeanProbability(HxV3DNucleus& nucleus,
                                                 const CLHEP::HepLorentzVector& p,
                                                 const std::vector<ImpactParameter>& b,
                                                 std::uint64_t rouletteSeed) {
  return Mean(nucleus, p, b, &rouletteSeed);
}

double HxProductionCrossSection::Mean(HxV3DNucleus& nucleus, const CLHEP::HepLorentzVector& p,
                                      const std::vector<ImpactParameter>& b,
                                      std::uint64_t* roulette) {
  if (b.empty()) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  survival.assign(b.size(), 1.0);
  double sLow = 0.0;
  double sHigh = 0.0;
  if (!BoundNucleons(nucleus, p, sLow, sHigh)) {
    return std::numeric_limits<double>::quiet_NaN(); // a NaN eikonal, as Probability has it
  }
  if (!x.empty()) {
    const Eikonal low = pomeron.GetEikonal(sLow);
    const Eikonal high = pomeron.GetEikonal(sHigh);
    // Beyond envelope2 every nucleon's own bound is passed too; beyond tail2 the roulette
    // decides, and without it nothing is left to chance.
    const double envelope2 = Bound2(low, high, NegligibleProbability);
    const double tail2 = roulette != nullptr
                             ? std::min(Bound2(low, high, RouletteProbability), envelope2)
                             : envelope2;
    FindPairs(b, envelope2, tail2, roulette);
    NeededEikonals(low, high, sLow, sHigh);
    MultiplySurvivals(b.size());
  }
  double sum = 0.0;
  for (const double f : survival) {
    sum += 1.0 - f;
  }
  return sum / static_cast<double>(b.size());
}

bool HxProductionCrossSection::BoundNucleons(HxV3DNucleus& nucleus,
                                             const CLHEP::HepLorentzVector& p, double& sLow,
                                             double& sHigh) {
  const std::vector<HxNucleon>& nucleons = nucleus.GetNucleons();
  const HxNucleon::NucleusMotion motion(nucleus.GetVelocity());
  const std::size_t n = nucleons.size();
  x.resize(n);
  y.resize(n);
  s.resize(n);
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  bool nan = false;
  for (std::size_t i = 0; i < n; ++i) {
    const HxNucleon& nucleon = nucleons[i];
    x[i] = nucleon.GetPosition().x();
    y[i] = nucleon.GetPosition().y();
    const double si = (p + nucleon.GetBoundMomentum(motion)).mag2(); // as the selection has it
    s[i] = si;
    nan |= std::isnan(si);
    low = std::min(low, si);
    high = std::max(high, si);
  }
  sLow = low;
  sHigh = high;
  return !nan && high < std::numeric_limits<double>::infinity();
}

void HxProductionCrossSection::DrawRoulette(std::size_t n, std::uint64_t* roulette) {
  // The roulette's nucleons: RouletteBits bits each of splitmix64 words, all zero with chance
  // RouletteChance, independent of the nucleon's place. One draw serves every point: each
  // point's factors stay independent of each other, so its estimate stays unbiased, and the
  // points' estimates are only a little correlated through factors that hardly differ from 1.
  roulettePicks.clear();
  if (roulette == nullptr) {
    return;
  }
  constexpr int perWord = 64 / RouletteBits;
  std::uint64_t lowBits = 0; // the lowest bit of each nucleon's group
  for (int j = 0; j < perWord; ++j) {
    lowBits |= std::uint64_t{1} << (j * RouletteBits);
  }
  for (std::size_t first = 0; first < n; first += perWord) {
    const std::uint64_t word = HxSplitMix64(*roulette);
    std::uint64_t any = word;
    for (int bit = 1; bit < RouletteBits; ++bit) {
      any |= word >> bit;
    }
    std::uint64_t drawn = ~any & lowBits;
    if (n - first < perWord) {
      drawn &= (std::uint64_t{1} << ((n - first) * RouletteBits)) - 1; // past the last nucleon
    }
    while (drawn != 0) {
      roulettePicks.push_back(static_cast<std::uint32_t>(
          first + static_cast<std::size_t>(__builtin_ctzll(drawn)) / RouletteBits));
      drawn &= drawn - 1;
    }
  }
}

void HxProductionCrossSection::FindPairs(const std::vector<ImpactParameter>& b, double envelope2,
                                         double tail2, std::uint64_t* roulette) {
  const std::size_t n = x.size();
  const std::size_t m = b.size();
  distance2.resize(n);
  // Every pair at most once, and one slot more for the write that is not kept.
  pairNucleon.resize(m * n + 1);
  pairDistance2.resize(m * n + 1);
  pairWeight.resize(m * n + 1);
  pairBegin.resize(m + 1);
  DrawRoulette(n, roulette);
  std::size_t count = 0;
  for (std::size_t k = 0; k < m; ++k) {
    pairBegin[k] = count;
    double* d2 = distance2.data();
    // Every slot is written and kept only for a near pair: no branch on the distance. Points
    // with no near nucleon, a third to a half of them, skip that.
    if (Distances2(n, x.data(), y.data(), b[k].x, b[k].y, tail2, d2) > 0) {
      for (std::size_t i = 0; i < n; ++i) {
        pairNucleon[count] = static_cast<std::uint32_t>(i);
        count += d2[i] <= tail2;
      }
    }
    for (std::size_t j = pairBegin[k]; j < count; ++j) {
      pairDistance2[j] = d2[pairNucleon[j]];
      pairWeight[j] = 1.0;
    }
    // Of the roulette's nucleons, those between tail2 and envelope2, with the weight
    // 1 / RouletteChance.
    for (const std::uint32_t i : roulettePicks) {
      pairNucleon[count] = i;
      pairDistance2[count] = d2[i];
      pairWeight[count] = 1.0 / RouletteChance;
      count += d2[i] > tail2 && d2[i] <= envelope2;
    }
  }
  pairBegin[m] = count;
}

void HxProductionCrossSection::NeededEikonals(const Eikonal& low, const Eikonal& high, double sLow,
                                              double sHigh) {
  const std::size_t n = x.size();
  needed.assign(n, 0);
  for (std::size_t j = 0; j < pairBegin.back(); ++j) {
    needed[pairNucleon[j]] = 1;
  }
  slot.resize(n);
  neededList.resize(n);
  std::size_t q = 0;
  for (std::size_t i = 0; i < n; ++i) {
    slot[i] = static_cast<std::uint32_t>(q);
    neededList[q] = static_cast<std::uint32_t>(i);
    q += needed[i];
  }
  eikonal.Resize(q);
  bool interpolate = sLow > 0.0 && sLow <= sHigh && sHigh < std::numeric_limits<double>::infinity();
  const double span = interpolate ? hxfast::Log(sHigh / sLow) : 0.0;
  const Line pomeronLine(low.pomeronHeight, low.pomeronFall, high.pomeronHeight, high.pomeronFall,
                         span);
  const Line reggeonLine(low.reggeonHeight, low.reggeonFall, high.reggeonHeight, high.reggeonFall,
                         span);
  if (interpolate && span > 0.0) {
    // A range that reaches into the freeze, or a model of another form, shows at the middle.
    const Eikonal middle = pomeron.GetEikonal(std::sqrt(sLow) * std::sqrt(sHigh));
    const double delta = hxfast::Log(middle.s / sLow);
    double ph = 0.0, pf = 0.0, rh = 0.0, rf = 0.0;
    pomeronLine.At(delta, ph, pf);
    reggeonLine.At(delta, rh, rf);
    auto close = [](double a, double b) { return std::abs(a - b) <= eikonalTolerance * b; };
    interpolate = close(ph, middle.pomeronHeight) && close(pf, middle.pomeronFall) &&
                  close(rh, middle.reggeonHeight) && close(rf, middle.reggeonFall);
  }
  if (!interpolate) {
    for (std::size_t j = 0; j < q; ++j) {
      const Eikonal e = pomeron.GetEikonal(s[neededList[j]]);
      eikonal.pomeronHeight[j] = e.pomeronHeight;
      eikonal.pomeronFall[j] = e.pomeronFall;
      eikonal.reggeonHeight[j] = e.reggeonHeight;
      eikonal.reggeonFall[j] = e.reggeonFall;
    }
    return;
  }
  // delta into pomeronHeight first, so that the loop that vectorises reads contiguous numbers
  const double inverseLow = 1.0 / sLow;
  for (std::size_t j = 0; j < q; ++j) {
    eikonal.pomeronHeight[j] = s[neededList[j]] * inverseLow;
  }
  EikonalsAt(q, pomeronLine, reggeonLine, eikonal.pomeronHeight.data(), eikonal.pomeronFall.data(),
             eikonal.reggeonHeight.data(), eikonal.reggeonFall.data());
}

void HxProductionCrossSection::MultiplySurvivals(std::size_t pointCount) {
  const std::size_t count = pairBegin[pointCount];
  pair.Resize(count);
  pairFactor.resize(count);
  for (std::size_t j = 0; j < count; ++j) {
    const std::uint32_t e = slot[pairNucleon[j]];
    pair.pomeronHeight[j] = eikonal.pomeronHeight[e];
    pair.pomeronFall[j] = eikonal.pomeronFall[e];
    pair.reggeonHeight[j] = eikonal.reggeonHeight[e];
    pair.reggeonFall[j] = eikonal.reggeonFall[e];
  }
  Factors(count, pairDistance2.data(), pairWeight.data(), pair.pomeronHeight.data(),
          pair.pomeronFall.data(), pair.reggeonHeight.data(), pair.reggeonFall.data(), weight[0],
          weight[1], strength[0], strength[1], pairFactor.data());
  for (std::size_t k = 0; k < pointCount; ++k) {
    double product = 1.0;
    for (std::size_t j = pairBegin[k]; j < pairBegin[k + 1]; ++j) {
      product *= pairFactor[j];
    }
    survival[k] = product;
  }
}

double HxProductionCrossSection::Probability(HxV3DNucleus& nucleus,
                                             const CLHEP::HepLorentzVector& p,
                                             const ImpactParameter& b) const {
  double survival = 1.0;
  const HxNucleon::NucleusMotion motion(nucleus.GetVelocity());
  for (const HxNucleon& n : nucleus.GetNucleons()) {
    const double sn = (p + n.GetBoundMomentum(motion)).mag2();
    const double dx = b.x - n.GetPosition().x();
    const double dy = b.y - n.GetPosition().y();
    survival *= 1.0 - pomeron.GetInelasticProbability(
                          pomeron.GetProfile(pomeron.GetEikonal(sn), dx * dx + dy * dy));
  }
  return 1.0 - survival;
}
