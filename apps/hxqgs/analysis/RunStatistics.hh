// Accumulates the events of a run: distributions of wounded nucleons, interactions by kind
// and cut pomerons, strings per event, string mass and rapidity spectra by kind, the impact
// parameter, the production cross-section sample and the energy-momentum balance of the
// strings against the projectile and the wounded nucleons, by kind of event, before and after
// the driver's balance, with the outcomes of that balance; at hadron level, HadronStatistics.
#ifndef hxqgs_RunStatistics_hh
#define hxqgs_RunStatistics_hh

#include "HxStringMomentumBalance.hh"
#include "analysis/HadronStatistics.hh"
#include "analysis/Histogram1D.hh"
#include "generation/CollisionEvent.hh"
#include "generation/EventKinematics.hh"

#include <cstdint>
#include <optional>
#include <vector>

namespace hxqgs {

class RunConfiguration;

class RunStatistics {
public:
  // String kinds, in the order used by the histograms (EventKinematics').
  using StringKind = EventKinematics::StringKind;
  static constexpr StringKind Soft = EventKinematics::Soft;
  static constexpr StringKind DiffractiveProjectile = EventKinematics::DiffractiveProjectile;
  static constexpr StringKind DiffractiveTarget = EventKinematics::DiffractiveTarget;
  static constexpr int NumberOfStringKinds = EventKinematics::NumberOfStringKinds;
  static const char* StringKindName(int kind) { return EventKinematics::StringKindName(kind); }
  // Event kinds with interactions.
  static constexpr int NumberOfEventKinds = 3;
  static const char* EventKindName(int kind); // "all_soft", "all_diffractive", "mixed"

  // The strings as the model built them, and as the event ends (balanced unless the balance
  // was off or failed).
  enum Stage { Before = 0, After = 1 };
  static constexpr int NumberOfStages = 2;
  static const char* StageName(int stage); // "before", "after"

  struct Balance {
    std::uint64_t events = 0;
    double sumEnergy = 0.0; // of |sum E_strings - E_in| / E_in
    double maxEnergy = 0.0;
    double sumMomentum = 0.0; // of |sum p_strings - p_in| / E_in
    double maxMomentum = 0.0;
    double sumAbsEnergy = 0.0;       // of |dE| (MeV)
    std::uint64_t exactEnergy = 0;   // events with dE = 0
    std::uint64_t exactMomentum = 0; // events with dp = 0
    void Add(double relativeEnergy, double relativeMomentum, double absoluteEnergy);
  };
  // log10 of the relative imbalances is histogrammed from here to BalanceHigh; an exact
  // balance (log10 0) is filled at ExactBalanceValue, in the underflow, so that every sum
  // written stays finite.
  static constexpr double BalanceLow = -18.0;
  static constexpr double BalanceHigh = 2.0;
  static constexpr double ExactBalanceValue = BalanceLow - 1.0;

  explicit RunStatistics(const RunConfiguration& configuration);

  void Add(const CollisionEvent& event);

  std::uint64_t GetEvents() const { return events; }
  std::uint64_t GetFailedEvents() const { return failedEvents; }
  // The indices of the first failed events (at most 100), and the first failure message.
  const std::vector<std::uint64_t>& GetFailedIndices() const { return failedIndices; }
  const std::string& GetFirstFailure() const { return firstFailure; }
  std::uint64_t GetEventsOfKind(int kind) const { return kindCounts[kind]; }
  const Balance& GetBalance(int kind, int stage) const { return balance[stage][kind]; }
  // Events whose balance failed (their strings are those the model built), by kind, and the
  // events of every kind by outcome of the balance.
  std::uint64_t GetBalanceFailures(int kind) const { return balanceFailures[kind]; }
  std::uint64_t GetBalanceOutcomes(HxStringMomentumBalance::Status s) const {
    return balanceOutcomes[static_cast<int>(s)];
  }
  std::uint64_t GetBalanceAttempts() const { return balanceApplied; }
  std::uint64_t GetBrokenPairs() const { return brokenPairs; }
  // Diffractive split-ups by what their first transverse momentum needed (CollisionEvent).
  struct DiffractiveSplits {
    std::uint64_t ptRedraws = 0;
    std::uint64_t collinearPts = 0;
    std::uint64_t offShell = 0;
  };
  const DiffractiveSplits& GetDiffractiveSplits() const { return diffractiveSplits; }
  // Events whose selection stopped at 1.5 interactions per GeV of kinetic energy.
  std::uint64_t GetKineticEnergyLimitEvents() const { return kineticEnergyLimitEvents; }
  std::uint64_t GetSpaceLikeStrings() const { return spaceLikeStrings; }

