// Lund string fragmentation of one string into hadrons: iterative breaks from both ends with the
// symmetric fragmentation function, a two-body finish, and the counts of what it did.
#ifndef HxStringFragmentation_hh
#define HxStringFragmentation_hh

#include "HxFragmentationStatistics.hh"
#include "HxHadron.hh"
#include "HxLundParameters.hh"
#include "HxStringEnds.hh"

#include <memory>
#include <vector>

class HxExcitedString;
class HxLundFragmenter;

// The physics and its parameters: HxLundParameters. The string is fragmented in its rest frame
// with its first end along +z (any boost and rotation of the string is allowed) and its hadrons
// transformed back. Random numbers come from CLHEP's static engine, taken once per call.
//
// Exact bookkeeping: the hadrons of every string carry its four-momentum to 1e-12 of its energy
// and its charge, baryon number and strangeness exactly; this is checked after every string
// (in every build: a sum over the hadrons, 4 to 5 % of the time in a profile of the benchmark's
// p + Pb events), and a violation raises HxHadronicException.
//
// Bad input raises HxHadronicException naming the string (its flavours, four-momentum and
// mass) and leaves the caller's hadrons as they were: a flavour code that is no d, u, s quark,
// antiquark, diquark or antidiquark, two ends that are no colour singlet (quark-quark,
// quark-antidiquark, ...), a non-finite four-momentum or one beyond 1e150 MeV, a sum that is not
// time-like, an end without positive energy, ends at rest with respect to each other (their
// momentum in the rest frame below 1e-3 of the mass: no axis) or far off their mass shells (an
// end without energy in the rest frame, or one that would take more than a thousand times the
// string's light cone), a string faster than E/M = 1e6, or than 1e5 across its axis
// (double precision keeps no digits of its hadrons' masses, or of its slowest hadrons' energies
// in the lab), and a string lighter than the
// lightest two hadrons of its flavours (GetTwoHadronThreshold): such a light string becomes one
// hadron only with a partner to exchange momentum with (HxEventFragmentation).
//
// Not for concurrent use: each thread keeps its own (it holds scratch and statistics).
class HxStringFragmentation {
public:
  // Raises HxHadronicException for parameters out of range (HxLundParameters::Validate).
  explicit HxStringFragmentation(const HxLundParameters& parameters = HxLundParameters());
  ~HxStringFragmentation();
  HxStringFragmentation(const HxStringFragmentation&) = delete;
  HxStringFragmentation& operator=(const HxStringFragmentation&) = delete;

  // Appends the string's hadrons to hadrons in string order, from the first end's hadron to
  // the second's, with parent HxHadron::FROM_STRING.
  void Fragment(const HxStringEnds& string, std::vector<HxHadron>& hadrons);
  void Fragment(const HxExcitedString& string, std::vector<HxHadron>& hadrons);

  // Mass of the lightest two hadrons a string of these end codes can make (MeV; infinite for
  // codes that form no string).
  double GetTwoHadronThreshold(int pdgCode1, int pdgCode2) const;

  const HxLundParameters& GetParameters() const;
  const HxFragmentationStatistics& GetStatistics() const { return statistics; }
  void ResetStatistics() { statistics = HxFragmentationStatistics(); }

private:
  friend class HxEventFragmentation;

  std::unique_ptr<HxLundFragmenter> fragmenter;
  HxFragmentationStatistics statistics;
  std::vector<HxHadron> scratch;
};

#endif
