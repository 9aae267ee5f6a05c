// Fragmentation of all strings of one collision: light strings settled against the event first,
// then every string into hadrons, each string's hadrons as a range of one list.
#ifndef HxEventFragmentation_hh
#define HxEventFragmentation_hh

#include "HxFragmentationStatistics.hh"
#include "HxHadron.hh"
#include "HxLundParameters.hh"
#include "HxStringEnds.hh"
#include "HxStringFragmentation.hh"

#include <CLHEP/Vector/LorentzVector.h>

#include <memory>
#include <vector>

class HxMomentumScaling;

// A light string, lighter than the lightest two hadrons of its flavours, becomes one hadron:
// the hadron of its flavours whose PDG mass is closest to the string's, a resonance's mass drawn
// at most the string's (raised to its minimum mass: a hadron takes no more than its flavours
// ask beyond the string). A diquark-antidiquark string, which makes no one hadron, becomes the
// lightest baryon-antibaryon pair of its flavours at their minimum masses, at rest with respect
// to each other: a cluster of their masses' sum, shared in proportion to the masses. The
// four-momentum that puts the hadron (or cluster) on its mass shell is exchanged with a partner
// that keeps its own mass: along the axis of the pair in the pair's rest frame, with the pair's
// sum unchanged: there the hadron gets the two-body momentum of masses m and M_P along the
// string's direction, boosted back, and the partner P' = L + P - L' (so L' is on its mass shell,
// P'^2 = P^2 to rounding and the sum exact). The partner is the heaviest one for which the
// exchange exists (sqrt(s) >= m + M_P, and the two in relative motion: their momentum in the
// pair frame after the exchange at most 1000 times that before), among the strings fragmented in
// full and the remnant the caller passes (a nucleus, say, which may absorb recoil): in the
// partner's rest frame the exchange is of the order of the mass shift (m^2 - M_L^2) / M_P, so
// the heaviest partner is disturbed least, and a remnant, heaviest of all, hardly at all. A
// string partner's ends are boosted with it (the boost from P to P'), so its rest frame and axis
// stay. Without such a partner, two light strings may put each other on their mass shells the
// same way (the heaviest other light string first).
//
// Light strings that none of this saves take what they need from the event as a whole, once
// every other string is fragmented: in the rest frame of the sum of all hadrons, the remnant and
// those strings, the three-momenta of them all (each light string's hadrons starting from its
// own momentum, shared in proportion to their masses) are scaled by one factor so that the
// energies add up to that sum's mass (detail/HxMomentumScaling.hh): every mass kept, the sum
// exact, partner EVENT. The other strings' hadrons then carry their strings' quantum numbers
// but no longer each string's four-momentum; Result::rescaling is the factor (1: none). This
// saves them whenever their hadrons' masses and all the others fit below that mass and anything
// moves in its frame; otherwise the heaviest of them is left out, and so on. What is left out
// can be saved by nothing (the event's mass is below its hadrons', or a light string is alone
// with nothing that moves against it: one hadron of its momentum cannot have another mass; or
// the frame moves so fast against the bodies that double precision keeps too few digits for
// an exact scaling, the result then refused):
// reported with no hadrons, outcome Unsaved, listed in unsaved and counted
// (HxFragmentationStatistics::unsaved); the caller decides (keep it as a string, or an error).
//
// Exact balance: every exchange and the scaling keep the event's sum, every string's hadrons
// carry the string's four-momentum (as exchanges left it) to 1e-12 of its energy, so the
// hadrons, the unsaved strings and the remnant after carry the strings and the remnant before;
// checked for every event (HxHadronicException when not). Bad input (HxStringFragmentation)
// raises HxHadronicException naming the string and its index before anything is changed, and
// so does a remnant that is not finite or not time-like; the result is then left as it was.
class HxEventFragmentation {
public:
  // Fragmented: two or more hadrons (a light diquark-antidiquark string's baryon and
  // antibaryon among them, with its partner); OneHadron: a light string's hadron.
  enum class Outcome { Fragmented, OneHadron, Unsaved };
  enum { REMNANT = -1, NO_PARTNER = -2, EVENT = -3 };

  struct StringHadrons {
    int begin = 0; // the string's hadrons are hadrons[begin, end)
    int end = 0;
    Outcome outcome = Outcome::Fragmented;
    int partner = NO_PARTNER; // of a light string: a string's index, REMNANT or EVENT
  };
  struct Result {
    std::vector<HxHadron> hadrons;      // string 0's hadrons, then string 1's, ...
    std::vector<StringHadrons> strings; // one per string, in the order given
    std::vector<int> unsaved;           // indices of the strings nothing saved
    CLHEP::HepLorentzVector remnant;    // after the exchanges (zero without a remnant)
    double rescaling = 1.; // the factor of the three-momenta when light strings took from all
  };

  // Raises HxHadronicException for parameters out of range.
  explicit HxEventFragmentation(const HxLundParameters& parameters = HxLundParameters());
  ~HxEventFragmentation();
  HxEventFragmentation(const HxEventFragmentation&) = delete;
  HxEventFragmentation& operator=(const HxEventFragmentation&) = delete;

  // Fills result (its lists keep their storage, so that an event loop allocates nothing once
  // they are large enough). Without a remnant, only strings can be partners.
  void Fragment(const std::vector<HxStringEnds>& strings, Result& result);
  void Fragment(const std::vector<HxStringEnds>& strings, const CLHEP::HepLorentzVector& remnant,
                Result& result);

  const HxFragmentationStatistics& GetStatistics() const { return single.GetStatistics(); }
  void ResetStatistics() { single.ResetStatistics(); }
  const HxStringFragmentation& GetStringFragmentation() const { return single; }

private:
  struct Entry;
  struct Candidate;
  void Run(const std::vector<HxStringEnds>& strings, const CLHEP::HepLorentzVector* remnant,
           Result& result);
  void Prepare(const std::vector<HxStringEnds>& strings);
  void SortPartners(bool withRemnant);
  void DrawLightMasses();
  bool MovePartner(const Entry& o, const CLHEP::HepLorentzVector& pOut, Candidate& c) const;
  Candidate HeavyPartner(std::size_t i) const;
  Candidate LightPartner(std::size_t i) const;
  void Settle(std::size_t i);
  void Emit();
  void PushLight(std::size_t i, std::vector<HxHadron>& hadrons);
  bool ScaleForLight(bool withRemnant);
  void Rescue(bool withRemnant);
  void ReportUnsaved();
  void CheckBalance(const std::vector<HxStringEnds>& strings, bool withRemnant) const;

  HxStringFragmentation single;
  std::vector<Entry> entries;
  std::vector<int> partners; // strings fragmented in full and REMNANT, heaviest first
  double remnantMass = 0.;
  CLHEP::HepLorentzVector remnantIn;
  Result work;
  // The rescue's light strings, its bodies and the list it rebuilds.
  std::vector<int> rescued;
  std::unique_ptr<HxMomentumScaling> scaling;
  std::vector<HxHadron> rebuilt;
};

#endif
