// Run statistics and their histograms.
#include "analysis/RunStatistics.hh"

#include "options/RunConfiguration.hh"

#include <CLHEP/Units/PhysicalConstants.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace hxqgs {

namespace {

// Turns finished collisions into counters, running sums and histograms, and derives the run's
// results from them on request. The constructor fixes the binnings from the run configuration.
// Each event then enters through Add, which takes the cross-section sample first, stops there for
// a failed event, and otherwise hands the event on to the string, balance and hadron-level
// filling. Arrays and vectors are indexed by small integers, so the name tables, KindIndex and the
// order in which histograms are created must agree. Balance data are indexed by stage first, then
// by kind of event.
constexpr const char* kStringKindTitles[] = {"soft", "diffractive, projectile side",
                                             "diffractive, target side"};
// Indexed by the result of KindIndex; the names also end the paths of the balance histograms, so a
// reordering here mislabels the output.
constexpr const char* kEventKinds[] = {"all_soft", "all_diffractive", "mixed"};
constexpr const char* kEventKindTitles[] = {"all soft", "all diffractive", "mixed"};
constexpr const char* kStages[] = {"before", "after"};
constexpr const char* kStageTitles[] = {"as built", "after the balance"};

// An event without interactions gives -1, which is not a valid index: the caller has to test for
// it before using the result.
int KindIndex(CollisionEvent::Kind k) {
  switch (k) {
  case CollisionEvent::Kind::AllSoft:
    return 0;
  case CollisionEvent::Kind::AllDiffractive:
    return 1;
  case CollisionEvent::Kind::Mixed:
    return 2;
  case CollisionEvent::Kind::None:
    break;
  }
  return -1;
}

// Largest number of interactions of one collision: one per nucleon, and the selection stops
// after 1.5 interactions per GeV of the projectile's kinetic energy in the rest frame of the
// nucleus, the laboratory.
int MaximumInteractions(const RunConfiguration& c) {
  if (c.IsPhoton()) {
    return 1;
  }
  // For 10 GeV of kinetic energy the cap is floor(15) + 1 = 16, so a target of 12 nucleons gives
  // 12 and one of 208 gives 16. The minimum is taken in double, so that a cap too large for an int
  // is cut down before the conversion.
  const double cap = std::floor(1.5 * (c.elab - c.projectileMass) / CLHEP::GeV) + 1.0;
  return static_cast<int>(std::min<double>(c.targetA, cap));
}

// Takes the histogram by value, so that a freshly made one can be labelled inside a member
// initialiser and moved on.
Histogram1D Labelled(Histogram1D h, const char* x, const char* y) {
  h.SetAxisLabels(x, y);
  return h;
}

// Bins of 0.2 fm up to beyond the disc of the selection (outer radius + 1.5 fm).
Histogram1D ImpactParameterHistogram(const RunConfiguration& c) {
  // For A = 208 this is (7.11 + 6) / 0.2 = 65.6, hence 66 bins up to 13.2 fm. The upper edge is
  // computed back from the rounded number, which keeps the width at 0.2 fm.
  const int bins =
      static_cast<int>(std::ceil((1.2 * std::cbrt(static_cast<double>(c.targetA)) + 6.0) / 0.2));
  return Labelled(Histogram1D::Uniform("/hxqgs/impact_parameter",
                                       "Impact parameter of the selection", bins, 0.0, 0.2 * bins),
                  "b [fm]", "events");
}

// log10 of a relative imbalance, finite for every value a histogram may keep: zero goes to
// the underflow at ExactBalanceValue, an infinite one to the overflow; NaN stays NaN, which
// the histogram counts apart and does not fill.
double BalanceLog10(double v) {
  if (v == 0.0) {
    return RunStatistics::ExactBalanceValue;
  }
  if (std::isinf(v)) {
    return RunStatistics::BalanceHigh + 1.0;
  }
  return std::log10(v); // NaN for NaN
}

} // namespace

// The index is not checked: it must lie in 0 .. NumberOfEventKinds - 1.
const char* RunStatistics::EventKindName(int kind) {
  return kEventKinds[kind];
}
const char* RunStatistics::StageName(int stage) {
  return kStages[stage];
}