  // Production cross section (mm^2) and its standard error; NaN when no sample was taken.
  double GetProductionCrossSection() const;
  double GetProductionCrossSectionError() const;
  std::uint64_t GetCrossSectionSamples() const { return xsSamples; }

  const Histogram1D& WoundedNucleons() const { return wounded; }
  const Histogram1D& SoftInteractions() const { return softInteractions; }
  const Histogram1D& DiffractiveInteractions() const { return diffractiveInteractions; }
  const Histogram1D& CutPomerons() const { return cutPomerons; }
  const Histogram1D& StringsPerEvent(int kind) const { return stringsPerEvent[kind]; }
  const Histogram1D& TotalStringsPerEvent() const { return totalStrings; }
  const Histogram1D& StringMass(int kind) const { return stringMass[kind]; }
  const Histogram1D& StringRapidity(int kind) const { return stringRapidity[kind]; }
  const Histogram1D& ImpactParameter() const { return impactParameter; }
  const Histogram1D& EnergyBalance(int kind, int stage) const { return energyBalance[stage][kind]; }
  const Histogram1D& MomentumBalance(int kind, int stage) const {
    return momentumBalance[stage][kind];
  }
  // The hadron level's statistics; null with --strings-only.
  const HadronStatistics* GetHadronLevel() const { return hadronLevel ? &*hadronLevel : nullptr; }
  // Every histogram, in a fixed order: the string level's, then the hadron level's.
  std::vector<const Histogram1D*> GetHistograms() const;

private:
  void MakeStringHistograms(const RunConfiguration& c);
  void MakeBalanceHistograms();
  void AddStrings(const CollisionEvent& event);
  void AddBalance(const CollisionEvent& event);

  EventKinematics modelFrame; // the strings' rapidities are those of the model's frame
  std::uint64_t events = 0;
  std::uint64_t failedEvents = 0;
  std::vector<std::uint64_t> failedIndices;
  std::string firstFailure;
  std::uint64_t kindCounts[NumberOfEventKinds] = {0, 0, 0};
  Balance balance[NumberOfStages][NumberOfEventKinds];
  std::uint64_t balanceFailures[NumberOfEventKinds] = {0, 0, 0};
  std::uint64_t balanceOutcomes[HxStringMomentumBalance::NumberOfStatuses] = {};
  std::uint64_t balanceApplied = 0; // events in which the balance ran
  std::uint64_t brokenPairs = 0;
  DiffractiveSplits diffractiveSplits;
  std::uint64_t kineticEnergyLimitEvents = 0;
  std::uint64_t spaceLikeStrings = 0;
  std::uint64_t xsSamples = 0;
  double xsSum = 0.0;  // of pi R^2 P, mm^2
  double xsSum2 = 0.0; // of its square

  Histogram1D wounded;
  Histogram1D softInteractions;
  Histogram1D diffractiveInteractions;
  Histogram1D cutPomerons;
  std::vector<Histogram1D> stringsPerEvent;
  Histogram1D totalStrings;
  std::vector<Histogram1D> stringMass;
  std::vector<Histogram1D> stringRapidity;
  Histogram1D impactParameter;
  std::vector<Histogram1D> energyBalance[NumberOfStages];
  std::vector<Histogram1D> momentumBalance[NumberOfStages];
  std::optional<HadronStatistics> hadronLevel;
};

} // namespace hxqgs

#endif
