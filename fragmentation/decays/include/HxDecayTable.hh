// The decay table: the channels of every unstable catalogue entry with their branching
// fractions, one process-wide table built once from the compiled reference data
// (tools/decay_table.py, docs/decay-table.md), and the masses of its resonances drawn with the
// channel they decay through. Lookups by code are O(1).
#ifndef HxDecayTable_hh
#define HxDecayTable_hh

#include "HxBreitWigner.hh"

#include <array>
#include <cstddef>
#include <limits>
#include <vector>

class HxParticleDefinition;

class HxDecayTable {
public:
  static constexpr int maxDaughters = 3;

  // How HxDecayer distributes a channel's daughters.
  enum class Treatment {
    PhaseSpace,         // flat in Lorentz-invariant phase space
    KrollWada,          // pseudoscalar -> gamma l+ l-: the lepton pair's mass and angles
    VectorToThreePions, // vector -> pi+ pi- pi0: |p(pi+) x p(pi-)|^2
    EtaToThreePions,    // eta -> pi+ pi- pi0: the measured Dalitz-plot polynomial
    Mixing              // K0, anti-K0 -> K0S or K0L with the parent's momentum
  };

  struct Channel {
    std::array<const HxParticleDefinition*, maxDaughters> daughters{};
    int size = 0;                   // number of daughters
    double fraction = 0.;           // renormalised: a parent's channels sum to 1
    double publishedFraction = 0.;  // as the reference file gives it
    const char* matrixElement = ""; // as the reference file names it
    Treatment treatment = Treatment::PhaseSpace;
    // MeV: the sum of the daughters' minimum masses, or where a broad parent's line ends, five
    // widths below its pole, if that is higher.
    double threshold = 0.;
  };

  struct Mode {
    const HxParticleDefinition* parent = nullptr;
    std::vector<Channel> channels; // in the reference file's order
    double threshold = 0.;         // MeV: the lightest channel's
  };

  static const HxDecayTable& GetDecayTable();

  // The channels of a particle; null when it has none (a stable particle, a quark).
  const Mode* FindMode(int pdgCode) const;
  // Its position in GetModes(), -1 without channels.
  int FindModeIndex(int pdgCode) const {
    return pdgCode > -directCodes && pdgCode < directCodes
               ? modeIndex[static_cast<std::size_t>(pdgCode + directCodes)] - 1
               : -1;
  }
  const std::vector<Mode>& GetModes() const { return modes; }

  // The lightest mass a particle takes: its PDG mass when its width is below
  // HxBreitWigner::narrowWidth or it has no channel, else its lightest channel's threshold
  // (resonance daughters at their own minimum masses; five widths below the pole at the
  // lowest), what a string must leave for it. A channel's own is its Channel::threshold.
  double GetMinimumMass(const HxParticleDefinition& particle) const;

  struct MassSample {
    double mass = 0.;            // MeV
    int channel = -1;            // for HxHadron::decayChannel; -1: none chosen
    bool channelsClosed = false; // upper shut some channels: chosen among the open, renormalised
  };
  // A hadron's mass and the channel it will decay through, drawn together so that its channels
  // keep their branching fractions exactly: the channel by its fraction, then the mass from the
  // particle's Breit-Wigner (PDG mass and width) cut at that channel's threshold and at upper.
  // (A mass drawn alone, cut at the lightest threshold, would fall below the main channel's
  // threshold in part of its tail and leave the decay to the channels open there.)
  //
  // upper is the most the hadron may take (what the string leaves it), at least
  // GetMinimumMass(particle), else HxHadronicException. When it lies below some thresholds the
  // channel is chosen among the open ones, renormalised, and channelsClosed tells the caller to
  // count it. A narrow particle (width below HxBreitWigner::narrowWidth) or one without channels
  // keeps its PDG mass and no channel, and the decayer chooses one at decay time.
  //
  // Draws from CLHEP's static engine: one for the channel when two or more are open below
  // upper, then one for the mass; none for a narrow particle.
  MassSample SampleMass(const HxParticleDefinition& particle,
                        double upper = std::numeric_limits<double>::infinity()) const;

  // The unbounded SampleMass(particle) seen below a mass x, for a caller whose kinematics take
  // only masses up to x (a two-hadron system): the chance P(m <= x) that it lies there, the sum
  // over channels of fraction times the share of the channel's cut shape below x (1 or 0 for a
  // narrow particle or one without channels: its pole); and a draw conditional on m <= x: the
  // channel by those terms, the mass from its shape cut at x (the unbounded draw repeated until
  // it lies below x, at once). Unlike SampleMass(particle, x) nothing is renormalised to x: the
  // channels keep their fractions and the line its shape. channelsClosed tells when x lies below
  // some channels' thresholds. Draws: one for the channel when two or more have a share below
  // x, then one for the mass; none for a narrow particle. x at least GetMinimumMass(particle),
  // else HxHadronicException.
  double GetProbabilityBelow(const HxParticleDefinition& particle, double x) const;
  MassSample SampleMassBelow(const HxParticleDefinition& particle, double x) const;

  HxDecayTable(const HxDecayTable&) = delete;
  HxDecayTable& operator=(const HxDecayTable&) = delete;

private:
  // A channel of a broad particle: its fraction's place and the particle's shape cut at the
  // channel's threshold.
  struct Line {
    const Channel* channel;
    double cumulative; // the fractions of the particle's channels up to this one
    HxBreitWigner shape;
  };
  // Per mode: its lines, none for a narrow particle.
  struct Lines {
    std::size_t first = 0;
    std::size_t size = 0;
    double allOpen = 0.; // the heaviest channel's threshold
  };

  HxDecayTable(); // raises HxHadronicException when the data name a code the catalogue lacks
  double MinimumMass(const HxParticleDefinition& particle, int depth) const;
  void AddLines(const Mode& mode);
  [[noreturn]] void NoMassBelow(const HxParticleDefinition& particle, double upper) const;
  const Lines* BroadLines(const HxParticleDefinition& particle) const; // null: narrow

  static constexpr int directCodes = 4096; // codes below it in absolute value: direct index
  static constexpr std::size_t maxBroadChannels = 16; // SampleMassBelow's weights
  std::vector<Mode> modes;
  std::array<short, 2 * directCodes> modeIndex{}; // code + directCodes -> index + 1, 0 = none
  std::vector<Line> lines;
  std::vector<Lines> linesOfMode; // by mode index
};

#endif
