// Quark-diquark tables of the octet baryons, the Omega, the spin-3/2 resonances and their
// antiparticles, and the sampling of a split from them.
#include "HxSPBaryon.hh"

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
#include "HxParticleDefinition.hh"
#include "HxParticleTable.hh"
#include "HxProton.hh"
#include "HxSPPartonInfo.hh"
#include "HxSigmaMinus.hh"
#include "HxSigmaPlus.hh"
#include "HxSigmaZero.hh"
#include "HxXiMinus.hh"
#include "HxXiZero.hh"

#include <CLHEP/Random/Random.h>

#include <cstddef>
#include <cstdlib>

namespace {

// Turns a baryon into a weighted list of quark-diquark splits and draws from it. A constructor
// picks a constant table, by the pointer's static type or by a search among the resonances, and
// copies it into heap records that the object owns. The queries then walk that list in table
// order, adding weights until the running sum passes a random threshold. The order of a table
// therefore decides which random number yields which split. An object without a table keeps an
// empty list, for which queries return zero or leave their output arguments untouched.
struct Split {
  int quark;
  // PDG diquark code: two flavour digits, the larger first, then 0 and 2J+1. So 2101 is a ud pair
  // of spin 0 and 2103 one of spin 1; pairs of equal flavour appear with spin 1 only, as in 2203.
  int diQuark;
  double probability;
};

// Split weights, written as the fractions they are; in list order each table adds up to
// exactly 1.0 in double arithmetic, so that the last entry is always reachable.
constexpr Split kProton[] = {{1, 2203, 1. / 3.}, {2, 2103, 1. / 6.}, {2, 2101, 1. / 2.}};
// The proton's table with flavours 1 and 2 exchanged, but listed in another order, so the same
// random number need not select the mirrored split.
constexpr Split kNeutron[] = {{1, 2103, 1. / 6.}, {1, 2101, 1. / 2.}, {2, 1103, 1. / 3.}};
constexpr Split kLambda[] = {{3, 2103, 1. / 3.},
                             {1, 3203, 1. / 4.},
                             {1, 3201, 1. / 12.},
                             {2, 3103, 1. / 4.},
                             {2, 3101, 1. / 12.}};
constexpr Split kSigmaPlus[] = {{3, 2203, 1. / 3.}, {2, 3203, 1. / 6.}, {2, 3201, 1. / 2.}};
// Same five splits as the Lambda, with the weights 1/4 and 1/12 exchanged between the spin-1 and
// spin-0 diquarks that contain a strange quark.
constexpr Split kSigmaZero[] = {{3, 2103, 1. / 3.},
                                {1, 3203, 1. / 12.},
                                {1, 3201, 1. / 4.},
                                {2, 3103, 1. / 12.},
                                {2, 3101, 1. / 4.}};
constexpr Split kSigmaMinus[] = {{3, 1103, 1. / 3.}, {1, 3103, 1. / 6.}, {1, 3101, 1. / 2.}};
constexpr Split kXiZero[] = {{3, 3203, 1. / 6.}, {3, 3201, 1. / 2.}, {2, 3303, 1. / 3.}};
constexpr Split kXiMinus[] = {{3, 3103, 1. / 6.}, {3, 3101, 1. / 2.}, {1, 3303, 1. / 3.}};
constexpr Split kOmegaMinus[] = {{3, 3303, 1.}};

// Spin-3/2 resonances: only spin-1 diquarks.
struct Resonance {
  // Positive code of the particle; the antiparticle is looked up under the negated code.
  int code;
  // Number of entries of splits in use. The remaining ones are zero-filled and must not be copied
  // into a list.
  std::size_t size;
  Split splits[3];
};

// In the order in which the constructor from a particle type tries them; each code is tried
// first as the particle, then as its antiparticle.
constexpr Resonance kResonances[] = {
    {2224, 1, {{2, 2203, 1.}}},                                              // Delta++
    {2214, 2, {{1, 2203, 1. / 3.}, {2, 2103, 2. / 3.}}},                     // Delta+
    {2114, 2, {{1, 2103, 2. / 3.}, {2, 1103, 1. / 3.}}},                     // Delta0
    {1114, 1, {{1, 1103, 1.}}},                                              // Delta-
    {3224, 2, {{3, 2203, 1. / 3.}, {2, 3203, 2. / 3.}}},                     // Sigma*+
    {3214, 3, {{3, 2103, 1. / 3.}, {1, 3203, 1. / 3.}, {2, 3103, 1. / 3.}}}, // Sigma*0
    {3114, 2, {{3, 1103, 1. / 3.}, {1, 3103, 2. / 3.}}},                     // Sigma*-
    {3324, 2, {{3, 3203, 1. / 3.}, {2, 3303, 2. / 3.}}},                     // Xi*0
    {3314, 2, {{3, 3103, 2. / 3.}, {1, 3303, 1. / 3.}}},                     // Xi*-
};

// Appends the splits, with both codes multiplied by sign (-1 for the antiparticle).
void Append(std::vector<HxSPPartonInfo*>& list, const Split* splits, std::size_t size, int sign) {
  list.reserve(size);
  for (std::size_t i = 0; i < size; ++i) {
    // The list takes ownership of the record, which the destructor deletes. With sign -1 the
    // proton's first split becomes -1 and -2203, while the probability stays 1/3.
    list.push_back(new HxSPPartonInfo(sign * splits[i].quark, sign * splits[i].diQuark,
                                      splits[i].probability));
  }
}

// Deduces the length from the array, so a table can grow without a separate count to keep in step.
template <std::size_t N>
void Append(std::vector<HxSPPartonInfo*>& list, const Split (&splits)[N], int sign) {
  Append(list, splits, N, sign);
}

// Asks for the current engine at every call, so an engine installed later is picked up. Each call
// consumes one number of the shared sequence.
double Flat() {
  return CLHEP::HepRandom::getTheEngine()->flat();
}

} // namespace

