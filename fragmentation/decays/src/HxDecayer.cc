// Decays of a list of hadrons through the decay table.
#include "HxDecayer.hh"

#include "HxBreitWigner.hh"
#include "HxDecayTable.hh"
#include "HxHadronicException.hh"
#include "HxParticleDefinition.hh"
#include "HxParticleTable.hh"
#include "detail/HxChannelChoice.hh"
#include "detail/HxDecayCheck.hh"
#include "detail/HxDecayKinematics.hh"

#include <CLHEP/Random/Random.h>
#include <CLHEP/Units/SystemOfUnits.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <utility>

namespace {

const char* const kSourceFile = "fragmentation/decays/src/HxDecayer";

using Treatment = HxDecayTable::Treatment;
constexpr int maxDaughters = HxDecayTable::maxDaughters;

// eta -> l+ l- gamma transition form factor, 1 / Lambda^2 of its pole form: NA60,
// R. Arnaldi et al., Phys. Lett. B 677 (2009) 260 (1.95 +- 0.17 +- 0.05 GeV^-2). The pi0's is
// taken point-like: its slope, about 0.03 in q^2 / m_pi0^2, moves the spectrum by 6% at most,
// at the end point where it vanishes.
const double etaFormFactor = 1.95 / (CLHEP::GeV * CLHEP::GeV);

// Input whose energy is off its mass shell by more than this fraction takes the energy of its
// shell; beyond the second it is refused.
constexpr double shellTolerance = 1e-12;
constexpr double shellRefusal = 1e-9;

// |E - e| <= tolerance E as |E^2 - e^2| = |E - e| (E + e) <= 2 tolerance E^2, without a root
// (as HxDecayCheck does it).
bool OnShell(const CLHEP::HepLorentzVector& p, double e2, double tolerance) {
  const double E = p.e();
  return E > 0. && std::abs(E * E - e2) <= 2. * tolerance * (E * E);
}

} // namespace

// One channel ready to decay: its cumulative fraction within its mode and the masses of its
// daughters, the minimum masses of its broad ones, whose masses HxDecayTable::SampleMass draws.
struct HxDecayer::Plans {
  struct Channel {
    const HxDecayTable::Channel* channel;
    double cumulative;                       // the fractions of the mode's channels up to this one
    std::array<double, maxDaughters> mass{}; // PDG mass, or the minimum mass when broad
    std::array<bool, maxDaughters> broad{};
    double formFactor = 0.; // Kroll-Wada's 1 / Lambda^2
    int photon = 0;         // Kroll-Wada's photon position
  };
  struct Mode {
    std::size_t first;
    std::size_t size;
    double threshold; // lightest channel's
    double allOpen;   // heaviest channel's threshold
  };
  std::vector<Channel> channels;
  std::vector<Mode> modes;
  // By code + directCodes for |code| < directCodes: the catalogue's entry, and the mode to
  // decay under the stable set plus one (0: final), so that a hadron costs two loads.
  static constexpr int directCodes = 4096;
  std::vector<const HxParticleDefinition*> entries;
  std::vector<short> decayMode;

  explicit Plans(const HxStableSet& stable);
  void Add(const HxDecayTable::Mode& mode);
};

HxDecayer::Plans::Plans(const HxStableSet& stable)
    : entries(2 * directCodes), decayMode(2 * directCodes) {
  const HxDecayTable& table = HxDecayTable::GetDecayTable();
  for (const HxDecayTable::Mode& mode : table.GetModes()) {
    Add(mode);
  }
  const HxParticleTable& catalogue = *HxParticleTable::GetParticleTable();
  for (int code = -directCodes + 1; code < directCodes; ++code) {
    const auto k = static_cast<std::size_t>(code + directCodes);
    entries[k] = catalogue.FindParticle(code);
    const int mode = table.FindModeIndex(code);
    decayMode[k] = static_cast<short>(mode >= 0 && !stable.IsStableMode(mode) ? mode + 1 : 0);
  }
}

void HxDecayer::Plans::Add(const HxDecayTable::Mode& mode) {
  const HxDecayTable& table = HxDecayTable::GetDecayTable();
  Mode m{channels.size(), mode.channels.size(), mode.threshold, 0.};
  double cumulative = 0.;
  for (const HxDecayTable::Channel& c : mode.channels) {
    Channel plan{&c, cumulative += c.fraction};
    for (int i = 0; i < c.size; ++i) {
      const HxParticleDefinition& d = *c.daughters[static_cast<std::size_t>(i)];
      plan.mass[static_cast<std::size_t>(i)] = table.GetMinimumMass(d);
      plan.broad[static_cast<std::size_t>(i)] =
          d.GetPDGWidth() >= HxBreitWigner::narrowWidth && table.FindMode(d.GetPDGEncoding());
      if (d.GetPDGEncoding() == 22) {
        plan.photon = i;
      }
    }
    if (mode.parent->GetPDGEncoding() == 221) {
      plan.formFactor = etaFormFactor;
    }
    m.allOpen = std::max(m.allOpen, c.threshold);
    channels.push_back(plan);
  }
  // Rounding must not let a draw fall past the last channel.
  channels.back().cumulative = 1.;
  modes.push_back(m);
}

