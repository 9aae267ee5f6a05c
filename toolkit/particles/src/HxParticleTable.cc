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
#include <utility>
#include <vector>

namespace {
// Codes below this bound in absolute value (all hadrons, quarks and diquarks of the built-in
// data) are found by a direct array index; others through a hash map.
constexpr int directCodes = 4096;
} // namespace

struct HxParticleTable::Impl {
  using Properties = HxParticleDefinition::Properties;

  // Owns the entries in the order of the data, which is also the order GetParticle counts in. The
  // other members hold plain pointers to these objects, whose addresses stay the same even if the
  // vector reallocates.
  std::vector<std::unique_ptr<HxParticleDefinition>> entries;
  // Indexed by the absolute value of the code: 211 is at positive[211], -211 at negative[211]. The
  // empty braces null every slot, so an unused code reads as not found.
  std::array<const HxParticleDefinition*, directCodes> positive{};
  std::array<const HxParticleDefinition*, directCodes> negative{};
  std::unordered_map<int, const HxParticleDefinition*> otherCodes;
  std::unordered_map<std::string, const HxParticleDefinition*> byName;

  // The particles with an accessor class of their own are built as that class, so that the
  // accessor and the lookup by code give the same object.
  static std::unique_ptr<HxParticleDefinition> Make(const Properties& p);
  // Gives every accessor class the same function signature, so that Make can keep them in one
  // table of pointers.
  template <class Accessor> static std::unique_ptr<HxParticleDefinition> As(const Properties& p) {
    return std::unique_ptr<HxParticleDefinition>(new Accessor(p));
  }
  void Index(const HxParticleDefinition* entry);
};

std::unique_ptr<HxParticleDefinition> HxParticleTable::Impl::Make(const Properties& p) {
  using Builder = std::unique_ptr<HxParticleDefinition> (*)(const Properties&);
  // An accessor class needs its row here: otherwise its entry is built as a plain
  // HxParticleDefinition, and the dynamic_cast in an accessor such as HxPionPlus::PionPlus() gives
  // null, which its static then keeps.
  static const std::pair<int, Builder> accessorClasses[] = {
      {2212, &As<HxProton>},
      {2112, &As<HxNeutron>},
      {-2212, &As<HxAntiProton>},
      {-2112, &As<HxAntiNeutron>},
      {3122, &As<HxLambda>},
      {-3122, &As<HxAntiLambda>},
      {3222, &As<HxSigmaPlus>},
      {3212, &As<HxSigmaZero>},
      {3112, &As<HxSigmaMinus>},
      {-3222, &As<HxAntiSigmaPlus>},
      {-3212, &As<HxAntiSigmaZero>},
      {-3112, &As<HxAntiSigmaMinus>},
      {3322, &As<HxXiZero>},
      {3312, &As<HxXiMinus>},
      {-3322, &As<HxAntiXiZero>},
      {-3312, &As<HxAntiXiMinus>},
      {3334, &As<HxOmegaMinus>},
      {-3334, &As<HxAntiOmegaMinus>},
      {22, &As<HxGamma>},
      {-211, &As<HxPionMinus>},
      {211, &As<HxPionPlus>},
      {111, &As<HxPionZero>},
      {321, &As<HxKaonPlus>},
      {-321, &As<HxKaonMinus>},
  };
  for (const auto& [code, build] : accessorClasses) {
    if (code == p.pdgCode) {
      return build(p);
    }
  }
  return std::make_unique<HxParticleDefinition>(p);
}

void HxParticleTable::Impl::Index(const HxParticleDefinition* entry) {
  const int code = entry->GetPDGEncoding();
  // FindParticle must split the codes in the same way. Code 4095 goes into the array, 4096 into
  // the map; 0 also goes into the map.
  if (code > 0 && code < directCodes) {
    positive[code] = entry;
  } else if (code < 0 && code > -directCodes) {
    negative[-code] = entry;
  } else {
    otherCodes.emplace(code, entry);
  }
  // emplace keeps the first entry if a name occurs twice.
  byName.emplace(entry->GetParticleName(), entry);
}

HxParticleTable* HxParticleTable::GetParticleTable() {
  // Built on the first call, which may come from an accessor. The constructor must not reach this
  // function again, since re-entering the initialisation of a static is undefined.
  static HxParticleTable table;
  return &table;
}

HxParticleTable::HxParticleTable() : impl(std::make_unique<Impl>()) {
  const auto& data = HxParticleData();
  impl->entries.reserve(data.size());
  for (const Impl::Properties& p : data) {
    // The entry is stored before it is indexed, because Index keeps only a plain pointer.
    impl->entries.push_back(Impl::Make(p));
    impl->Index(impl->entries.back().get());
  }
}

// Defined here because destroying impl needs the complete Impl type.
HxParticleTable::~HxParticleTable() = default;

const HxParticleDefinition* HxParticleTable::FindParticle(int pdgCode) const {
  if (pdgCode > 0 && pdgCode < directCodes) {
    return impl->positive[pdgCode];
  }
  // The range is tested before negating, so the lowest int, which has no positive counterpart,
  // goes to the map instead.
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
  // Negative values must be stopped before the cast, which would turn -1 into a huge index.
  if (index < 0 || index >= Entries()) {
    return nullptr;
  }
  return impl->entries[static_cast<std::size_t>(index)].get();
}
