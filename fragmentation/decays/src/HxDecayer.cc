// Decays of a list of hadrons through the decay table.
#include "HxDecayer.hh"

#include "HxBreitWigner.hh"
#include "HxDecayTable.hh"
#include "HxHadronicException.hh"
#include "HxParticleDefinition.hh"
#include "HxParticleTable.hh"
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

// Input whose energy is off its mass shell by more than this fraction is refused.
constexpr double shellTolerance = 1e-12;

} // namespace

// One channel ready to decay: its cumulative fraction within its mode, the masses of its
// narrow daughters and the Breit-Wigner shapes of its broad ones.
struct HxDecayer::Plans {
  struct Channel {
    const HxDecayTable::Channel* channel;
    double cumulative;                       // the fractions of the mode's channels up to this one
    std::array<double, maxDaughters> mass{}; // PDG mass, or the minimum mass when broad
    std::array<int, maxDaughters> broad{-1, -1, -1}; // index into shapes
    double formFactor = 0.;                          // Kroll-Wada's 1 / Lambda^2
    int photon = 0;                                  // Kroll-Wada's photon position
  };
  struct Mode {
    std::size_t first;
    std::size_t size;
    double threshold; // lightest channel's
    double allOpen;   // heaviest channel's threshold
  };
  std::vector<Channel> channels;
  std::vector<Mode> modes;
  std::vector<HxBreitWigner> shapes;

  Plans();
  void Add(const HxDecayTable::Mode& mode);
};

HxDecayer::Plans::Plans() {
  for (const HxDecayTable::Mode& mode : HxDecayTable::GetDecayTable().GetModes()) {
    Add(mode);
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
      if (d.GetPDGWidth() >= HxBreitWigner::narrowWidth && table.FindMode(d.GetPDGEncoding())) {
        plan.broad[static_cast<std::size_t>(i)] = static_cast<int>(shapes.size());
        shapes.emplace_back(d, table.GetMinimumMass(d));
      }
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
      plans(std::make_unique<const Plans>()) {
  flagged.reserve(64);
}

HxDecayer::~HxDecayer() = default;

int HxDecayer::ModeToDecay(const HxHadron& hadron) const {
  const int mode = table.FindModeIndex(hadron.definition->GetPDGEncoding());
  return mode < 0 || stable.IsStableMode(mode) ? -1 : mode;
}

void HxDecayer::Validate(const std::vector<HxHadron>& hadrons) const {
  const HxParticleTable& catalogue = *HxParticleTable::GetParticleTable();
  for (std::size_t i = 0; i < hadrons.size(); ++i) {
    const HxHadron& h = hadrons[i];
    if (h.decayed) {
      continue;
    }
    const char* fault = nullptr;
    if (h.definition == nullptr ||
        catalogue.FindParticle(h.definition->GetPDGEncoding()) != h.definition) {
      fault = "a particle the catalogue does not know";
    } else if (const int mode = ModeToDecay(h); mode >= 0) {
      const CLHEP::HepLorentzVector& p = h.momentum;
      const double e = std::sqrt(p.vect().mag2() + h.mass * h.mass);
      if (!std::isfinite(h.mass) || !std::isfinite(p.e()) || !std::isfinite(e)) {
        fault = "a non-finite mass or four-momentum";
      } else if (!(std::abs(p.e() - e) <= shellTolerance * p.e())) {
        fault = "a four-momentum off the hadron's mass shell";
      } else if (h.mass < plans->modes[static_cast<std::size_t>(mode)].threshold) {
        fault = "a mass below its lightest decay channel's threshold";
      }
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
      }
      DecayOne(hadrons, i, mode);
    }
  } catch (...) {
    hadrons.erase(hadrons.begin() + static_cast<std::ptrdiff_t>(given), hadrons.end());
    for (std::size_t i : flagged) {
      hadrons[i].decayed = false;
    }
    counts = before;
    throw;
  }
}

namespace {

// The channel a hadron of mass m takes: among all when all are open (one draw when there are
// two or more), else among the open ones with their fractions renormalised.
template <class Channel>
const Channel& ChooseChannel(const Channel* first, std::size_t size, double m, bool allOpen,
                             CLHEP::HepRandomEngine& engine) {
  if (allOpen) {
    if (size == 1) {
      return *first;
    }
    const double u = engine.flat();
    std::size_t i = 0;
    while (i + 1 < size && first[i].cumulative <= u) {
      ++i;
    }
    return first[i];
  }
  double open = 0.;
  std::size_t count = 0;
  std::size_t last = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (first[i].channel->threshold <= m) {
      open += first[i].channel->fraction;
      ++count;
      last = i;
    }
  }
  if (count == 1) {
    return first[last];
  }
  double u = engine.flat() * open;
  for (std::size_t i = 0; i < last; ++i) {
    if (first[i].channel->threshold <= m && (u -= first[i].channel->fraction) < 0.) {
      return first[i];
    }
  }
  return first[last];
}

} // namespace

namespace {

// Broad daughters in turn, each up to what the others leave (the later ones at their minimum).
template <class Plan>
std::array<double, maxDaughters> DaughterMasses(const Plan& plan, int size, double M,
                                                const std::vector<HxBreitWigner>& shapes) {
  std::array<double, maxDaughters> m = plan.mass;
  for (int i = 0; i < size; ++i) {
    const int broad = plan.broad[static_cast<std::size_t>(i)];
    if (broad >= 0) {
      double others = 0.;
      for (int j = 0; j < size; ++j) {
        others += j != i ? m[static_cast<std::size_t>(j)] : 0.;
      }
      m[static_cast<std::size_t>(i)] = shapes[static_cast<std::size_t>(broad)].Sample(M - others);
    }
  }
  return m;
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
  const bool allOpen = M >= mode.allOpen;
  const Plans::Channel& plan =
      ChooseChannel(&plans->channels[mode.first], mode.size, M, allOpen, engine);
  const HxDecayTable::Channel& c = *plan.channel;
  const std::array<double, maxDaughters> m = DaughterMasses(plan, c.size, M, plans->shapes);
  HxDecayKinematics::Momenta rest;
  RestFrame(plan, M, m, engine, rest);

  const std::size_t first = hadrons.size();
  hadrons[index].decayed = true;
  if (c.treatment == Treatment::Mixing) {
    // The same four-momentum, not its boost of (M, 0): identical to the last bit.
    hadrons.push_back({c.daughters[0], M, P, static_cast<int>(index), false});
  } else {
    // Each daughter's energy from its momentum and mass: a daughter sent backwards from a fast
    // parent has a boosted energy that is the difference of two large numbers, off its shell by
    // far more than its momentum is off; recomputed, it stays on its shell to rounding, and the
    // sum stays the parent's to rounding of the parent's energy.
    const HxDecayKinematics::Boost toFrame(P, M);
    for (int i = 0; i < c.size; ++i) {
      const auto k = static_cast<std::size_t>(i);
      CLHEP::HepLorentzVector p = toFrame(rest[k]);
      p.setE(std::sqrt(p.vect().mag2() + m[k] * m[k]));
      hadrons.push_back({c.daughters[k], m[k], p, static_cast<int>(index), false});
    }
  }
  ++counts.decays;
  counts.daughters += static_cast<std::uint64_t>(c.size);
  counts.closedChannels += allOpen ? 0 : 1;
#ifndef NDEBUG
  HxDecayCheck::Check(hadrons, index, first, static_cast<std::size_t>(c.size));
#else
  (void)first;
#endif
}
