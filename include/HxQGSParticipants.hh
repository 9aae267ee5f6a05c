// Participants of a hadron-nucleus collision in the QGS model: selects the wounded nucleons
// and the kind of each interaction, splits the hadrons and pairs their partons.
#ifndef HxQGSParticipants_hh
#define HxQGSParticipants_hh

#include "HxBaryonSplitter.hh"
#include "HxNucleon.hh"
#include "HxPartonPair.hh"
#include "HxPomeronCrossSection.hh"
#include "HxQGSDiffractiveExcitation.hh"
#include "HxQGSMSplitableHadron.hh"
#include "HxSingleDiffractiveExcitation.hh"
#include "HxVParticipants.hh"

#include <CLHEP/Vector/LorentzVector.h>
#include <CLHEP/Vector/ThreeVector.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

class HxInteractionContent;
class HxNucleon;
class HxParticleDefinition;
class HxParton;
class HxReactionProduct;
class HxSoftFractionSamplerCache;
class HxVSplitableHadron;

// Number of target nucleons wounded by the last hadron selection (all participants objects).
extern std::int32_t HxQGSParticipants_NPart;

class HxQGSParticipants : public HxVParticipants {
public:
  static constexpr int DefaultCutPomeronLimit = 7;
  // A cut-pomeron limit that leaves nothing out: the number k of cut pomerons of a soft
  // interaction is drawn from all k >= 1. With the one draw u''' after u', k is the smallest
  // whose running sum of the probabilities of 1..k cut pomerons exceeds u''' times the
  // non-diffractive probability (their sum over all k). The sums stop once what is left above
  // k is below CutPomeronTail of that probability; the remainder, or a shortfall of the sums
  // by rounding, goes to that last k.
  static constexpr int NoCutPomeronLimit = std::numeric_limits<std::int32_t>::max();
  static constexpr double CutPomeronTail = 1e-12;
  // Impact-parameter attempts of one selection before it gives up with an exception.
  static constexpr int MaxImpactParameterAttempts = 100000;
  // Margin of the impact-parameter disc beyond the nucleus's outer radius. Fixed: 1.5 fm at
  // every energy. PomeronReach: out to where the projectile's inelastic probability on a
  // nucleon falls below DiscReachProbability, never below 1.5 fm. The fixed margin cuts off
  // part of the nucleon-nucleon overlap at high energies (2.9 % of the pp inelastic cross
  // section at 13 TeV); beyond the reach lie a few 1e-5 of it.
  enum class ImpactParameterDisc { Fixed, PomeronReach };
  static constexpr double DiscReachProbability = 1e-4;

  // What the last selection did, kept after BuildInteractions has deleted its records.
  struct CollisionRecord {
    double impactX = 0.0; // mm; for a photon the struck nucleon's transverse position
    double impactY = 0.0;
    double discRadius = 0.0;         // mm, of the impact-parameter disc (0 for a photon)
    int impactParameterAttempts = 0; // the last one wounded (0 for a photon)
    int woundedNucleons = 0;
    int softInteractions = 0;
    int diffractiveInteractions = 0;
    int cutPomerons = 0; // soft collisions summed over the soft interactions, as sampled
    int excitations = 0; // diffractive interactions whose excitation succeeded
    // The 1.5 interactions per GeV of kinetic energy ended the walk before its last nucleon.
    bool kineticEnergyLimitReached = false;
    // Velocity of the nucleus's rest frame in the collision frame (HxV3DNucleus::GetVelocity).
    CLHEP::Hep3Vector nucleusVelocity;
    // Summed over the collision's hadrons by BuildInteractions: what their diffractive
    // split-ups changed to keep both partons massless (HxQGSMSplitableHadron::SplitUp).
    HxQGSMSplitableHadron::DiffractiveSplitCounts diffractiveSplits;
  };

  // cutPomeronLimit: largest number of cut pomerons of one soft interaction; 1 gives one soft
  // collision per soft interaction, NoCutPomeronLimit any number. Throws
  // std::invalid_argument below 1.
  explicit HxQGSParticipants(int cutPomeronLimit = DefaultCutPomeronLimit,
                             ImpactParameterDisc disc = ImpactParameterDisc::Fixed);
  // The copy holds no nucleus and empty lists; flag, margins, limit and disc are copied.
  HxQGSParticipants(const HxQGSParticipants& right);
  HxQGSParticipants& operator=(const HxQGSParticipants&) = delete;
  // Deletes whatever the lists still hold (records, target hadrons, pairs not taken).
  ~HxQGSParticipants() override;

