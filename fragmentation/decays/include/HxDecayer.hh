// Decays the hadrons of a list that its stable set does not keep final, and their daughters in
// turn, through the channels of HxDecayTable.
//
// The list: the hadrons given keep their places and order (a string's hadrons first). A hadron
// that decays gets decayed = true, and its daughters are appended at the end with parent = its
// index, in the order of the channel's daughters. The walk along the list reaches them in turn
// and decays those that must decay, so a parent always precedes its daughters, and when Decay
// returns every hadron with decayed = false is final under the stable set. Hadrons already
// marked decayed are left alone.
//
// Channels and masses: a hadron decays at its own mass (HxHadron::mass). One that carries its
// channel (HxHadron::decayChannel, drawn with its mass by HxDecayTable::SampleMass) decays
// through it, so that such hadrons keep the branching fractions exactly. One without (made at
// its PDG mass or by another caller) decays into the channels open at its mass, their fractions
// renormalised over the open ones (counted when some are shut). A daughter of width at least
// HxBreitWigner::narrowWidth takes its mass and channel from HxDecayTable::SampleMass, bounded
// by what the other daughters leave (counted when that shuts some of its channels); every other
// daughter its PDG mass and no channel. K0 and anti-K0 become K0S or K0L with their parent's
// mass and four-momentum.
//
// Draws from CLHEP's static engine (fetched at each call), per decaying hadron in list order:
// one for the channel when it carries none and two or more are open, those of SampleMass for
// each broad daughter in the channel's order, then those of the channel's kinematics
// (detail/HxDecayKinematics.hh).
//
// Bad input raises HxHadronicException naming the hadron and its index before the list
// changes: a hadron without a definition or with one that is not the catalogue's; for a hadron
// that must decay, a non-finite mass or four-momentum, a mass off its four-momentum's shell
// (|E - sqrt(p^2 + m^2)| above 1e-9 E) or below its lightest channel's threshold, a decay
// channel its particle lacks or one shut at its mass. Should a later step fail, the list is put
// back as it was before the exception leaves.
//
// A hadron to decay off its shell by more than 1e-12 E, but within 1e-9 E, first takes the
// energy of its shell, sqrt(p^2 + m^2) (Counts::shellEnergies): the rounding that the lab's
// components of a slow hadron of a fast string keep (a few 1e-12 of its energy squared), which
// moves its string's sum by as little.
//
// Checked after every decay, in every build (detail/HxDecayCheck.hh): four-momentum conserved to
// 1e-12 of the parent's energy, charge exactly, daughters on their mass shells; a violation
// raises HxHadronicException (and the list is put back).
//
// Not thread-safe: one decayer per thread (the static engine is per process anyway).
#ifndef HxDecayer_hh
#define HxDecayer_hh

#include "HxHadron.hh"
#include "HxStableSet.hh"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class HxDecayTable;
class HxParticleDefinition;

class HxDecayer {
public:
  explicit HxDecayer(HxStableSet stable = HxStableSet::Default());
  ~HxDecayer();
  HxDecayer(const HxDecayer&) = delete;
  HxDecayer& operator=(const HxDecayer&) = delete;

  void Decay(std::vector<HxHadron>& hadrons);

  const HxStableSet& GetStableSet() const { return stable; }

  struct Counts {
    std::uint64_t decays = 0;
    std::uint64_t daughters = 0;
    // Decays of hadrons without a chosen channel at a mass below some of their channel
    // thresholds: those channels are shut and the others' fractions renormalised.
    std::uint64_t closedChannels = 0;
    // Broad daughters whose bound, what the other daughters leave, shut some of their channels:
    // chosen among the open ones, renormalised.
    std::uint64_t closedDaughterChannels = 0;
    // Given hadrons a hair off their shells that took the energy of their shells first.
    std::uint64_t shellEnergies = 0;
  };
  const Counts& GetCounts() const { return counts; }
  void ResetCounts() { counts = Counts(); }

private:
  struct Plans;
  void Validate(const std::vector<HxHadron>& hadrons) const;
  int ModeToDecay(const HxHadron& hadron) const;                  // -1 when final
  bool Known(const HxParticleDefinition* definition) const;       // the catalogue's own
  const char* DecayFault(const HxHadron& hadron, int mode) const; // null when it may decay
  void DecayOne(std::vector<HxHadron>& hadrons, std::size_t index, int mode);

  const HxDecayTable& table;
  HxStableSet stable;
  std::unique_ptr<const Plans> plans;
  std::vector<std::size_t> flagged; // the given hadrons this call marked decayed
  std::vector<std::pair<std::size_t, double>> reshelled; // given hadrons and their energies before
  Counts counts;
};

#endif
