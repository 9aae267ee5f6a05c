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

#include <vector>

// A light string, lighter than the lightest two hadrons of its flavours, becomes one hadron:
// the hadron of its flavours whose mass is closest to the string's. The four-momentum that
// puts it on its mass shell is exchanged with a partner that keeps its own mass: along the axis
// of the pair in the pair's rest frame, with the pair's sum unchanged: there the hadron gets the
// two-body momentum of masses m and M_P along the string's direction, boosted back, and the
// partner P' = L + P - L' (so L' is on its mass shell, P'^2 = P^2 to rounding and the sum
// exact). The partner is the heaviest one for which the exchange exists
// (sqrt(s) >= m + M_P, and the two in relative motion: their momentum in the pair frame after
// the exchange at most 1000 times that before), among the strings fragmented in full
// and the remnant the caller passes (a nucleus, say, which may absorb recoil): in the partner's
// rest frame the exchange is of the order of the mass shift (m^2 - M_L^2) / M_P, so the
// heaviest partner is disturbed least, and a remnant, heaviest of all, hardly at all. A string
// partner's ends are boosted with it (the boost from P to P'), so its rest frame and axis stay.
// Without such a partner, two light strings may put each other on their mass shells the same
// way (the heaviest other light string first). A light string that none of this saves, a
// diquark-antidiquark string among them (no one hadron), is reported: no hadrons, listed in
// unsaved and counted; the caller decides (keep it as a string, or an error).
//
// Exact balance: every exchange keeps the pair's sum, every string's hadrons carry the string's
// four-momentum (as exchanges left it) to 1e-12 of its energy, so the hadrons, the unsaved
// strings and the remnant after carry the strings and the remnant before; checked for every
// event (HxHadronicException when not). Bad input (HxStringFragmentation) raises
// HxHadronicException naming the string and its index before anything is changed, and so does
// a remnant that is not finite or not time-like; the result is then left as it was.
class HxEventFragmentation {
public:
  enum class Outcome { Fragmented, OneHadron, Unsaved };
  enum { REMNANT = -1, NO_PARTNER = -2 };

  struct StringHadrons {
    int begin = 0; // the string's hadrons are hadrons[begin, end)
    int end = 0;
    Outcome outcome = Outcome::Fragmented;
    int partner = NO_PARTNER; // of a light string: a string's index or REMNANT
  };
  struct Result {
    std::vector<HxHadron> hadrons;      // string 0's hadrons, then string 1's, ...
    std::vector<StringHadrons> strings; // one per string, in the order given
    std::vector<int> unsaved;           // indices of the strings no exchange saved
    CLHEP::HepLorentzVector remnant;    // after the exchanges (zero without a remnant)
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
  bool MovePartner(const Entry& o, const CLHEP::HepLorentzVector& pOut, Candidate& c) const;
  Candidate HeavyPartner(std::size_t i) const;
  Candidate LightPartner(std::size_t i) const;
  void Settle(std::size_t i);
  void Emit();
  void CheckBalance(const std::vector<HxStringEnds>& strings, bool withRemnant) const;

  HxStringFragmentation single;
  std::vector<Entry> entries;
  std::vector<int> partners; // strings fragmented in full and REMNANT, heaviest first
  double remnantMass = 0.;
  CLHEP::HepLorentzVector remnantIn;
  Result work;
};

#endif
