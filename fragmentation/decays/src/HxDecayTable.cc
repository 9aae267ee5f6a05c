// The decay table, built from the compiled reference data.
#include "HxDecayTable.hh"

#include "HxBreitWigner.hh"
#include "HxHadronicException.hh"
#include "HxParticleDefinition.hh"
#include "HxParticleTable.hh"
#include "detail/HxChannelChoice.hh"

#include <CLHEP/Random/Random.h>
#include <CLHEP/Units/SystemOfUnits.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

namespace {

// Groups the data rows into one mode per parent with its channels, derives the lowest mass of each
// channel, and gives each channel of a broad parent its own Breit-Wigner line starting there.
// Sampling picks a channel first and then a mass from that channel's line, so the two always fit
// together. The constructor's order matters: thresholds need all modes, and lines need the
// thresholds and keep pointers into the finished modes. linesOfMode runs parallel to modes, so one
// index serves both.
const char* const kSourceFile = "fragmentation/decays/src/HxDecayTable";

using Treatment = HxDecayTable::Treatment;

// A resonance's line ends this many widths below its pole, where a channel's threshold lies
// lower: the constant-width Breit-Wigner describes a line near its pole, and its far tail would
// let a string make an eta' (width 0.19 MeV) at any mass down to its two photons' zero.
constexpr double kLineWidths = 5.;

// The lowest mass of a broad particle's line, or 0 for a narrow one.
double LineFloor(const HxParticleDefinition& p) {
  // The 0 leaves a maximum with any threshold unchanged, so narrow particles keep the plain sum of
  // their daughters' masses. A line wider than a fifth of its pole mass would end below zero and
  // is cut at 0.
  return p.GetPDGWidth() < HxBreitWigner::narrowWidth
             ? 0.
             : std::max(0., p.GetPDGMass() - kLineWidths * p.GetPDGWidth());
}

// The rows are filled by position from the data file, so the order of the fields must match it. A
// daughter code of 0 is an empty slot.
struct Row {
  int parent;
  double publishedFraction;
  double fraction;
  const char* matrixElement;
  Treatment treatment;
  int daughters[HxDecayTable::maxDaughters];
};

const Row rows[] = {
#include "HxDecayTableData.inc"
};

// Raises instead of returning null, so the parents and daughters stored in the table are valid
// pointers.
const HxParticleDefinition& Find(int code) {
  const HxParticleDefinition* p = HxParticleTable::GetParticleTable()->FindParticle(code);
  if (p == nullptr) {
    throw HxHadronicException(kSourceFile, __LINE__,
                              "HxDecayTable: code " + std::to_string(code) +
                                  " of the decay data is not in the particle catalogue");
  }
  return *p;
}

} // namespace

const HxDecayTable& HxDecayTable::GetDecayTable() {
  // Built on the first call; if the constructor throws, the next call tries again.
  static const HxDecayTable table;
  return table;
}

HxDecayTable::HxDecayTable() {
  for (const Row& row : rows) {
    // Only the last mode is compared, so the rows of one parent must be adjacent: a parent that
    // came back later would open a second mode and take over the index entry of its first.
    if (modes.empty() || modes.back().parent->GetPDGEncoding() != row.parent) {
      modes.emplace_back();
      modes.back().parent = &Find(row.parent);
      // The size after the insertion is the mode's position plus one: the first mode stores 1. The
      // offset directCodes makes room for negative codes.
      modeIndex[static_cast<std::size_t>(row.parent + directCodes)] =
          static_cast<short>(modes.size());
    }
    Channel c;
    for (int code : row.daughters) {
      if (code != 0) {
        c.daughters[static_cast<std::size_t>(c.size++)] = &Find(code);
      }
    }
    c.fraction = row.fraction;
    c.publishedFraction = row.publishedFraction;
    c.matrixElement = row.matrixElement;
    c.treatment = row.treatment;
    modes.back().channels.push_back(c);
  }
  // Thresholds once every mode is known: a resonance daughter's minimum mass is its own
  // lightest channel's threshold.
  for (Mode& mode : modes) {
    mode.threshold = std::numeric_limits<double>::infinity();
    for (Channel& c : mode.channels) {
      c.threshold = 0.;
      for (int i = 0; i < c.size; ++i) {
        c.threshold += MinimumMass(*c.daughters[static_cast<std::size_t>(i)], 0);
      }
      // A pole of 1000 MeV with a width of 50 MeV has its floor at 750 MeV: a channel whose
      // daughters need 600 MeV starts at 750, one that needs 900 stays at 900.
      c.threshold = std::max(c.threshold, LineFloor(*mode.parent));
      mode.threshold = std::min(mode.threshold, c.threshold);
    }
  }
  linesOfMode.reserve(modes.size());
  for (const Mode& mode : modes) {
    AddLines(mode);
  }
}

