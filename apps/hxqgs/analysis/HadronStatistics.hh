// What the hadron level of a run's events adds up to: charged-particle multiplicities, densities
// near eta = 0 in the run's frame and in the nucleon-nucleon centre of mass, for all events and
// for a non-single-diffractive selection, transverse momenta, identified species, how exactly
// the final state conserves four-momentum, charge and baryon number, and the counts of
// fragmentation and decays. Charged means charged and final under the run's stable set.
#ifndef hxqgs_HadronStatistics_hh
#define hxqgs_HadronStatistics_hh

#include "analysis/Histogram1D.hh"
#include "generation/CollisionEvent.hh"
#include "generation/EventKinematics.hh"

#include "HxDecayer.hh"
#include "HxFragmentationStatistics.hh"

#include <cstdint>
#include <vector>

namespace hxqgs {

class RunConfiguration;

class HadronStatistics {
public:
  // The two frames of the densities: the run's (--frame) and the nucleon-nucleon centre of mass.
  enum DensityFrame { RunFrame = 0, NucleonNucleonFrame = 1 };
  static constexpr int NumberOfFrames = 2;
  static const char* FrameName(int frame); // "run_frame", "nn_frame"
  // All events, and those of the two-arm selection in the frame of the density.
  enum EventClass { AllEvents = 0, NonSingleDiffractive = 1 };
  static constexpr int NumberOfClasses = 2;
  static const char* ClassName(int eventClass); // "all", "nsd"

  // The density is that of |eta| < CentralEta; the non-single-diffractive selection emulates the
  // usual two-arm forward trigger: at least one charged particle in each arm.
  static constexpr double CentralEta = 0.5;
  static constexpr double ForwardArm[2] = {2.8, 5.1};
  static constexpr double BackwardArm[2] = {-3.7, -1.7};

  // Species whose mean multiplicities are kept, in this order, and the rapidities of all but
  // the photons (the last).
  struct Species {
    const char* name;
    int pdg;
  };
  static constexpr int NumberOfSpecies = 10;
  static const Species& GetSpecies(int k);

  // Events by class, with the charged particles in |eta| < CentralEta: their sum and the sum
  // of its square, for the mean and its standard error.
  struct Density {
    std::uint64_t events = 0;
    double sum = 0.0;
    double sum2 = 0.0;
    double Mean() const;
    double Error() const;
  };

  // The final state (with the remnant, and the strings no exchange saved) against the
  // projectile and the nucleus: the largest deviations over the events. Four-momentum relative
  // to the energy of projectile and wounded nucleons in the model's frame, against the collision
  // over the events whose strings carry its four-momentum (balanced), against the strings as the
  // event ended over all; charge and baryon number absolute.
  struct Conservation {
    std::uint64_t events = 0;
    std::uint64_t unbalancedEvents = 0; // --no-balance or a failed balance: strings as built
    double maxRelativeEnergy = 0.0;
    double maxRelativeMomentum = 0.0;
    double maxRelativeToStrings = 0.0;
    int maxCharge = 0;
    int maxBaryonNumber = 0;
  };

  explicit HadronStatistics(const RunConfiguration& configuration);

  // An event that did not fail, at hadron level.
  void Add(const CollisionEvent& event);

  std::uint64_t GetEvents() const { return events; }
  const Density& GetCentralDensity(int frame, int eventClass) const {
    return density[frame][eventClass];
  }
  double GetMeanChargedPt() const; // MeV; NaN without charged particles
  double GetMeanMultiplicity(int species) const;
  const Conservation& GetConservation() const { return conservation; }
  const HxFragmentationStatistics& GetFragmentation() const { return fragmentation; }
  const HxDecayer::Counts& GetDecays() const { return decays; }
  std::uint64_t GetStringFates(CollisionEvent::Fate fate) const {
    return fates[static_cast<int>(fate)];
  }
  const EventKinematics& GetRunFrame() const { return runFrame; }

  const Histogram1D& ChargedMultiplicity() const { return multiplicity; }
  const Histogram1D& ChargedEta(int frame, int eventClass) const { return eta[frame][eventClass]; }
  const Histogram1D& ChargedPt() const { return pt; }
  const Histogram1D& EventClasses() const { return classes; }
  const Histogram1D& SpeciesRapidity(int species) const { return rapidity[species]; } // no photons
  // Every histogram, in a fixed order.
  std::vector<const Histogram1D*> GetHistograms() const;

private:
  struct Charged {
    double eta[NumberOfFrames];
  };
  void AddConservation(const CollisionEvent& ev, const CLHEP::HepLorentzVector& final, int charge,
                       int baryonNumber);
  void AddDensities();

  EventKinematics runFrame;
  EventKinematics nnFrame;
  double projectileCharge;
  int projectileBaryonNumber;
  std::uint64_t events = 0;
  Density density[NumberOfFrames][NumberOfClasses];
  double sumPt = 0.0;
  std::uint64_t chargedParticles = 0;
  std::uint64_t speciesCounts[NumberOfSpecies] = {};
  Conservation conservation;
  HxFragmentationStatistics fragmentation;
  HxDecayer::Counts decays;
  std::uint64_t fates[CollisionEvent::NumberOfFates] = {};
  std::vector<Charged> charged; // of the event being added, kept with its storage

  Histogram1D multiplicity;
  Histogram1D pt;
  Histogram1D classes;
  std::vector<Histogram1D> eta[NumberOfFrames];
  std::vector<Histogram1D> rapidity;
};

} // namespace hxqgs

#endif
