// Participants of a hadron-nucleus collision in the QGS model: selects the wounded nucleons
// and the kind of each interaction, splits the hadrons and pairs their partons.
#ifndef HxQGSParticipants_hh
#define HxQGSParticipants_hh

#include "HxQGSDiffractiveExcitation.hh"
#include "HxSingleDiffractiveExcitation.hh"
#include "HxVParticipants.hh"

#include <CLHEP/Vector/ThreeVector.h>

#include <cstdint>
#include <vector>

class HxInteractionContent;
class HxPartonPair;
class HxReactionProduct;
class HxVSplitableHadron;

// Number of target nucleons wounded by the last hadron selection (all participants objects).
extern std::int32_t HxQGSParticipants_NPart;

class HxQGSParticipants : public HxVParticipants {
public:
  static constexpr int DefaultCutPomeronLimit = 7;

  // cutPomeronLimit: largest number of cut pomerons of one soft interaction; 1 gives one soft
  // collision per soft interaction.
  explicit HxQGSParticipants(int cutPomeronLimit = DefaultCutPomeronLimit);
  // The copy holds no nucleus and empty lists; flag, margins and limit are copied.
  HxQGSParticipants(const HxQGSParticipants& right);
  HxQGSParticipants& operator=(const HxQGSParticipants&) = delete;
  // Deletes whatever the lists still hold (records, target hadrons, pairs not taken).
  ~HxQGSParticipants() override;

  virtual void DoLorentzBoost(CLHEP::Hep3Vector boost);
  // One collision: selection, split-up, parton pairs.
  void BuildInteractions(const HxReactionProduct& primary);
  // The next parton pair of the list (front first), null when empty; the caller owns it.
  HxPartonPair* GetNextPartonPair();
  std::size_t GetNumberOfPartonPairs() const { return thePartonPairs.size(); }

  struct DeleteInteractionContent {
    void operator()(HxInteractionContent* content) const;
  };
  struct DeleteSplitableHadron {
    void operator()(HxVSplitableHadron* hadron) const;
  };

  // Read access for drivers and tests.
  const std::vector<HxInteractionContent*>& GetInteractions() const { return theInteractions; }
  const std::vector<HxVSplitableHadron*>& GetTargets() const { return theTargets; }
  const std::vector<HxPartonPair*>& GetPartonPairs() const { return thePartonPairs; }
  int GetDiffractionOnlyFlag() const { return IsSingleDiffractive; }
  int GetCutPomeronLimit() const { return cutPomeronLimit; }
  const CLHEP::Hep3Vector& GetBoostVector() const { return theBoost; }

  // The selection alone; the caller owns the returned projectile hadron.
  virtual HxVSplitableHadron* SelectInteractions(const HxReactionProduct& primary);

protected:
  void PerformSoftCollisions();
  void PerformDiffractiveCollisions();

  std::vector<HxInteractionContent*> theInteractions;
  std::vector<HxVSplitableHadron*> theTargets;
  std::vector<HxPartonPair*> thePartonPairs;
  HxSingleDiffractiveExcitation theSingleDiffExcitation;
  HxQGSDiffractiveExcitation theDiffExcitaton;
  std::int32_t IsSingleDiffractive = 0;
  CLHEP::Hep3Vector theBoost;
  double thresholdMargin1 = 0.0;    // MeV
  double thresholdMargin2 = 3000.0; // MeV
  double impactParameterMargin;     // mm, 1.5 fm
  std::int32_t cutPomeronLimit;
  std::size_t nextPairIndex = 0;    // front of the pair list not yet taken
};

#endif
