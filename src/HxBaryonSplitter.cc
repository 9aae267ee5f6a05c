// Quark-diquark tables of the 36 supported baryons and antibaryons, found by PDG code.
#include "HxBaryonSplitter.hh"

#include "HxAntiLambda.hh"
#include "HxAntiNeutron.hh"
#include "HxAntiOmegaMinus.hh"
#include "HxAntiProton.hh"
#include "HxAntiSigmaMinus.hh"
#include "HxAntiSigmaPlus.hh"
#include "HxAntiSigmaZero.hh"
#include "HxAntiXiMinus.hh"
#include "HxAntiXiZero.hh"
#include "HxLambda.hh"
#include "HxNeutron.hh"
#include "HxOmegaMinus.hh"
#include "HxParticleTable.hh"
#include "HxProton.hh"
#include "HxSPBaryon.hh"
#include "HxSPBaryonTable.hh"
#include "HxSigmaMinus.hh"
#include "HxSigmaPlus.hh"
#include "HxSigmaZero.hh"
#include "HxXiMinus.hh"
#include "HxXiZero.hh"

#include <algorithm>
#include <cstddef>

namespace {

// Builds one process-wide list of baryon tables on first use and answers every splitter's queries
// from it. A query turns the PDG code into the catalogue's particle type, finds the table holding
// that same type object, and lets the table choose the quarks. The count is the sum of the groups
// pushed below, 4 + 8 + 8 + 6 + 6 + 4.
constexpr std::size_t kNumberOfTables = 36;

// The 36 tables in lookup order, deleted with the program.
class Tables {
public:
  Tables();
  ~Tables() {
    std::for_each(baryons.begin(), baryons.end(), HxSPBaryonTable::DeleteSPBaryon());
    baryons.clear();
  }
  // The list holds owning raw pointers, so a copy would delete each table a second time.
  Tables(const Tables&) = delete;
  Tables& operator=(const Tables&) = delete;

  std::vector<HxSPBaryon*> baryons;
};

Tables::Tables() {
  baryons.reserve(kNumberOfTables);
  const HxParticleTable* table = HxParticleTable::GetParticleTable();
  // A code the catalogue does not know still adds an entry, one built from a null type;
  // GetSPBaryon guards against matching it.
  const auto byCode = [this, table](int code) {
    baryons.push_back(new HxSPBaryon(table->FindParticle(code)));
  };

  baryons.push_back(new HxSPBaryon(HxProton::Proton()));
  baryons.push_back(new HxSPBaryon(HxNeutron::Neutron()));
  baryons.push_back(new HxSPBaryon(HxAntiProton::AntiProton()));
  baryons.push_back(new HxSPBaryon(HxAntiNeutron::AntiNeutron()));

  for (int code : {2224, 2214, 2114, 1114, -2224, -2214, -2114, -1114}) {
    byCode(code);
  }

  baryons.push_back(new HxSPBaryon(HxLambda::Lambda()));
  baryons.push_back(new HxSPBaryon(HxAntiLambda::AntiLambda()));
  baryons.push_back(new HxSPBaryon(HxSigmaPlus::SigmaPlus()));
  baryons.push_back(new HxSPBaryon(HxSigmaZero::SigmaZero()));
  baryons.push_back(new HxSPBaryon(HxSigmaMinus::SigmaMinus()));
  baryons.push_back(new HxSPBaryon(HxAntiSigmaPlus::AntiSigmaPlus()));
  baryons.push_back(new HxSPBaryon(HxAntiSigmaZero::AntiSigmaZero()));
  baryons.push_back(new HxSPBaryon(HxAntiSigmaMinus::AntiSigmaMinus()));

  for (int code : {3224, 3214, 3114, -3224, -3214, -3114}) {
    byCode(code);
  }

  baryons.push_back(new HxSPBaryon(HxXiMinus::XiMinus()));
  baryons.push_back(new HxSPBaryon(HxXiZero::XiZero()));
  baryons.push_back(new HxSPBaryon(HxAntiXiMinus::AntiXiMinus()));
  baryons.push_back(new HxSPBaryon(HxAntiXiZero::AntiXiZero()));
  baryons.push_back(new HxSPBaryon(HxOmegaMinus::OmegaMinus()));
  baryons.push_back(new HxSPBaryon(HxAntiOmegaMinus::AntiOmegaMinus()));

  for (int code : {3324, 3314, -3324, -3314}) {
    byCode(code);
  }
}

} // namespace

// The static local is built by the first call, even when several threads arrive together, and the
// reference stays valid until static destruction.
const std::vector<HxSPBaryon*>& HxBaryonSplitter::SharedTables() {
  // The catalogue is fixed, so tables built once describe the same types for ever.
  static const Tables tables;
  return tables.baryons;
}

HxBaryonSplitter::HxBaryonSplitter() : theBaryons(SharedTables()) {}

// Types are compared by address, so a table is found only if the catalogue returns the very object
// the table was built with. The caller gets a borrowed pointer and must not delete it.
const HxSPBaryon* HxBaryonSplitter::GetSPBaryon(int pdgCode) const {
  const HxParticleDefinition* type = HxParticleTable::GetParticleTable()->FindParticle(pdgCode);
  // An unknown code must not match a table whose type the catalogue could not supply.
  if (type == nullptr) {
    return nullptr;
  }
  for (const HxSPBaryon* baryon : theBaryons) {
    if (baryon->GetDefinition() == type) {
      return baryon;
    }
  }
  // The catalogue knows this type, but no table was built for it.
  return nullptr;
}

// True means that the baryon has a table, and says nothing about whether the quark fits it. On
// false, *diQuark is left untouched.
bool HxBaryonSplitter::FindDiquark(int pdgCode, int quark, int* diQuark) const {
  const HxSPBaryon* baryon = GetSPBaryon(pdgCode);
  if (baryon == nullptr) {
    return false;
  }
  baryon->FindDiquark(quark, *diQuark);
  return true;
}

// Both pointers must be valid for a supported baryon, since they are dereferenced unchecked; for
// an unsupported code neither is read or written.
bool HxBaryonSplitter::SplitBarion(int pdgCode, int* first, int* second) const {
  const HxSPBaryon* baryon = GetSPBaryon(pdgCode);
  if (baryon == nullptr) {
    return false;
  }
  baryon->SampleQuarkAndDiquark(*first, *second);
  return true;
}
