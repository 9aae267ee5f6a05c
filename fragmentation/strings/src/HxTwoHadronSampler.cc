// Two-hadron systems drawn at once from bounded weights, kept exactly.
#include "detail/HxTwoHadronSampler.hh"

#include "HxDecayTable.hh"
#include "HxFastMath.hh"

#include <CLHEP/Random/RandomEngine.h>
#include <CLHEP/Units/SystemOfUnits.h>

#include <algorithm>
#include <cmath>

namespace {

// Bins of M above the lowest threshold M0: kFineBins of kFineStep, then steps of kCoarseRatio
// in M - M0 up to kTopMass.
const double kFineStep = 5. * CLHEP::MeV;
constexpr int kFineBins = 200;
constexpr double kCoarseRatio = 1.02;
const double kTopMass = 6. * CLHEP::GeV;

// Tries turned down before the counted fallback; a try is kept with a chance of some tenths at
// worst (a resonance near its lightest mass, a bin's bound well above a state just opening).
constexpr int kMassTries = 1000;

// The squared momentum of two bodies in their rest frame is this value over 4 s, with x and y the
// squared masses; it is negative while s lies between the squares of their mass difference and
// mass sum.
double Kallen(double s, double x, double y) {
  const double d = s - x - y;
  return d * d - 4. * x * y;
}

// Bin of M - M0 = x, and the top of bin j.
int BinIndex(double x) {
  // The fine bins cover 1000 MeV: x = 12 MeV falls in bin 2, whose top is 15 MeV.
  if (x < kFineBins * kFineStep) {
    return static_cast<int>(x / kFineStep);
  }
  // Starts at bin 200 for x = 1000 MeV, where the logarithm is zero; that bin ends at 1020 MeV.
  // BinTop must stay the inverse of this, or a bin's bounds would not cover its masses.
  return kFineBins +
         static_cast<int>(std::log(x / (kFineBins * kFineStep)) / std::log(kCoarseRatio));
}

double BinTop(int j) {
  if (j < kFineBins) {
    return (j + 1) * kFineStep;
  }
  return kFineBins * kFineStep * std::pow(kCoarseRatio, j - kFineBins + 1);
}

} // namespace

HxTwoHadronSampler::HxTwoHadronSampler(const HxFlavourTables& tables, double sigma2)
    : tables(tables), decays(HxDecayTable::GetDecayTable()), sigma2(sigma2) {}

HxTwoHadronSampler::~HxTwoHadronSampler() = default;

// Chance that an exponentially distributed squared transverse momentum of mean sigma2 stays below
// the available k2. It is zero without room, and one with room when sigma2 is zero.
double HxTwoHadronSampler::FitChance(double m1s, double m2s, double s) const {
  const double k2 = Kallen(s, m1s, m2s) / (4. * s);
  if (!(k2 > 0.)) {
    return 0.;
  }
  return sigma2 > 0. ? 1. - hxfast::Exp(-k2 / sigma2) : 1.;
}

// Evaluated at a bin's top by BinFor and at the mass itself by Summed. The tabulated below
// functions stand in for the decay table that Exact asks.
double HxTwoHadronSampler::Bound(const HxFlavourTables::TwoHadrons& t, double mass) const {
  double bound = FitChance(t.mass1Squared, t.mass2Squared, mass * mass);
  if (t.broad && bound > 0.) {
    const HxFlavourTables::Species& h1 = *t.hadron1;
    const HxFlavourTables::Species& h2 = *t.hadron2;
    bound *= h1.broad ? (*h1.below)(mass - h2.minimumMass) : 1.;
    bound *= h2.broad ? (*h2.below)(mass - h1.minimumMass) : 1.;
  }
  return bound;
}

// MassBelow draws from a distribution cut off at a limit; multiplying by the probability below
// that limit restores the weight of the uncut one. Limits here must match those in Draw.
double HxTwoHadronSampler::Exact(const Hadron& h1, const Hadron& h2, double mass) const {
  const HxFlavourTables::Species& s1 = *h1.species;
  const HxFlavourTables::Species& s2 = *h2.species;
  double exact = FitChance(h1.mass * h1.mass, h2.mass * h2.mass, mass * mass);
  exact *= s1.broad ? decays.GetProbabilityBelow(*s1.definition, mass - s2.minimumMass) : 1.;
  exact *= s2.broad ? decays.GetProbabilityBelow(*s2.definition, mass - s1.minimumMass) : 1.;
  return exact;
}

HxTwoHadronSampler::Hadron
HxTwoHadronSampler::MassBelow(const HxFlavourTables::Species& s, double below,
                              HxFragmentationStatistics& statistics) const {
  if (!s.broad) {
    return {&s, s.mass, -1};
  }
  // The limit is raised to the minimum mass, so a request with too little room still names a valid
  // range.
  const HxDecayTable::MassSample m =
      decays.SampleMassBelow(*s.definition, std::max(below, s.minimumMass));
  statistics.channelsClosed += m.channelsClosed ? 1 : 0;
  return {&s, m.mass, m.channel};
}

