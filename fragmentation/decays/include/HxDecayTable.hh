// The decay table: the channels of every unstable catalogue entry with their branching
// fractions, one process-wide table built once from the compiled reference data
// (tools/decay_table.py, docs/decay-table.md). Lookups by code are O(1).
#ifndef HxDecayTable_hh
#define HxDecayTable_hh

#include <array>
#include <memory>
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
    double threshold = 0.; // MeV: the sum of the daughters' minimum masses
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
  // (resonance daughters at their own minimum masses). The lower bound of its Breit-Wigner.
  double GetMinimumMass(const HxParticleDefinition& particle) const;

  HxDecayTable(const HxDecayTable&) = delete;
  HxDecayTable& operator=(const HxDecayTable&) = delete;

private:
  HxDecayTable(); // raises HxHadronicException when the data name a code the catalogue lacks
  double MinimumMass(const HxParticleDefinition& particle, int depth) const;

  static constexpr int directCodes = 4096; // codes below it in absolute value: direct index
  std::vector<Mode> modes;
  std::array<short, 2 * directCodes> modeIndex{}; // code + directCodes -> index + 1, 0 = none
};

#endif
