// The decay table, built from the compiled reference data.
#include "HxDecayTable.hh"

#include "HxBreitWigner.hh"
#include "HxHadronicException.hh"
#include "HxParticleDefinition.hh"
#include "HxParticleTable.hh"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

const char* const kSourceFile = "fragmentation/decays/src/HxDecayTable";

using Treatment = HxDecayTable::Treatment;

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
  static const HxDecayTable table;
  return table;
}

HxDecayTable::HxDecayTable() {
  for (const Row& row : rows) {
    if (modes.empty() || modes.back().parent->GetPDGEncoding() != row.parent) {
      modes.emplace_back();
      modes.back().parent = &Find(row.parent);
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
      mode.threshold = std::min(mode.threshold, c.threshold);
    }
  }
}

const HxDecayTable::Mode* HxDecayTable::FindMode(int pdgCode) const {
  const int i = FindModeIndex(pdgCode);
  return i < 0 ? nullptr : &modes[static_cast<std::size_t>(i)];
}

double HxDecayTable::GetMinimumMass(const HxParticleDefinition& particle) const {
  return MinimumMass(particle, 0);
}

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
  return lightest;
}
