// The stable set of a decayer.
#include "HxStableSet.hh"

#include "HxDecayTable.hh"
#include "HxHadronicException.hh"
#include "HxParticleDefinition.hh"
#include "HxParticleTable.hh"

#include <CLHEP/Units/SystemOfUnits.h>

#include <string>

namespace {
// Keeps one flag per mode of the decay table, in the table's order, so that an index from
// FindModeIndex addresses its flag directly. The factories start with all flags equal; Keep and
// Release then change single ones through Set, and IsStable reads them.
const char* const kSourceFile = "fragmentation/decays/src/HxStableSet";
} // namespace

HxStableSet::HxStableSet(bool everyModeStable)
    : stable(HxDecayTable::GetDecayTable().GetModes().size(), everyModeStable) {}

HxStableSet HxStableSet::Default() {
  const double primaryCTau = 1. * CLHEP::cm;
  HxStableSet set(false);
  const auto& modes = HxDecayTable::GetDecayTable().GetModes();
  for (std::size_t i = 0; i < modes.size(); ++i) {
    const HxParticleDefinition& p = *modes[i].parent;
    const bool notAMassEigenstate = p.GetPDGEncoding() == 311 || p.GetPDGEncoding() == -311;
    // The bound is inclusive: a K0S, with c tau near 2.7 cm, stays, while K0 and anti-K0 (311,
    // -311) are left to decay whatever their c tau.
    set.stable[i] = !notAMassEigenstate && p.GetPDGCTau() >= primaryCTau;
  }
  return set;
}

HxStableSet HxStableSet::DecayAll() {
  return HxStableSet(false);
}

HxStableSet HxStableSet::DecayNone() {
  return HxStableSet(true);
}

HxStableSet HxStableSet::Only(const std::vector<int>& stableCodes) {
  HxStableSet set(false);
  for (int code : stableCodes) {
    set.Keep(code);
  }
  return set;
}

HxStableSet& HxStableSet::Keep(int pdgCode) {
  Set(pdgCode, true);
  return *this;
}

HxStableSet& HxStableSet::Release(int pdgCode) {
  Set(pdgCode, false);
  return *this;
}

void HxStableSet::Set(int pdgCode, bool isStable) {
  // Checked first, so an unknown code throws with the flags unchanged.
  if (HxParticleTable::GetParticleTable()->FindParticle(pdgCode) == nullptr) {
    throw HxHadronicException(kSourceFile, __LINE__,
                              "HxStableSet: no particle of code " + std::to_string(pdgCode));
  }
  const int mode = HxDecayTable::GetDecayTable().FindModeIndex(pdgCode);
  // A known particle without a mode has no flag: Release accepts it, yet IsStable still answers
  // true.
  if (mode >= 0) {
    stable[static_cast<std::size_t>(mode)] = isStable;
  }
}

bool HxStableSet::IsStable(int pdgCode) const {
  const int mode = HxDecayTable::GetDecayTable().FindModeIndex(pdgCode);
  return mode < 0 || stable[static_cast<std::size_t>(mode)] != 0;
}
