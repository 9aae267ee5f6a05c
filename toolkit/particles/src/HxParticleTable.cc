// The particle catalogue: builds every entry of the built-in data once and indexes it by code
// and by name.
#include "HxParticleTable.hh"

#include "HxAntiLambda.hh"
#include "HxAntiNeutron.hh"
#include "HxAntiOmegaMinus.hh"
#include "HxAntiProton.hh"
#include "HxAntiSigmaMinus.hh"
#include "HxAntiSigmaPlus.hh"
#include "HxAntiSigmaZero.hh"
#include "HxAntiXiMinus.hh"
#include "HxAntiXiZero.hh"
#include "HxGamma.hh"
#include "HxKaonMinus.hh"
#include "HxKaonPlus.hh"
#include "HxLambda.hh"
#include "HxNeutron.hh"
#include "HxOmegaMinus.hh"
#include "HxParticleData.hh"
#include "HxPionMinus.hh"
#include "HxPionPlus.hh"
#include "HxPionZero.hh"
#include "HxProton.hh"
#include "HxSigmaMinus.hh"
#include "HxSigmaPlus.hh"
#include "HxSigmaZero.hh"
#include "HxXiMinus.hh"
#include "HxXiZero.hh"

#include <array>
#include <unordered_map>
#include <vector>

namespace {
// Codes below this bound in absolute value (all hadrons, quarks and diquarks of the built-in
// data) are found by a direct array index; others through a hash map.
constexpr int directCodes = 4096;
} // namespace

struct HxParticleTable::Impl {
  std::vector<std::unique_ptr<HxParticleDefinition>> entries;
  std::array<const HxParticleDefinition*, directCodes> positive{};
  std::array<const HxParticleDefinition*, directCodes> negative{};
  std::unordered_map<int, const HxParticleDefinition*> otherCodes;
  std::unordered_map<std::string, const HxParticleDefinition*> byName;
};

HxParticleTable* HxParticleTable::GetParticleTable() {
  static HxParticleTable table;
  return &table;
}

HxParticleTable::HxParticleTable() : impl(std::make_unique<Impl>()) {
  using P = HxParticleDefinition::Properties;
  // The particles with an accessor class of their own are built as that class, so that the
  // accessor and the lookup by code give the same object.
  const auto make = [](const P& p) -> std::unique_ptr<HxParticleDefinition> {
    switch (p.pdgCode) {
    case 2212:
      return std::unique_ptr<HxParticleDefinition>(new HxProton(p));
    case 2112:
      return std::unique_ptr<HxParticleDefinition>(new HxNeutron(p));
    case -2212:
      return std::unique_ptr<HxParticleDefinition>(new HxAntiProton(p));
    case -2112:
      return std::unique_ptr<HxParticleDefinition>(new HxAntiNeutron(p));
    case 3122:
      return std::unique_ptr<HxParticleDefinition>(new HxLambda(p));
    case -3122:
      return std::unique_ptr<HxParticleDefinition>(new HxAntiLambda(p));
    case 3222:
      return std::unique_ptr<HxParticleDefinition>(new HxSigmaPlus(p));
    case 3212:
      return std::unique_ptr<HxParticleDefinition>(new HxSigmaZero(p));
    case 3112:
      return std::unique_ptr<HxParticleDefinition>(new HxSigmaMinus(p));
    case -3222:
      return std::unique_ptr<HxParticleDefinition>(new HxAntiSigmaPlus(p));
    case -3212:
      return std::unique_ptr<HxParticleDefinition>(new HxAntiSigmaZero(p));
    case -3112:
      return std::unique_ptr<HxParticleDefinition>(new HxAntiSigmaMinus(p));
    case 3322:
      return std::unique_ptr<HxParticleDefinition>(new HxXiZero(p));
    case 3312:
      return std::unique_ptr<HxParticleDefinition>(new HxXiMinus(p));
    case -3322:
      return std::unique_ptr<HxParticleDefinition>(new HxAntiXiZero(p));
    case -3312:
      return std::unique_ptr<HxParticleDefinition>(new HxAntiXiMinus(p));
    case 3334:
      return std::unique_ptr<HxParticleDefinition>(new HxOmegaMinus(p));
    case -3334:
      return std::unique_ptr<HxParticleDefinition>(new HxAntiOmegaMinus(p));
    case 22:
      return std::unique_ptr<HxParticleDefinition>(new HxGamma(p));
    case -211:
      return std::unique_ptr<HxParticleDefinition>(new HxPionMinus(p));
    case 211:
      return std::unique_ptr<HxParticleDefinition>(new HxPionPlus(p));
    case 111:
      return std::unique_ptr<HxParticleDefinition>(new HxPionZero(p));
    case 321:
      return std::unique_ptr<HxParticleDefinition>(new HxKaonPlus(p));
    case -321:
      return std::unique_ptr<HxParticleDefinition>(new HxKaonMinus(p));
    default:
      return std::make_unique<HxParticleDefinition>(p);
    }
  };

  const auto& data = HxParticleData();
  impl->entries.reserve(data.size());
  for (const P& p : data) {
    impl->entries.push_back(make(p));
    const HxParticleDefinition* entry = impl->entries.back().get();
    const int code = entry->GetPDGEncoding();
    if (code > 0 && code < directCodes) {
      impl->positive[code] = entry;
    } else if (code < 0 && code > -directCodes) {
      impl->negative[-code] = entry;
    } else {
      impl->otherCodes.emplace(code, entry);
    }
    impl->byName.emplace(entry->GetParticleName(), entry);
  }
}

HxParticleTable::~HxParticleTable() = default;

const HxParticleDefinition* HxParticleTable::FindParticle(int pdgCode) const {
  if (pdgCode > 0 && pdgCode < directCodes) {
    return impl->positive[pdgCode];
  }
  if (pdgCode < 0 && pdgCode > -directCodes) {
    return impl->negative[-pdgCode];
  }
  const auto it = impl->otherCodes.find(pdgCode);
  return it != impl->otherCodes.end() ? it->second : nullptr;
}

const HxParticleDefinition* HxParticleTable::FindParticle(const std::string& name) const {
  const auto it = impl->byName.find(name);
  return it != impl->byName.end() ? it->second : nullptr;
}

int HxParticleTable::Entries() const {
  return static_cast<int>(impl->entries.size());
}

const HxParticleDefinition* HxParticleTable::GetParticle(int index) const {
  if (index < 0 || index >= Entries()) {
    return nullptr;
  }
  return impl->entries[static_cast<std::size_t>(index)].get();
}