void HxDecayTable::AddLines(const Mode& mode) {
  // The start is kept as an index, as lines may reallocate while it grows. A size left at 0 marks
  // a narrow mode, for which the samplers use the pole mass.
  Lines l{lines.size(), 0, 0.};
  if (mode.parent->GetPDGWidth() >= HxBreitWigner::narrowWidth) {
    // SampleMassBelow keeps its weights in a fixed array of this many entries.
    if (mode.channels.size() > maxBroadChannels) {
      throw HxHadronicException(kSourceFile, __LINE__,
                                "HxDecayTable: " + mode.parent->GetParticleName() +
                                    " has more channels than a resonance may have here (" +
                                    std::to_string(maxBroadChannels) + ")");
    }
    double cumulative = 0.;
    for (const Channel& c : mode.channels) {
      // Running sums for the choice of a channel: fractions 0.6, 0.3 and 0.1 give 0.6, 0.9 and 1.
      lines.push_back({&c, cumulative += c.fraction, HxBreitWigner(*mode.parent, c.threshold)});
      // Ends as the highest threshold: from this mass up every channel is open.
      l.allOpen = std::max(l.allOpen, c.threshold);
    }
    // Rounding must not let a draw fall past the last channel.
    lines.back().cumulative = 1.;
    l.size = mode.channels.size();
  }
  // Narrow modes get their empty entry too, or the indices of linesOfMode and modes would drift
  // apart.
  linesOfMode.push_back(l);
}

const HxDecayTable::Mode* HxDecayTable::FindMode(int pdgCode) const {
  const int i = FindModeIndex(pdgCode);
  return i < 0 ? nullptr : &modes[static_cast<std::size_t>(i)];
}

double HxDecayTable::GetMinimumMass(const HxParticleDefinition& particle) const {
  return MinimumMass(particle, 0);
}

// Recurses through broad daughters down to particles that are narrow or have no mode, which count
// with their pole mass. It reads only the channels' daughters and never their thresholds, so the
// constructor can use it while the thresholds are still being filled.
double HxDecayTable::MinimumMass(const HxParticleDefinition& particle, int depth) const {
  const Mode* mode = FindMode(particle.GetPDGEncoding());
  if (mode == nullptr || particle.GetPDGWidth() < HxBreitWigner::narrowWidth) {
    return particle.GetPDGMass();
  }
  // Broad daughters of broad daughters: none in the data, a guard against a cycle.
  if (depth > 4) {
    throw HxHadronicException(kSourceFile, __LINE__,
                              "HxDecayTable: resonance daughters nest too deep below " +
                                  particle.GetParticleName());
  }
  double lightest = std::numeric_limits<double>::infinity();
  for (const Channel& c : mode->channels) {
    double sum = 0.;
    for (int i = 0; i < c.size; ++i) {
      sum += MinimumMass(*c.daughters[static_cast<std::size_t>(i)], depth + 1);
    }
    lightest = std::min(lightest, sum);
  }
  // The same floor as in the constructor, so for a broad particle this equals its mode's
  // threshold.
  return std::max(lightest, LineFloor(particle));
}

HxDecayTable::MassSample HxDecayTable::SampleMass(const HxParticleDefinition& particle,
                                                  double upper) const {
  const int index = FindModeIndex(particle.GetPDGEncoding());
  const Lines* l = index < 0 ? nullptr : &linesOfMode[static_cast<std::size_t>(index)];
  if (l == nullptr || l->size == 0) {
    // Written as a negation so that a NaN upper is refused as well.
    if (!(upper >= particle.GetPDGMass())) {
      NoMassBelow(particle, upper);
    }
    // Channel -1 says that none was chosen along with the mass; no random number is drawn.
    return {particle.GetPDGMass(), -1, false};
  }
  if (!(upper >= modes[static_cast<std::size_t>(index)].threshold)) {
    NoMassBelow(particle, upper);
  }
  MassSample s;
  s.channelsClosed = upper < l->allOpen;
  const std::size_t i = HxChannelChoice::Choose(&lines[l->first], l->size, upper, !s.channelsClosed,
                                                *CLHEP::HepRandom::getTheEngine());
  // The position among the parent's own channels, not in lines.
  s.channel = static_cast<int>(i);
  const HxBreitWigner& shape = lines[l->first + i].shape;
  // Without a limit the stored angles serve; a finite one needs the angle of upper worked out for
  // this draw.
  s.mass = std::isinf(upper) ? shape.Sample() : shape.Sample(upper);
  return s;
}

