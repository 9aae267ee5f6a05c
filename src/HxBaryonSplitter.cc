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
constexpr std::size_t kNumberOfTables = 36;
}

HxBaryonSplitter::HxBaryonSplitter() {
  // Built once per splitable hadron of every collision: one allocation for the list.
  theBaryons.reserve(kNumberOfTables);
  const HxParticleTable* table = HxParticleTable::GetParticleTable();
  const auto byCode = [this, table](int code) {
    theBaryons.push_back(new HxSPBaryon(table->FindParticle(code)));
  };

  theBaryons.push_back(new HxSPBaryon(HxProton::Proton()));
  theBaryons.push_back(new HxSPBaryon(HxNeutron::Neutron()));
  theBaryons.push_back(new HxSPBaryon(HxAntiProton::AntiProton()));
  theBaryons.push_back(new HxSPBaryon(HxAntiNeutron::AntiNeutron()));

  for (int code : {2224, 2214, 2114, 1114, -2224, -2214, -2114, -1114}) {
    byCode(code);
  }

  theBaryons.push_back(new HxSPBaryon(HxLambda::Lambda()));
  theBaryons.push_back(new HxSPBaryon(HxAntiLambda::AntiLambda()));
  theBaryons.push_back(new HxSPBaryon(HxSigmaPlus::SigmaPlus()));
  theBaryons.push_back(new HxSPBaryon(HxSigmaZero::SigmaZero()));
  theBaryons.push_back(new HxSPBaryon(HxSigmaMinus::SigmaMinus()));
  theBaryons.push_back(new HxSPBaryon(HxAntiSigmaPlus::AntiSigmaPlus()));
  theBaryons.push_back(new HxSPBaryon(HxAntiSigmaZero::AntiSigmaZero()));
  theBaryons.push_back(new HxSPBaryon(HxAntiSigmaMinus::AntiSigmaMinus()));

  for (int code : {3224, 3214, 3114, -3224, -3214, -3114}) {
    byCode(code);
  }

  theBaryons.push_back(new HxSPBaryon(HxXiMinus::XiMinus()));
  theBaryons.push_back(new HxSPBaryon(HxXiZero::XiZero()));
  theBaryons.push_back(new HxSPBaryon(HxAntiXiMinus::AntiXiMinus()));
  theBaryons.push_back(new HxSPBaryon(HxAntiXiZero::AntiXiZero()));
  theBaryons.push_back(new HxSPBaryon(HxOmegaMinus::OmegaMinus()));
  theBaryons.push_back(new HxSPBaryon(HxAntiOmegaMinus::AntiOmegaMinus()));

  for (int code : {3324, 3314, -3324, -3314}) {
    byCode(code);
  }
}

HxBaryonSplitter::~HxBaryonSplitter() {
  std::for_each(theBaryons.begin(), theBaryons.end(), HxSPBaryonTable::DeleteSPBaryon());
  theBaryons.clear();
}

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
  return nullptr;
}

bool HxBaryonSplitter::FindDiquark(int pdgCode, int quark, int* diQuark) const {
  const HxSPBaryon* baryon = GetSPBaryon(pdgCode);
  if (baryon == nullptr) {
    return false;
  }
  baryon->FindDiquark(quark, *diQuark);
  return true;
}

bool HxBaryonSplitter::SplitBarion(int pdgCode, int* first, int* second) const {
  const HxSPBaryon* baryon = GetSPBaryon(pdgCode);
  if (baryon == nullptr) {
    return false;
  }
  baryon->SampleQuarkAndDiquark(*first, *second);
  return true;
}