  virtual void DoLorentzBoost(CLHEP::Hep3Vector boost);
  // One collision: selection, split-up, parton pairs. Lets the selection's exceptions pass.
  void BuildInteractions(const HxReactionProduct& primary);
  // The next parton pair of the list (front first), null when empty; the caller owns it.
  HxPartonPair* GetNextPartonPair();
  // The same pair, owned: deleting it deletes the partons it still holds (a string builder's
  // owned-pair overload releases them to the string), then the pair.
  HxOwnedPartonPair TakeNextPartonPair() { return HxOwnedPartonPair(GetNextPartonPair()); }
  // Pairs not yet taken.
  std::size_t GetNumberOfPartonPairs() const { return thePartonPairs.size() - nextPairIndex; }

  struct DeleteInteractionContent {
    void operator()(HxInteractionContent* content) const;
  };
  struct DeleteSplitableHadron {
    void operator()(HxVSplitableHadron* hadron) const;
  };

  // Read access for drivers and tests. After an exception has passed through a selection the
  // records left behind may name a projectile hadron that is gone: do not follow it.
  const std::vector<HxInteractionContent*>& GetInteractions() const { return theInteractions; }
  const std::vector<HxVSplitableHadron*>& GetTargets() const { return theTargets; }
  // A copy of the pairs not yet taken, front first.
  std::vector<HxPartonPair*> GetPartonPairs() const;
  int GetDiffractionOnlyFlag() const { return IsSingleDiffractive; }
  int GetCutPomeronLimit() const { return cutPomeronLimit; }
  ImpactParameterDisc GetImpactParameterDisc() const { return disc; }
  const CLHEP::Hep3Vector& GetBoostVector() const { return theBoost; }
  // Of the last selection. A selection starts from an empty record, so after an exception it
  // holds at most the nucleus velocity.
  const CollisionRecord& GetCollisionRecord() const { return lastCollision; }

  // Margin beyond the held nucleus's outer radius of the disc in which the selection samples
  // this primary's impact parameter; for PomeronReach the reach at s of the primary and a
  // nucleon (the PDG mass of the nucleus's first) at rest in the nucleus frame. Throws
  // HxHadronicException without a nucleus or nucleons.
  double GetImpactParameterMargin(const HxReactionProduct& primary) const;
  // Pomeron constants for every projectile in place of the fitted ones of its species, for
  // studies of the model against data (tools/tune); none goes back to the fitted ones.
  void SetPomeronParameters(const std::optional<HxPomeronCrossSection::Parameters>& parameters);
  // The cross section the selection weighs this projectile species with.
  HxPomeronCrossSection GetPomeronCrossSection(const HxParticleDefinition* species) const;
  // Whether a splitter knows the valence flavours of the type: a baryon of the quark-diquark
  // tables, the photon, or a meson whose two flavour digits are quarks (1 to 5).
  bool HasValenceFlavours(const HxParticleDefinition* type) const;

  // The selection alone; the caller owns the returned projectile hadron. A primary whose type
  // has no valence flavours (HasValenceFlavours; the message names its PDG code), or whose
  // energy or a momentum component is NaN or infinite, raises HxHadronicException
  // ("src/HxQGSParticipants") before anything is drawn or made; the lists stay as they were.
  // Each wounded nucleon's four-momentum becomes its HxNucleon::GetBoundMomentum for the
  // nucleus velocity; the kinetic energy of the 1.5 interactions per GeV is the projectile's
  // in the nucleus rest frame. Both are the written rules for a nucleus at rest.
  virtual HxVSplitableHadron* SelectInteractions(const HxReactionProduct& primary);

protected:
  void PerformSoftCollisions();
  void PerformDiffractiveCollisions();

  // Sets the diffraction-only flag from the primary and the first nucleon as it reports itself.
  void ThresholdTest(const CLHEP::HepLorentzVector& primaryMomentum, double primaryMass,
                     const HxNucleon& first);
  void DeleteInteractions();
  // Raises HxHadronicException (that source file, the caller named in the message) for a
  // primary without valence flavours.
  void RequireValenceFlavours(const HxReactionProduct& primary, const char* sourceFile,
                              const char* caller) const;
  // Draws u'', excites the pair and records one diffractive interaction.
  void AddDiffractiveInteraction(HxVSplitableHadron* projectile, HxVSplitableHadron* target);
  // Raises both collision counts by softCollisions and records the interaction.
  void AddSoftInteraction(HxVSplitableHadron* projectile, HxVSplitableHadron* target,
                          int softCollisions);

  std::vector<HxInteractionContent*> theInteractions;
  std::vector<HxVSplitableHadron*> theTargets;
  // Pairs before nextPairIndex have been taken.
  std::vector<HxPartonPair*> thePartonPairs;
  HxSingleDiffractiveExcitation theSingleDiffExcitation;
  HxQGSDiffractiveExcitation theDiffExcitation;
  std::int32_t IsSingleDiffractive = 0;
  CLHEP::Hep3Vector theBoost;
  double thresholdMargin1;      // MeV
  double thresholdMargin2;      // MeV
  double impactParameterMargin; // mm
  std::int32_t cutPomeronLimit;
  ImpactParameterDisc disc;
  std::size_t nextPairIndex = 0; // front of the pair list not yet taken
  CollisionRecord lastCollision;