// A NaN leaves the maxima as they were, because std::max keeps its first argument when the
// comparison is false, but it turns the sums into NaN.
void RunStatistics::Balance::Add(double relativeEnergy, double relativeMomentum,
                                 double absoluteEnergy) {
  ++events;
  sumEnergy += relativeEnergy;
  maxEnergy = std::max(maxEnergy, relativeEnergy);
  sumMomentum += relativeMomentum;
  maxMomentum = std::max(maxMomentum, relativeMomentum);
  sumAbsEnergy += absoluteEnergy;
  // Compared with zero exactly. The histograms' underflow also takes imbalances below 1e-18, so
  // these counters are what tells an exact balance from a tiny one.
  exactEnergy += relativeEnergy == 0.0 ? 1 : 0;
  exactMomentum += relativeMomentum == 0.0 ? 1 : 0;
}

// The ranges grow with MaximumInteractions up to a ceiling: 60 interactions would ask for 420 cut
// pomerons and 841 strings, and get 400 and 800. Larger values land in the overflow. The vectors
// of histograms start empty, and the two Make methods have to fill them before the first Add,
// which indexes them by kind.
RunStatistics::RunStatistics(const RunConfiguration& c)
    : modelFrame(c, EventKinematics::Frame::NucleonNucleon),
      wounded(Labelled(Histogram1D::Integers("/hxqgs/wounded_nucleons", "Wounded nucleons",
                                             MaximumInteractions(c)),
                       "wounded nucleons", "events")),
      softInteractions(Labelled(Histogram1D::Integers("/hxqgs/soft_interactions",
                                                      "Soft interactions", MaximumInteractions(c)),
                                "soft interactions", "events")),
      diffractiveInteractions(
          Labelled(Histogram1D::Integers("/hxqgs/diffractive_interactions",
                                         "Diffractive interactions", MaximumInteractions(c)),
                   "diffractive interactions", "events")),
      cutPomerons(Labelled(Histogram1D::Integers("/hxqgs/cut_pomerons", "Cut pomerons",
                                                 std::min(7 * MaximumInteractions(c), 400)),
                           "cut pomerons", "events")),
      totalStrings(Labelled(Histogram1D::Integers("/hxqgs/strings_per_event/total",
                                                  "Strings per event, all kinds",
                                                  std::min(14 * MaximumInteractions(c) + 1, 800)),
                            "strings", "events")),
      impactParameter(ImpactParameterHistogram(c)) {
  MakeStringHistograms(c);
  MakeBalanceHistograms();
  // Left empty otherwise; Add and GetHistograms test the optional before using it.
  if (!c.stringsOnly) {
    hadronLevel.emplace(c);
  }
}

// Strings per event, masses and rapidities, each by kind of string.
void RunStatistics::MakeStringHistograms(const RunConfiguration& c) {
  const int maxInteractions = MaximumInteractions(c);
  // In the order of the string kinds. The projectile side gets just the bins 0 and 1.
  const int maxStrings[NumberOfStringKinds] = {std::min(14 * maxInteractions, 800), 1,
                                               maxInteractions};
  // Masses from 10 MeV to twice sqrt(s_NN), twelve bins per decade.
  const double massLow = 0.01;
  // The floor of 2 GeV keeps a usable range at low collision energies.
  const double massHigh = std::max(2.0, 2.0 * c.sqrtSNN / CLHEP::GeV);
  // At sqrt(s_NN) = 10 GeV the range is 0.01 to 20 GeV, 3.30 decades, and 39.6 is rounded up to 40
  // bins; the real density is thus slightly above twelve per decade.
  const int massBins = static_cast<int>(std::ceil(12.0 * std::log10(massHigh / massLow)));
  // Rapidities in the nucleon-nucleon centre-of-mass frame, bins of 0.2: the beams sit near
  // +-ln(sqrt(s_NN) / m_N).
  const double yHalf = 0.1 * std::ceil((std::log(c.sqrtSNN / c.nucleonMass) + 2.0) / 0.1);
  // The width is a multiple of 0.2 by construction, 8.8 / 0.2 = 44 in the example, but the
  // quotient may come out just below the integer; truncation would then lose a bin.
  const int yBins = static_cast<int>(std::lround(2.0 * yHalf / 0.2));
  for (int k = 0; k < NumberOfStringKinds; ++k) {
    const std::string kind = StringKindName(k);
    const std::string title = kStringKindTitles[k];
    // One histogram is appended per pass, so its position in each vector equals the kind that
    // AddStrings uses as index.
    stringsPerEvent.push_back(
        Labelled(Histogram1D::Integers("/hxqgs/strings_per_event/" + kind,
                                       "Strings per event, " + title, maxStrings[k]),
                 "strings", "events"));
    stringMass.push_back(
        Labelled(Histogram1D::Logarithmic("/hxqgs/string_mass/" + kind, "String mass, " + title,
                                          massBins, massLow, massHigh),
                 "m [GeV]", "strings"));
    stringRapidity.push_back(Labelled(
        Histogram1D::Uniform("/hxqgs/string_rapidity/" + kind,
                             "String rapidity (NN c.m. frame), " + title, yBins, -yHalf, yHalf),
        "y", "strings"));
  }
}

