// Production cross-section sample of one nuclear configuration at stratified impact parameters.
#include "HxProductionCrossSection.hh"

#include "HxNucleon.hh"
#include "HxSplitMix64.hh"

#include <CLHEP/Units/PhysicalConstants.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// (sqrt 5 - 1) / 2: successive multiples spread over the circle as evenly as any step can.
constexpr double goldenStep = 0.6180339887498949;

// Slack on the envelope's heights and fall rates for the rounding of each nucleon's own eikonal,
// a few ulps off the exact function whose extremes lie at the ends of the range.
constexpr double roundingSlack = 1e-12;

} // namespace

HxProductionCrossSection::HxProductionCrossSection(const HxParticleDefinition* projectile)
    : pomeron(projectile) {}

int HxProductionCrossSection::ImpactParametersPerConfiguration(int massNumber) {
  // The rings' variance falls faster than 1/m until the configurations' own spread dominates
  // (tens of rings), so more rings always pay per second of run time; the sample is a
  // by-product of the events, so m is about the best within a quarter of the rest of the
  // event's time (docs/production-sampling.md): a ring costs about one probability per nucleon
  // within the pomeron's reach, which grows with A.
  if (massNumber <= 30) {
    return 12;
  }
  return massNumber <= 120 ? 6 : 4;
}

void HxProductionCrossSection::StratifiedImpactParameters(int m, double discRadius, double u1,
                                                          double u2,
                                                          std::vector<ImpactParameter>& out) {
  out.resize(static_cast<std::size_t>(std::max(m, 0)));
  double turn = u2;
  for (int k = 0; k < m; ++k) {
    const double r = discRadius * std::sqrt((k + u1) / m);
    const double phi = CLHEP::twopi * turn;
    out[static_cast<std::size_t>(k)] = {r * std::cos(phi), r * std::sin(phi)};
    turn += goldenStep;
    turn -= std::floor(turn);
  }
}

double HxProductionCrossSection::InelasticBound2(double sLow, double sHigh,
                                                 double probability) const {
  const HxPomeronCrossSection::Eikonal low = pomeron.GetEikonal(sLow);
  const HxPomeronCrossSection::Eikonal high = pomeron.GetEikonal(sHigh);
  if (std::isnan(low.pomeronHeight + low.reggeonHeight + high.pomeronHeight + high.reggeonHeight)) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  HxPomeronCrossSection::Eikonal envelope;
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
  const Reach reach = BoundNucleons(nucleus, p, roulette != nullptr);
  survival.assign(b.size(), 1.0);
  const std::vector<HxNucleon>& nucleons = nucleus.GetNucleons();
  for (std::size_t i = 0; i < nucleons.size(); ++i) {
    MultiplySurvivals(b, s[i], nucleons[i].GetPosition().x(), nucleons[i].GetPosition().y(), reach,
                      roulette);
  }
  double sum = 0.0;
  for (const double f : survival) {
    sum += 1.0 - f;
  }
  return sum / static_cast<double>(b.size());
}

HxProductionCrossSection::Reach
HxProductionCrossSection::BoundNucleons(HxV3DNucleus& nucleus, const CLHEP::HepLorentzVector& p,
                                        bool withRoulette) {
  const std::vector<HxNucleon>& nucleons = nucleus.GetNucleons();
  const HxNucleon::NucleusMotion motion(nucleus.GetVelocity());
  s.resize(nucleons.size());
  double sLow = std::numeric_limits<double>::infinity();
  double sHigh = -sLow;
  bool comparable = true; // no NaN among the s
  for (std::size_t i = 0; i < nucleons.size(); ++i) {
    s[i] = (p + nucleons[i].GetBoundMomentum(motion)).mag2();
    comparable = comparable && !std::isnan(s[i]);
    sLow = std::min(sLow, s[i]);
    sHigh = std::max(sHigh, s[i]);
  }
  Reach reach;
  // Beyond envelope2 every nucleon's own bound is passed too; a NaN s leaves it NaN, and then
  // every nucleon is computed, so that the NaN reaches the result. Beyond tail2 the roulette
  // decides; without it (or with a NaN) nothing is left to chance.
  reach.envelope2 = comparable ? InelasticBound2(sLow, sHigh, NegligibleProbability)
                               : std::numeric_limits<double>::quiet_NaN();
  reach.tail2 = withRoulette && comparable ? InelasticBound2(sLow, sHigh, RouletteProbability)
                                           : std::numeric_limits<double>::infinity();
  return reach;
}

void HxProductionCrossSection::MultiplySurvivals(const std::vector<ImpactParameter>& b,
                                                 double sNucleon, double x, double y,
                                                 const Reach& reach, std::uint64_t* roulette) {
  // The nucleons' s differ by their Fermi motion only, so their own bounds would save few
  // probabilities and cost one bound each. The eikonal waits for the first point that needs it.
  HxPomeronCrossSection::Eikonal eikonal;
  bool computed = false;
  for (std::size_t k = 0; k < b.size(); ++k) {
    const double dx = b[k].x - x;
    const double dy = b[k].y - y;
    const double d2 = dx * dx + dy * dy;
    if (d2 > reach.envelope2) {
      continue; // a factor 1 - P that rounds to 1
    }
    double weight = 1.0;
    if (d2 > reach.tail2) {
      if (HxUnitInterval(HxSplitMix64(*roulette)) >= RouletteChance) {
        continue; // an unbiased factor 1 in place of 1 - P
      }
      weight = 1.0 / RouletteChance;
    }
    if (!computed) {
      eikonal = pomeron.GetEikonal(sNucleon);
      computed = true;
    }
    survival[k] *= 1.0 - weight * pomeron.GetInelasticProbability(pomeron.GetProfile(eikonal, d2));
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