  // Off only in tests, which compare every decision with the full computation of each
  // nucleon's probability. On, a nucleon's eikonal is computed only when the ceiling of its
  // inelastic probability (HxPomeronCrossSection::InelasticCeilingTable, kept for the
  // collisions of one species and energy) lies above its flat number; every draw and decision
  // is the same either way.
  bool boundedSelection = true;

private:
  // s of the primary and a nucleon at rest in the nucleus frame, and the disc's margin at it.
  static double DiscS(const CLHEP::HepLorentzVector& primaryMomentum, double nucleonMass,
                      const CLHEP::Hep3Vector& velocity);
  double DiscMargin(const HxPomeronCrossSection& crossSection, double s) const;
  // The PomeronReach margin of the last selection, for the next one of the same primary.
  struct ReachOfLastSelection {
    const HxParticleDefinition* projectile = nullptr;
    double s = std::numeric_limits<double>::quiet_NaN(); // MeV^2
    double margin = 0.0;                                 // mm
  };
  // Number of cut pomerons of one soft interaction at the profile, at least 1. Draws u'''
  // only for a limit above 1.
  int SampleCutPomerons(const HxPomeronCrossSection& crossSection,
                        const HxPomeronCrossSection::Profile& profile);
  void AppendPair(HxParton* first, HxParton* second, int collisionType, int direction);
  void CountDiffractiveSplits(const HxVSplitableHadron* hadron);

  // The steps of SelectInteractions, in the order of their draws.
  struct Selection;
  // Raises HxHadronicException without nucleus, nucleon, valence flavours or finite momentum;
  // returns the first nucleon, which the threshold test reads.
  HxNucleon& CheckSelectionInputs(const HxReactionProduct& primary);
  // The margin of the disc beyond the nucleus's outer radius (mm): fixed, or the pomeron's
  // reach, which is worked out again only for a new projectile species or s.
  double SelectionMargin(const Selection& selection, const HxReactionProduct& primary,
                         const HxNucleon& first);
  // What the nucleons offer the projectile, the same in every impact-parameter attempt of a
  // collision, in the order of the nucleus's array, which the walk is expected to follow: a
  // nucleon met elsewhere in the walk is worked out afresh.
  struct Position {
    double x; // mm
    double y;
  };
  struct Walk {
    const HxNucleon* first = nullptr; // of the array
    std::size_t size = 0;
    bool bounded = false; // every s within the ceiling table's
    std::vector<Position> positions;
    std::vector<double> s; // MeV^2, of the primary and the bound nucleon
  };
  // The nucleons' transverse positions and s, and a ceiling table that covers every s.
  void PrepareWalk(const Selection& selection);
  // A table over [low, high] unless the kept one covers it; false when none can.
  bool CoverWithCeilingTable(const Selection& selection, double low, double high);
  // Impact parameters until a nucleon is wounded; returns how many were tried. Raises
  // HxHadronicException after MaxImpactParameterAttempts.
  int TryUntilWounded(Selection& selection);
  // One impact parameter: draws the point of the disc and visits the nucleons.
  void TryImpactParameter(Selection& selection);
  // Draws u for one nucleon worked out from scratch and wounds it when u is below its
  // inelastic probability.
  void VisitNucleon(Selection& selection, HxNucleon& nucleon, double bx, double by);
  // The nucleon's probabilities at (s, b^2) and, when u is below the inelastic one, the wound.
  void DecideExactly(Selection& selection, HxNucleon& nucleon, double s, double impactParameter2,
                     double u);
  // Wounds the nucleon, draws u' and records the diffractive or soft interaction.
  void RecordInteraction(Selection& selection, HxNucleon& nucleon,
                         const HxPomeronCrossSection::Probabilities& odds,
                         const HxPomeronCrossSection::Profile& profile);

  std::vector<double> cutPomeronSums; // scratch of SampleCutPomerons, storage reused
  Walk walk;                          // of the current collision, storage reused
  // Kept from collision to collision; built for the projectile species of ceilingSpecies.
  HxPomeronCrossSection::InelasticCeilingTable ceilingTable;
  const HxParticleDefinition* ceilingSpecies = nullptr;
  ReachOfLastSelection lastReach;
  std::optional<HxPomeronCrossSection::Parameters> pomeronParameters;
  HxBaryonSplitter flavourTables; // for HasValenceFlavours
  // The projectiles' fraction samplers, made at the first selection and shared with the
  // projectile hadrons handed out, which therefore split on this object's thread (each copy of
  // this object makes its own).
  std::shared_ptr<HxSoftFractionSamplerCache> samplerCache;
};

#endif