// The imbalances of energy and momentum, by stage of the balance and kind of event.
void RunStatistics::MakeBalanceHistograms() {
  for (int stage = 0; stage < NumberOfStages; ++stage) {
    for (int k = 0; k < NumberOfEventKinds; ++k) {
      const std::string where = std::string("/hxqgs/balance/") + kStages[stage] + "/";
      const std::string title =
          std::string(kEventKindTitles[k]) + " events, strings " + kStageTitles[stage];
      // 80 bins over 20 decades, four per decade.
      energyBalance[stage].push_back(
          Labelled(Histogram1D::Uniform(where + "energy/" + kEventKinds[k],
                                        "Energy imbalance, " + title, 80, BalanceLow, BalanceHigh),
                   "log10 |dE| / E", "events"));
      momentumBalance[stage].push_back(Labelled(
          Histogram1D::Uniform(where + "momentum/" + kEventKinds[k], "Momentum imbalance, " + title,
                               80, BalanceLow, BalanceHigh),
          "log10 |dp| / E", "events"));
    }
  }
}

void RunStatistics::Add(const CollisionEvent& ev) {
  ++events;
  // A negative probability marks an event without a sample. This stands before the test for
  // failure, so a failed event still contributes its sample and the cross section is not biased by
  // dropping it.
  if (ev.productionProbability >= 0.0) {
    // The disc's area times the probability: a radius of 10 fm and a probability of 0.5 give 157
    // fm^2, or 1.57 barn.
    const double x = CLHEP::pi * ev.discRadius * ev.discRadius * ev.productionProbability;
    ++xsSamples;
    xsSum += x;
    xsSum2 += x * x;
  }
  if (ev.failed) {
    ++failedEvents;
    // The list is bounded, while failedEvents goes on counting.
    if (failedIndices.size() < 100) {
      failedIndices.push_back(ev.index);
    }
    // An empty message leaves the place open for the next failure that has one.
    if (firstFailure.empty()) {
      firstFailure = ev.failure;
    }
    return;
  }
  brokenPairs += static_cast<std::uint64_t>(ev.brokenPairs);
  diffractiveSplits.ptRedraws += static_cast<std::uint64_t>(ev.diffractivePtRedraws);
  diffractiveSplits.collinearPts += static_cast<std::uint64_t>(ev.diffractiveCollinearPts);
  diffractiveSplits.offShell += static_cast<std::uint64_t>(ev.diffractiveOffShell);
  kineticEnergyLimitEvents += ev.kineticEnergyLimitReached ? 1 : 0;
  wounded.Fill(static_cast<double>(ev.wounded.size()));
  softInteractions.Fill(ev.softInteractions);
  diffractiveInteractions.Fill(ev.diffractiveInteractions);
  cutPomerons.Fill(ev.cutPomerons);
  impactParameter.Fill(ev.GetImpactParameter() / CLHEP::fermi);
  AddStrings(ev);
  AddBalance(ev);
  // The run must keep hadron statistics and this event must have reached the hadron level.
  if (hadronLevel && ev.hadronLevel) {
    hadronLevel->Add(ev);
  }
}