HxDecayer::HxDecayer(HxStableSet stable)
    : table(HxDecayTable::GetDecayTable()), stable(std::move(stable)),
      plans(std::make_unique<const Plans>(this->stable)) {
  flagged.reserve(64);
}

HxDecayer::~HxDecayer() = default;

int HxDecayer::ModeToDecay(const HxHadron& hadron) const {
  const int code = hadron.definition->GetPDGEncoding();
  if (code > -Plans::directCodes && code < Plans::directCodes) {
    return plans->decayMode[static_cast<std::size_t>(code + Plans::directCodes)] - 1;
  }
  const int mode = table.FindModeIndex(code);
  return mode < 0 || stable.IsStableMode(mode) ? -1 : mode;
}

bool HxDecayer::Known(const HxParticleDefinition* definition) const {
  if (definition == nullptr) {
    return false;
  }
  const int code = definition->GetPDGEncoding();
  if (code > -Plans::directCodes && code < Plans::directCodes) {
    return plans->entries[static_cast<std::size_t>(code + Plans::directCodes)] == definition;
  }
  return HxParticleTable::GetParticleTable()->FindParticle(code) == definition;
}

const char* HxDecayer::DecayFault(const HxHadron& h, int modeIndex) const {
  const Plans::Mode& mode = plans->modes[static_cast<std::size_t>(modeIndex)];
  const CLHEP::HepLorentzVector& p = h.momentum;
  const double e2 = p.vect().mag2() + h.mass * h.mass;
  if (!std::isfinite(h.mass) || !std::isfinite(p.e()) || !std::isfinite(e2)) {
    return "a non-finite mass or four-momentum";
  }
  if (!OnShell(p, e2, shellRefusal)) {
    return "a four-momentum off the hadron's mass shell";
  }
  if (h.mass < mode.threshold) {
    return "a mass below its lightest decay channel's threshold";
  }
  if (h.decayChannel < -1 || h.decayChannel >= static_cast<int>(mode.size)) {
    return "a decay channel its particle does not have";
  }
  if (h.decayChannel >= 0 &&
      h.mass < plans->channels[mode.first + static_cast<std::size_t>(h.decayChannel)]
                   .channel->threshold) {
    return "a mass below its chosen decay channel's threshold";
  }
  return nullptr;
}

void HxDecayer::Validate(const std::vector<HxHadron>& hadrons) const {
  for (std::size_t i = 0; i < hadrons.size(); ++i) {
    const HxHadron& h = hadrons[i];
    if (h.decayed) {
      continue;
    }
    const char* fault = nullptr;
    if (!Known(h.definition)) {
      fault = "a particle the catalogue does not know";
    } else if (const int mode = ModeToDecay(h); mode >= 0) {
      fault = DecayFault(h, mode);
    }
    if (fault != nullptr) {
      std::ostringstream message;
      message << "HxDecayer: hadron " << i << " of the list, " << h << ", has " << fault;
      throw HxHadronicException(kSourceFile, __LINE__, message.str());
    }
  }
}

void HxDecayer::Decay(std::vector<HxHadron>& hadrons) {
  Validate(hadrons);
  const std::size_t given = hadrons.size();
  const Counts before = counts;
  flagged.clear();
  reshelled.clear();
  try {
    for (std::size_t i = 0; i < hadrons.size(); ++i) {
      if (hadrons[i].decayed) {
        continue;
      }
      const int mode = ModeToDecay(hadrons[i]);
      if (mode < 0) {
        continue;
      }
      if (i < given) {
        flagged.push_back(i);
        CLHEP::HepLorentzVector& p = hadrons[i].momentum;
        const double e2 = p.vect().mag2() + hadrons[i].mass * hadrons[i].mass;
        if (!OnShell(p, e2, shellTolerance)) {
          reshelled.emplace_back(i, p.e());
          p.setE(std::sqrt(e2));
          ++counts.shellEnergies;
        }
      }
      DecayOne(hadrons, i, mode);
    }
  } catch (...) {
    hadrons.erase(hadrons.begin() + static_cast<std::ptrdiff_t>(given), hadrons.end());
    for (std::size_t i : flagged) {
      hadrons[i].decayed = false;
    }
    for (const auto& [i, e] : reshelled) {
      hadrons[i].momentum.setE(e);
    }
    counts = before;
    throw;
  }
}

