// Participants of a hadron-nucleus collision in the QGS model: selects the wounded nucleons
// and the kind of each interaction, splits the hadrons and pairs their partons.
#ifndef HxQGSParticipants_hh
#define HxQGSParticipants_hh

#include "HxQGSDiffractiveExcitation.hh"
#include "HxSingleDiffractiveExcitation.hh"
#include "HxVParticipants.hh"

#include <CLHEP/Vector/LorentzVector.h>
#include <CLHEP/Vector/ThreeVector.h>

#include <cstdint>
#include <vector>

class HxInteractionContent;
class HxNucleon;
class HxParton;
class HxPartonPair;
class HxPomeronCrossSection;
class HxReactionProduct;
class HxVSplitableHadron;

// Number of target nucleons wounded by the last hadron selection (all participants objects).
extern std::int32_t HxQGSParticipants_NPart;

class HxQGSParticipants : public HxVParticipants {
public:
  static constexpr int DefaultCutPomeronLimit = 7;
  // Impact-parameter attempts of one selection before it gives up with an exception.
  static constexpr int MaxImpactParameterAttempts = 100000;
  // Bound on the projectile's soft collisions from cut pomerons: after the nucleon walk the
  // largest pomeron counts are lowered until the projectile holds no more than this or its
  // number of soft interactions (each keeps one). The passes of the soft split-up's
  // momentum fractions succeed with a probability that about halves per collision: a hadron
  // of 12 collisions splits in a fraction of a millisecond, one of 24 takes a second.
  static constexpr int MaxProjectileSoftCollisions = 12;

  // cutPomeronLimit: largest number of cut pomerons of one soft interaction; 1 gives one soft
  // collision per soft interaction. Throws std::invalid_argument below 1.
  explicit HxQGSParticipants(int cutPomeronLimit = DefaultCutPomeronLimit);
  // The copy holds no nucleus and empty lists; flag, margins and limit are copied.
  HxQGSParticipants(const HxQGSParticipants& right);
  HxQGSParticipants& operator=(const HxQGSParticipants&) = delete;
  // Deletes whatever the lists still hold (records, target hadrons, pairs not taken).
  ~HxQGSParticipants() override;

  virtual void DoLorentzBoost(CLHEP::Hep3Vector boost);
  // One collision: selection, split-up, parton pairs. Lets the selection's exceptions pass.
  void BuildInteractions(const HxReactionProduct& primary);
  // The next parton pair of the list (front first), null when empty; the caller owns it.
  HxPartonPair* GetNextPartonPair();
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
  // The pairs not yet taken, front first.
  const std::vector<HxPartonPair*>& GetPartonPairs() const;
  int GetDiffractionOnlyFlag() const { return IsSingleDiffractive; }
  int GetCutPomeronLimit() const { return cutPomeronLimit; }
  const CLHEP::Hep3Vector& GetBoostVector() const { return theBoost; }

  // The selection alone; the caller owns the returned projectile hadron. A primary energy or
  // momentum component that is NaN or infinite raises HxHadronicException
  // ("src/HxQGSParticipants") before anything is drawn or made; the lists stay as they were.
  virtual HxVSplitableHadron* SelectInteractions(const HxReactionProduct& primary);

protected:
  void PerformSoftCollisions();
  void PerformDiffractiveCollisions();

  // Sets the diffraction-only flag from the primary and the first nucleon as it reports itself.
  void ThresholdTest(const CLHEP::HepLorentzVector& primaryMomentum, double primaryMass,
                     const HxNucleon& first);
  void DeleteInteractions();
  // Draws u'', excites the pair and records one diffractive interaction.
  void AddDiffractiveInteraction(HxVSplitableHadron* projectile, HxVSplitableHadron* target);
  // Raises both collision counts by softCollisions and records the interaction.
  void AddSoftInteraction(HxVSplitableHadron* projectile, HxVSplitableHadron* target,
                          int softCollisions);

  std::vector<HxInteractionContent*> theInteractions;
  std::vector<HxVSplitableHadron*> theTargets;
  // Pairs before nextPairIndex have been taken; GetPartonPairs drops them on demand.
  mutable std::vector<HxPartonPair*> thePartonPairs;
  HxSingleDiffractiveExcitation theSingleDiffExcitation;
  HxQGSDiffractiveExcitation theDiffExcitation;
  std::int32_t IsSingleDiffractive = 0;
  CLHEP::Hep3Vector theBoost;
  double thresholdMargin1;      // MeV
  double thresholdMargin2;      // MeV
  double impactParameterMargin; // mm
  std::int32_t cutPomeronLimit;
  mutable std::size_t nextPairIndex = 0; // front of the pair list not yet taken

private:
  // Number of cut pomerons of one soft interaction at (s, b^2), at least 1. Draws u''' only
  // for a limit above 1.
  int SampleCutPomerons(const HxPomeronCrossSection& crossSection, double s,
                        double impactParameter2) const;
  // Lowers the largest soft-collision counts of the records (and of their hadrons) until
  // the projectile is within MaxProjectileSoftCollisions or holds one per soft interaction.
  void BoundProjectileCollisions(HxVSplitableHadron* projectile);
  void AppendPair(HxParton* first, HxParton* second, int collisionType, int direction);

  mutable std::vector<double> cutPomeronSums; // scratch of SampleCutPomerons
};

#endif
