// What the driver keeps of one collision once the model's objects are gone: the impact
// parameter, the wounded nucleons, the strings with their end partons, the counts of
// interactions by kind, the outcome of the strings' four-momentum balance, the driver's
// cross-section sample and, at hadron level, the hadrons the strings fragmented into with their
// decay products, the spectator remnant after the exchanges that settled light strings, and the
// counts of fragmentation and decays. Momenta in MeV, lengths in mm;
// momenta in the nucleon-nucleon centre-of-mass frame in which the model runs (boostToLab
// along +z takes them to the rest frame of the target).
#ifndef hxqgs_CollisionEvent_hh
#define hxqgs_CollisionEvent_hh

#include "HxDecayer.hh"
#include "HxFragmentationStatistics.hh"
#include "HxStringMomentumBalance.hh"

#include <CLHEP/Vector/LorentzVector.h>
#include <CLHEP/Vector/ThreeVector.h>

#include <cstdint>
#include <string>
#include <vector>

namespace hxqgs {

class CollisionEvent {
public:
  enum class Kind { AllSoft, AllDiffractive, Mixed, None };

  struct Parton {
    int pdg = 0;
    int colour = 0; // the model's colour: > 0 triplet, < 0 anti-triplet
    CLHEP::HepLorentzVector momentum;
    bool operator==(const Parton& o) const;
  };
  // How fragmentation ended for a string: not run (--strings-only), its hadrons made by the
  // iteration, one hadron for a light string (momentum exchanged with a partner), a light
  // string no exchange could save, kept as a string, or a photon's diffractive side left
  // unexcited (massless, no string to fragment), which goes on as the photon.
  enum class Fate : std::uint8_t { NotFragmented, Fragmented, OneHadron, Unsaved, Photon };
  static constexpr int NumberOfFates = 5;

  struct String {
    int collisionType = 0; // 1 diffractive, 2 soft (as the parton pair had it)
    int direction = 0;     // +1 first parton from the projectile, -1 from a target
    Parton first;
    Parton second;
    CLHEP::HepLorentzVector momentum;
    double mass = 0.0; // signed invariant mass (negative for a space-like sum)
    Fate fate = Fate::NotFragmented;
    bool IsSoft() const { return collisionType == 2; }
    bool operator==(const String& o) const;
  };
  struct Nucleon {
    int pdg = 0;
    // As the model used it: for hadrons the bound four-momentum (HxNucleon::GetBoundMomentum).
    CLHEP::HepLorentzVector momentum;
    CLHEP::Hep3Vector position;
    double bindingEnergy = 0.0;
    bool operator==(const Nucleon& o) const;
  };

  // A hadron (or photon, or lepton) of the final state or one that decayed; a string's own
  // hadrons first, string by string, then the decay products in the order the decays made them,
  // each after its parent.
  struct Hadron {
    int pdg = 0;
    int charge = 0; // units of eplus
    int baryonNumber = 0;
    int string = -1; // the string it comes from (for a decay product its ancestor's)
    int parent = -1; // index of the hadron it decayed from; -1 for a string's own hadron
    bool decayed = false;
    double mass = 0.0; // its own, a resonance's drawn mass
    CLHEP::HepLorentzVector momentum;
    bool IsFinal() const { return !decayed; }
    bool operator==(const Hadron& o) const;
  };

  std::uint64_t index = 0;
  double boostToLab = 0.0; // velocity (units of c) of the centre-of-mass frame in the lab
  CLHEP::HepLorentzVector projectileMomentum;
  double impactX = 0.0; // of the model's selection; for a photon, of the struck nucleon
  double impactY = 0.0;
  int nucleusA = 0;
  int nucleusZ = 0;
  double nucleusMass = 0.0; // sum of the nucleons' masses less their binding energies
  std::vector<Nucleon> wounded;
  std::vector<String> strings; // as the event ends: balanced unless off or failed

  // Sum of the strings as the model built them, before the balance.
  CLHEP::HepLorentzVector rawStringMomentum;
  // Whether the balance ran (not with --no-balance) and how it ended; on failure the strings
  // are those the model built.
  bool balanceApplied = false;
  HxStringMomentumBalance::Status balanceStatus = HxStringMomentumBalance::Status::Unchanged;
  bool BalanceFailed() const;

  int softInteractions = 0;
  int diffractiveInteractions = 0;
  // Counts of the model's selection (HxQGSParticipants::CollisionRecord).
  int cutPomerons = 0; // soft collisions summed over the soft interactions, as sampled
  int excitations = 0; // diffractive interactions whose excitation succeeded
  bool kineticEnergyLimitReached = false; // 1.5 interactions per GeV ended the nucleon walk
  int brokenPairs = 0;                    // parton pairs with a missing parton (no string made)
  int targetExcited = 0;                  // diffractive interactions whose target string is excited
  // Diffractive split-ups whose first transverse momentum no pair of massless partons could
  // carry: drawn again, the fixed one turned along the hadron's, or none found (a hadron without
  // room, whose partons then stay off their mass shell).
  // HxQGSMSplitableHadron::DiffractiveSplitCounts.
  int diffractivePtRedraws = 0;
  int diffractiveCollinearPts = 0;
  int diffractiveOffShell = 0;

  // Driver's own cross-section sample, independent of the model's draws: probability of a
  // production interaction at a uniformly sampled impact parameter in the disc of radius
  // discRadius (negative when not computed).
  double productionProbability = -1.0;
  double discRadius = 0.0;

  // Hadron level: whether fragmentation ran (not with --strings-only, not in a failed event),
  // the hadrons, the remnant of the spectator nucleons as the event ends (GetSpectatorMomentum
  // changed by the light strings settled against it; zero without spectators) and what
  // fragmentation and the decays did in this event.
  bool hadronLevel = false;
  std::vector<Hadron> hadrons;
  CLHEP::HepLorentzVector remnantMomentum;
  HxFragmentationStatistics fragmentation;
  HxDecayer::Counts decays;

  bool failed = false; // the model or fragmentation raised an exception; the event holds nothing
  std::string failure;

  // Back to a default-built event that keeps the storage of its lists, so that a generator
  // filling one event after another allocates nothing once the lists are large enough.
  void Reset();

  double GetImpactParameter() const;
  Kind GetKind() const;
  int GetInteractions() const { return softInteractions + diffractiveInteractions; }
  // Projectile plus wounded nucleons, and the sum of the strings.
  CLHEP::HepLorentzVector GetInitialMomentum() const;
  CLHEP::HepLorentzVector GetStringMomentum() const;
  // The nucleus (at rest in the laboratory, boostToLab away) less the wounded nucleons: the
  // spectators' four-momentum before fragmentation; zero when every nucleon was wounded.
  CLHEP::HepLorentzVector GetSpectatorMomentum() const;
  int GetSpectatorNucleons() const { return nucleusA - static_cast<int>(wounded.size()); }

  // Exact comparison of everything the event holds.
  bool operator==(const CollisionEvent& o) const;
  bool operator!=(const CollisionEvent& o) const { return !(*this == o); }
};

} // namespace hxqgs

#endif