namespace {

// Broad daughters in turn, each with its channel and up to what the others leave (the later
// ones at their minimum masses); the others keep their masses and no channel.
template <class Plan>
int DaughterMasses(const Plan& plan, int size, double M, const HxDecayTable& table,
                   std::array<double, maxDaughters>& m, std::array<int, maxDaughters>& channel) {
  m = plan.mass;
  channel = {-1, -1, -1};
  int closed = 0;
  for (int i = 0; i < size; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (plan.broad[k]) {
      double others = 0.;
      for (int j = 0; j < size; ++j) {
        others += j != i ? m[static_cast<std::size_t>(j)] : 0.;
      }
      // Rounding of the sum may leave a parent at its channel's threshold an ulp short.
      const HxDecayTable::MassSample s =
          table.SampleMass(*plan.channel->daughters[k], std::max(M - others, plan.mass[k]));
      m[k] = s.mass;
      channel[k] = s.channel;
      closed += s.channelsClosed ? 1 : 0;
    }
  }
  return closed;
}

template <class Plan>
void RestFrame(const Plan& plan, double M, const std::array<double, maxDaughters>& m,
               CLHEP::HepRandomEngine& engine, HxDecayKinematics::Momenta& rest) {
  HxDecayKinematics kinematics(engine);
  const HxDecayTable::Channel& c = *plan.channel;
  switch (c.treatment) {
  case Treatment::Mixing:
    rest[0] = CLHEP::HepLorentzVector(0., 0., 0., M);
    break;
  case Treatment::KrollWada:
    kinematics.KrollWada(M, m.data(), plan.photon, plan.formFactor, rest);
    break;
  case Treatment::VectorToThreePions:
    kinematics.VectorToThreePions(M, m.data(), rest);
    break;
  case Treatment::EtaToThreePions:
    kinematics.EtaToThreePions(M, m.data(), rest);
    break;
  case Treatment::PhaseSpace:
    kinematics.PhaseSpace(M, m.data(), c.size, rest);
    break;
  }
}

} // namespace

void HxDecayer::DecayOne(std::vector<HxHadron>& hadrons, std::size_t index, int modeIndex) {
  CLHEP::HepRandomEngine& engine = *CLHEP::HepRandom::getTheEngine();
  const Plans::Mode& mode = plans->modes[static_cast<std::size_t>(modeIndex)];
  // Copies: appending daughters may move the list.
  const double M = hadrons[index].mass;
  const CLHEP::HepLorentzVector P = hadrons[index].momentum;
  const int chosen = hadrons[index].decayChannel;
  const bool allOpen = M >= mode.allOpen;
  const Plans::Channel* first = &plans->channels[mode.first];
  const Plans::Channel& plan =
      chosen >= 0 ? first[chosen]
                  : first[HxChannelChoice::Choose(first, mode.size, M, allOpen, engine)];
  const HxDecayTable::Channel& c = *plan.channel;
  std::array<double, maxDaughters> m;
  std::array<int, maxDaughters> channel;
  const int closed = DaughterMasses(plan, c.size, M, table, m, channel);
  HxDecayKinematics::Momenta rest;
  RestFrame(plan, M, m, engine, rest);

  const std::size_t firstDaughter = hadrons.size();
  const int parent = static_cast<int>(index);
  hadrons[index].decayed = true;
  if (c.treatment == Treatment::Mixing) {
    // The same four-momentum, not its boost of (M, 0): identical to the last bit.
    hadrons.push_back({c.daughters[0], M, P, parent, false});
  } else {
    // A backward daughter of a fast parent: its energy from its momentum and mass.
    const HxDecayKinematics::Boost toFrame(P, M);
    for (int i = 0; i < c.size; ++i) {
      const auto k = static_cast<std::size_t>(i);
      hadrons.push_back({c.daughters[k], m[k], toFrame(rest[k], m[k]), parent, false, channel[k]});
    }
  }
  ++counts.decays;
  counts.daughters += static_cast<std::uint64_t>(c.size);
  counts.closedChannels += chosen < 0 && !allOpen ? 1 : 0;
  counts.closedDaughterChannels += static_cast<std::uint64_t>(closed);
  HxDecayCheck::Check(hadrons, index, firstDaughter, static_cast<std::size_t>(c.size));
}