// Strings by kind: how many per event, their masses and rapidities.
void RunStatistics::AddStrings(const CollisionEvent& ev) {
  int counts[NumberOfStringKinds] = {0, 0, 0};
  for (const CollisionEvent::String& s : ev.strings) {
    const int kind = EventKinematics::KindOf(s);
    ++counts[kind];
    stringMass[kind].Fill(EventKinematics::InGeV(s.mass));
    // A string without a rapidity still has its mass filled, so the rapidity histogram can hold
    // fewer entries than the mass histogram of the same kind.
    if (const std::optional<double> y = modelFrame.Rapidity(s.momentum)) {
      stringRapidity[kind].Fill(*y);
    } else {
      ++spaceLikeStrings; // no rapidity
    }
  }
  // Zeros are filled too: each histogram gets one entry per event that did not fail, and its mean
  // is a true number per event.
  for (int k = 0; k < NumberOfStringKinds; ++k) {
    stringsPerEvent[k].Fill(counts[k]);
  }
  totalStrings.Fill(static_cast<double>(ev.strings.size()));
}

// The balance's outcome, and how far the strings' sum is from the collision's four-momentum
// before and after it, by kind of event.
void RunStatistics::AddBalance(const CollisionEvent& ev) {
  // Counted before the kind is looked at, so events without interactions are included here but not
  // in the sums by kind.
  if (ev.balanceApplied) {
    ++balanceApplied;
    ++balanceOutcomes[static_cast<int>(ev.balanceStatus)];
  }
  const int kind = KindIndex(ev.GetKind());
  if (kind < 0) {
    return;
  }
  ++kindCounts[kind];
  balanceFailures[kind] += ev.BalanceFailed() ? 1 : 0;
  // In the frame of the model, relative to the total energy there.
  const CLHEP::HepLorentzVector in = ev.GetInitialMomentum();
  const CLHEP::HepLorentzVector atEnd = ev.GetStringMomentum();
  // Without a balance both stages get the final sum, so they hold the same number of events and
  // can be compared.
  const CLHEP::HepLorentzVector out[NumberOfStages] = {
      ev.balanceApplied ? ev.rawStringMomentum : atEnd, atEnd};
  for (int stage = 0; stage < NumberOfStages; ++stage) {
    const double dE = std::abs(out[stage].e() - in.e());
    const double relE = dE / in.e();
    // Divided by the energy, not the momentum, which can be close to zero in a centre-of-mass
    // frame.
    const double relP = (out[stage].vect() - in.vect()).mag() / in.e();
    balance[stage][kind].Add(relE, relP, dE);
    energyBalance[stage][kind].Fill(BalanceLog10(relE));
    momentumBalance[stage][kind].Fill(BalanceLog10(relP));
  }
}

double RunStatistics::GetProductionCrossSection() const {
  return xsSamples > 0 ? xsSum / static_cast<double>(xsSamples)
                       : std::numeric_limits<double>::quiet_NaN();
}

double RunStatistics::GetProductionCrossSectionError() const {
  if (xsSamples < 2) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  const double n = static_cast<double>(xsSamples);
  const double mean = xsSum / n;
  // Samples of 1 and 3 give (10 - 2 * 4) / 1 = 2 and an error of sqrt(2 / 2) = 1. With nearly
  // equal samples rounding can make the difference negative, and the square root would be NaN
  // without the clamp.
  const double variance = std::max(0.0, (xsSum2 - n * mean * mean) / (n - 1.0));
  return std::sqrt(variance / n);
}

// The pointers refer to members of this object and must not be used after it is gone.
std::vector<const Histogram1D*> RunStatistics::GetHistograms() const {
  std::vector<const Histogram1D*> all = {&wounded, &softInteractions, &diffractiveInteractions,
                                         &cutPomerons, &totalStrings};
  for (const Histogram1D& h : stringsPerEvent) {
    all.push_back(&h);
  }
  for (const Histogram1D& h : stringMass) {
    all.push_back(&h);
  }
  for (const Histogram1D& h : stringRapidity) {
    all.push_back(&h);
  }
  all.push_back(&impactParameter);
  for (int stage = 0; stage < NumberOfStages; ++stage) {
    for (const Histogram1D& h : energyBalance[stage]) {
      all.push_back(&h);
    }
    for (const Histogram1D& h : momentumBalance[stage]) {
      all.push_back(&h);
    }
  }
  if (hadronLevel) {
    for (const Histogram1D* h : hadronLevel->GetHistograms()) {
      all.push_back(h);
    }
  }
  return all;
}

} // namespace hxqgs