const HxDecayTable::Lines* HxDecayTable::BroadLines(const HxParticleDefinition& particle) const {
  const int index = FindModeIndex(particle.GetPDGEncoding());
  const Lines* l = index < 0 ? nullptr : &linesOfMode[static_cast<std::size_t>(index)];
  return l != nullptr && l->size > 0 ? l : nullptr;
}

double HxDecayTable::GetProbabilityBelow(const HxParticleDefinition& particle, double x) const {
  const Lines* l = BroadLines(particle);
  if (l == nullptr) {
    return x >= particle.GetPDGMass() ? 1. : 0.;
  }
  double p = 0.;
  for (std::size_t i = l->first; i < l->first + l->size; ++i) {
    if (lines[i].channel->threshold < x) {
      // Each channel adds its fraction times the part of its line below x: 0.7 with half its line
      // below and 0.3 still closed give 0.35.
      p += lines[i].channel->fraction * lines[i].shape.Cumulative(x);
    }
  }
  return std::min(p, 1.);
}

// Draws from the mass distribution cut at x: a channel counts by its fraction times the part of
// its line below x, then the mass comes from that part. Fractions 0.6 and 0.4 with 0.1 and 0.5 of
// their lines below x weigh 0.06 and 0.2, so the second is taken in 77 % of the draws.
HxDecayTable::MassSample HxDecayTable::SampleMassBelow(const HxParticleDefinition& particle,
                                                       double x) const {
  const Lines* l = BroadLines(particle);
  if (l == nullptr) {
    if (!(x >= particle.GetPDGMass())) {
      NoMassBelow(particle, x);
    }
    return {particle.GetPDGMass(), -1, false};
  }
  if (!(x >= GetMinimumMass(particle))) {
    NoMassBelow(particle, x);
  }
  std::array<double, maxBroadChannels> weights{};
  double total = 0.;
  std::size_t shares = 0;
  std::size_t chosen = 0; // the last channel with a share, or the lightest
  for (std::size_t i = 0; i < l->size; ++i) {
    const Line& line = lines[l->first + i];
    weights[i] =
        line.channel->threshold < x ? line.channel->fraction * line.shape.Cumulative(x) : 0.;
    total += weights[i];
    if (weights[i] > 0.) {
      chosen = i;
      // Until a channel with a share turns up, chosen follows the lowest threshold; from then on
      // only channels with a share can replace it.
      ++shares;
    } else if (shares == 0 &&
               line.channel->threshold < lines[l->first + chosen].channel->threshold) {
      chosen = i;
    }
  }
  // A single open channel needs no draw and leaves the random sequence untouched.
  if (shares > 1) {
    double u = CLHEP::HepRandom::getTheEngine()->flat() * total;
    // With weights 0.06 and 0.2, u = 0.05 falls below zero at the first and takes it; u = 0.1
    // leaves 0.04 and keeps the second. Stopping short of chosen lets rounding end on the last
    // channel with a share, never on a closed one.
    for (std::size_t i = 0; i < chosen; ++i) {
      if (weights[i] > 0. && (u -= weights[i]) < 0.) {
        chosen = i;
        break;
      }
    }
  }
  const Line& line = lines[l->first + chosen];
  MassSample s;
  s.channel = static_cast<int>(chosen);
  s.channelsClosed = x < l->allOpen;
  // x on the lightest threshold itself: that channel at its threshold.
  s.mass = shares > 0 ? line.shape.Sample(x) : line.channel->threshold;
  return s;
}

// Always throws; the samplers rely on this, as they carry on after the call as if the limit were
// met.
void HxDecayTable::NoMassBelow(const HxParticleDefinition& particle, double upper) const {
  std::ostringstream message;
  message << "HxDecayTable: no mass of " << particle.GetParticleName() << " below "
          << upper / CLHEP::MeV << " MeV: it needs at least "
          << GetMinimumMass(particle) / CLHEP::MeV << " MeV";
  throw HxHadronicException(kSourceFile, __LINE__, message.str());
}