const HxTwoHadronSampler::Bin& HxTwoHadronSampler::BinFor(int end1, int end2, const States& states,
                                                          double mass) {
  const double m0 = states.front().threshold;
  // Needs M0 < mass < kTopMass, which Draw ensures; otherwise j would fall outside the list.
  const int j = BinIndex(mass - m0);
  auto& list = bins[end1][end2];
  if (!list) {
    list = std::make_unique<std::vector<std::unique_ptr<Bin>>>(
        static_cast<std::size_t>(BinIndex(kTopMass - m0) + 1));
  }
  std::unique_ptr<Bin>& bin = (*list)[static_cast<std::size_t>(j)];
  if (!bin) {
    bin = std::make_unique<Bin>();
    const double top = m0 + BinTop(j);
    double sum = 0.;
    for (const HxFlavourTables::TwoHadrons& t : states) {
      // Ends the scan at the first closed state, which relies on ascending thresholds. With M0 =
      // 280 and mass 292 MeV the top is 295, so a state opening at 293 is listed too and Draw's
      // exact weight decides on it.
      if (!(t.threshold < top)) {
        break;
      }
      sum += t.prior * Bound(t, top);
      bin->sums.push_back(sum);
    }
    bin->open = bin->sums.size();
  }
  return *bin;
}

const HxTwoHadronSampler::Bin& HxTwoHadronSampler::Summed(const States& states, double mass) {
  // One buffer is reused, so the returned reference holds only until the next call.
  above.sums.clear();
  double sum = 0.;
  for (const HxFlavourTables::TwoHadrons& t : states) {
    if (!(t.threshold < mass)) {
      break;
    }
    sum += t.prior * Bound(t, mass);
    above.sums.push_back(sum);
  }
  above.open = above.sums.size();
  return above;
}

void HxTwoHadronSampler::AtMinimum(const HxFlavourTables::TwoHadrons& t,
                                   HxFragmentationStatistics& statistics, Hadron& h1,
                                   Hadron& h2) const {
  h1 = MassBelow(*t.hadron1, t.hadron1->minimumMass, statistics);
  h2 = MassBelow(*t.hadron2, t.hadron2->minimumMass, statistics);
}

// Rejection sampling: a state is proposed in proportion to its bound, broad hadrons get masses,
// and the pair is kept with chance weight / bound. The bounds thus affect the number of tries, not
// the distribution.
void HxTwoHadronSampler::Draw(int end1, int end2, double mass, CLHEP::HepRandomEngine& engine,
                              HxFragmentationStatistics& statistics, Hadron& h1, Hadron& h2) {
  const States& states = tables.TwoHadronStates(end1, end2);
  if (!(states.front().threshold < mass)) {
    AtMinimum(states.front(), statistics, h1, h2);
    return;
  }
  const bool binned = mass < kTopMass;
  const Bin& bin = binned ? BinFor(end1, end2, states, mass) : Summed(states, mass);
  // At least one state is open here, since the first threshold lies below the mass, so the index
  // cannot wrap.
  const double total = bin.sums[bin.open - 1];
  if (!(total > 0.)) { // nothing has room yet: at the threshold up to rounding
    AtMinimum(states.front(), statistics, h1, h2);
    return;
  }
  for (int attempt = 0; attempt < kMassTries; ++attempt) {
    const double u = engine.flat() * total;
    // With sums 0.5, 0.5, 0.8 and u = 0.6 this gives state 2, whose bound is 0.3; state 1, of
    // bound zero, is passed over. The min keeps the index in range.
    const std::size_t i = static_cast<std::size_t>(std::min(
        std::lower_bound(bin.sums.begin(), bin.sums.begin() + bin.open, u) - bin.sums.begin(),
        static_cast<std::ptrdiff_t>(bin.open - 1)));
    const HxFlavourTables::TwoHadrons& t = states[i];
    const double bound = bin.sums[i] - (i > 0 ? bin.sums[i - 1] : 0.);
    h1 = {t.hadron1, t.hadron1->mass, -1};
    h2 = {t.hadron2, t.hadron2->mass, -1};
    if (t.broad) {
      // Each hadron may take all the room the other leaves at its minimum, so together they can
      // exceed the mass; FitChance then gives zero and the pair is redrawn.
      h1 = MassBelow(*t.hadron1, mass - t.hadron2->minimumMass, statistics);
      h2 = MassBelow(*t.hadron2, mass - t.hadron1->minimumMass, statistics);
    }
    const double weight =
        t.prior *
        (t.broad ? Exact(h1, h2, mass) : FitChance(t.mass1Squared, t.mass2Squared, mass * mass));
    // Above the bins the bound of a narrow state is its weight: kept without a number.
    if ((!binned && !t.broad) || engine.flat() * bound < weight) {
      return;
    }
    statistics.massRedraws += t.broad ? 1 : 0;
  }
  ++statistics.massFallbacks;
  AtMinimum(states.front(), statistics, h1, h2);
}