// Overload resolution on the pointer type alone selects the table here; the pointer is stored
// without being read.
HxSPBaryon::HxSPBaryon(const HxProton* type) : theDefinition(type) {
  Append(thePartonInfo, kProton, +1);
}
// An antiparticle reuses its particle's table with both codes negated, so a changed weight applies
// to the two alike.
HxSPBaryon::HxSPBaryon(const HxAntiProton* type) : theDefinition(type) {
  Append(thePartonInfo, kProton, -1);
}
HxSPBaryon::HxSPBaryon(const HxNeutron* type) : theDefinition(type) {
  Append(thePartonInfo, kNeutron, +1);
}
HxSPBaryon::HxSPBaryon(const HxAntiNeutron* type) : theDefinition(type) {
  Append(thePartonInfo, kNeutron, -1);
}
HxSPBaryon::HxSPBaryon(const HxLambda* type) : theDefinition(type) {
  Append(thePartonInfo, kLambda, +1);
}
HxSPBaryon::HxSPBaryon(const HxAntiLambda* type) : theDefinition(type) {
  Append(thePartonInfo, kLambda, -1);
}
HxSPBaryon::HxSPBaryon(const HxSigmaPlus* type) : theDefinition(type) {
  Append(thePartonInfo, kSigmaPlus, +1);
}
HxSPBaryon::HxSPBaryon(const HxAntiSigmaPlus* type) : theDefinition(type) {
  Append(thePartonInfo, kSigmaPlus, -1);
}
HxSPBaryon::HxSPBaryon(const HxSigmaZero* type) : theDefinition(type) {
  Append(thePartonInfo, kSigmaZero, +1);
}
HxSPBaryon::HxSPBaryon(const HxAntiSigmaZero* type) : theDefinition(type) {
  Append(thePartonInfo, kSigmaZero, -1);
}
HxSPBaryon::HxSPBaryon(const HxSigmaMinus* type) : theDefinition(type) {
  Append(thePartonInfo, kSigmaMinus, +1);
}
HxSPBaryon::HxSPBaryon(const HxAntiSigmaMinus* type) : theDefinition(type) {
  Append(thePartonInfo, kSigmaMinus, -1);
}
HxSPBaryon::HxSPBaryon(const HxXiZero* type) : theDefinition(type) {
  Append(thePartonInfo, kXiZero, +1);
}
HxSPBaryon::HxSPBaryon(const HxAntiXiZero* type) : theDefinition(type) {
  Append(thePartonInfo, kXiZero, -1);
}
HxSPBaryon::HxSPBaryon(const HxXiMinus* type) : theDefinition(type) {
  Append(thePartonInfo, kXiMinus, +1);
}
HxSPBaryon::HxSPBaryon(const HxAntiXiMinus* type) : theDefinition(type) {
  Append(thePartonInfo, kXiMinus, -1);
}
HxSPBaryon::HxSPBaryon(const HxOmegaMinus* type) : theDefinition(type) {
  Append(thePartonInfo, kOmegaMinus, +1);
}
HxSPBaryon::HxSPBaryon(const HxAntiOmegaMinus* type) : theDefinition(type) {
  Append(thePartonInfo, kOmegaMinus, -1);
}

// Recognises only the resonances. A proton passed through a base-class pointer lands here, matches
// no code and ends up with an empty list, though its definition is stored.
HxSPBaryon::HxSPBaryon(const HxParticleDefinition* type) : theDefinition(type) {
  // A null type would compare equal to the lookup of a code the catalogue lacks; it
  // describes no baryon, so it gets no entries.
  if (type == nullptr) {
    return;
  }
  const HxParticleTable* table = HxParticleTable::GetParticleTable();
  for (const Resonance& resonance : kResonances) {
    for (int sign : {+1, -1}) {
      // Compares addresses, not codes: the argument must be the very object that the particle
      // table holds.
      if (table->FindParticle(sign * resonance.code) == type) {
        Append(thePartonInfo, resonance.splits, resonance.size, sign);
        return;
      }
    }
  }
}

HxSPBaryon::~HxSPBaryon() {
  for (HxSPPartonInfo* info : thePartonInfo) {
    delete info;
  }
  thePartonInfo.clear();
}

// Sums the weights of all entries with this diquark, ignoring the sign of the code; 0 when there
// is none. For the proton, 2103 and -2103 both give 1/6.
double HxSPBaryon::GetProbability(int diQuark) const {
  const int wanted = std::abs(diQuark);
  double sum = 0.;
  for (const HxSPPartonInfo* info : thePartonInfo) {
    if (std::abs(info->GetDiQuark()) == wanted) {
      sum += info->GetProbability();
    }
  }
  return sum;
}

// Draws a quark among the entries with this diquark. Each table lists a diquark only once, so the
// draw cannot change the result, but it still advances the random sequence, even when nothing
// matches.
int HxSPBaryon::FindQuark(int diQuark) const {
  const int wanted = std::abs(diQuark);
  const double total = GetProbability(diQuark);
  const double r = Flat();
  double sum = 0.;
  for (const HxSPPartonInfo* info : thePartonInfo) {
    if (std::abs(info->GetDiQuark()) == wanted) {
      sum += info->GetProbability();
      // The total was added up in the same order, so the last match gives a ratio of exactly 1 and
      // is accepted. Without a match this division is never reached.
      if (sum / total >= r) {
        return info->GetQuark();
      }
    }
  }
  return 0;
}

// Draws a diquark among the entries with this quark, by their relative weights. For quark 2 in a
// proton the total is 2/3, so 2103 is taken up to r = 1/4 and 2101 beyond it. If no entry matches,
// diQuark keeps the caller's value.
void HxSPBaryon::FindDiquark(int quark, int& diQuark) const {
  const int wanted = std::abs(quark);
  double total = 0.;
  for (const HxSPPartonInfo* info : thePartonInfo) {
    if (std::abs(info->GetQuark()) == wanted) {
      total += info->GetProbability();
    }
  }
  const double r = Flat();
  double sum = 0.;
  for (const HxSPPartonInfo* info : thePartonInfo) {
    if (std::abs(info->GetQuark()) == wanted) {
      sum += info->GetProbability();
      if (sum / total >= r) {
        diQuark = info->GetDiQuark();
        return;
      }
    }
  }
}

// Draws one split from the whole list. For a proton and r = 0.4 the sum passes from 1/3 to 1/2,
// which selects quark 2 with diquark 2103. An empty list leaves both arguments unchanged.
void HxSPBaryon::SampleQuarkAndDiquark(int& first, int& second) const {
  const double r = Flat();
  double sum = 0.;
  for (const HxSPPartonInfo* info : thePartonInfo) {
    sum += info->GetProbability();
    if (sum > r) {
      // An antibaryon gives the antidiquark first, so that the first code is always the
      // colour-triplet end.
      const bool anti = theDefinition != nullptr && theDefinition->GetPDGEncoding() < 0;
      first = anti ? info->GetDiQuark() : info->GetQuark();
      second = anti ? info->GetQuark() : info->GetDiQuark();
      return;
    }
  }
}

// Picks a diquark that both baryons can contain and returns this baryon's matching quark. Entries
// are weighted by the other baryon's probability, not by their own: for a proton against a Delta+,
// 2203 gets 1/3, 2103 gets 2/3 and 2101 gets 0.
int HxSPBaryon::MatchDiQuarkAndGetQuark(const HxSPBaryon& other, int& diQuark) const {
  double total = 0.;
  for (const HxSPPartonInfo* info : thePartonInfo) {
    total += other.GetProbability(info->GetDiQuark());
  }
  const double r = Flat() * total;
  double sum = 0.;
  for (const HxSPPartonInfo* info : thePartonInfo) {
    sum += other.GetProbability(info->GetDiQuark());
    // Strict, so that with no common diquark, where r and sum are both 0, nothing is chosen: the
    // result is 0 and diQuark is left alone.
    if (sum > r) {
      diQuark = info->GetDiQuark();
      return info->GetQuark();
    }
  }
  return 0;
}
