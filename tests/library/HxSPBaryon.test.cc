// Tests of the quark-diquark tables of single baryons and of the sampling from them.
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
#include "ScriptedEngine.hh"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Entry = std::tuple<int, int, double>;
using Entries = std::vector<Entry>;

// Copies the values out of the baryon's list in stored order, so the result holds no pointers into
// the baryon and can be built from a temporary such as *ByType(-code). The comparisons on it are
// strict: order counts, and the probabilities must be equal as doubles, without tolerance.
Entries EntriesOf(const HxSPBaryon& baryon) {
  Entries entries;
  for (const HxSPPartonInfo* info : baryon.GetPartonInfo()) {
    entries.emplace_back(info->GetQuark(), info->GetDiQuark(), info->GetProbability());
  }
  return entries;
}

// Flips the signs of both codes and keeps probability and order, so {1, 2203, 1/3} becomes {-1,
// -2203, 1/3}. An antibaryon must therefore list its entries in the same order as its partner.
Entries Negated(const Entries& entries) {
  Entries negated;
  for (const auto& [q, dq, p] : entries) {
    negated.emplace_back(-q, -dq, p);
  }
  return negated;
}

const HxParticleDefinition* Find(int code) {
  return HxParticleTable::GetParticleTable()->FindParticle(code);
}

// Passes the pointer as a plain HxParticleDefinition, which selects the type constructor whatever
// the code is. ByType(2212) therefore has an empty list although it describes a proton, and the
// sampling tests use it as their empty baryon.
std::unique_ptr<HxSPBaryon> ByType(int code) {
  return std::make_unique<HxSPBaryon>(Find(code));
}

// One row of the named-constructor test. The sign of code decides how entries is read: as it
// stands for a positive code, through Negated for a negative one.
struct Named {
  std::string name;
  std::function<std::unique_ptr<HxSPBaryon>()> build;
  int code;
  Entries entries; // for an antibaryon: those of its partner, to be negated
};

// Keeps the static type T of the accessor's result, because that type picks the named constructor;
// going through a HxParticleDefinition pointer would pick the type constructor instead. The
// accessor is captured by value and runs when build is called, not while the table of cases is
// filled.
template <class T> std::function<std::unique_ptr<HxSPBaryon>()> Build(const T* (*accessor)()) {
  return [accessor] { return std::make_unique<HxSPBaryon>(accessor()); };
}

// Each entry is quark, diquark, probability. Quarks are 1 for d, 2 for u and 3 for s; a diquark
// code ends in 3 for spin one and in 1 for spin zero, so 2103 and 2101 are both ud. The
// probabilities of a table add up to 1, here 1/3 + 1/6 + 1/2. Entry order matters too, since the
// sampling tests walk running sums in this order.
const Entries kProton = {{1, 2203, 1. / 3.}, {2, 2103, 1. / 6.}, {2, 2101, 1. / 2.}};
const Entries kNeutron = {{1, 2103, 1. / 6.}, {1, 2101, 1. / 2.}, {2, 1103, 1. / 3.}};
// Differs from kSigmaZero only in the split between spin one and spin zero: here 3203 has 1/4 and
// 3201 has 1/12, there the two are exchanged. The quark d comes with two diquarks, which
// FindDiquark uses below.
const Entries kLambda = {{3, 2103, 1. / 3.},
                         {1, 3203, 1. / 4.},
                         {1, 3201, 1. / 12.},
                         {2, 3103, 1. / 4.},
                         {2, 3101, 1. / 12.}};
const Entries kSigmaPlus = {{3, 2203, 1. / 3.}, {2, 3203, 1. / 6.}, {2, 3201, 1. / 2.}};
const Entries kSigmaZero = {{3, 2103, 1. / 3.},
                            {1, 3203, 1. / 12.},
                            {1, 3201, 1. / 4.},
                            {2, 3103, 1. / 12.},
                            {2, 3101, 1. / 4.}};
const Entries kSigmaMinus = {{3, 1103, 1. / 3.}, {1, 3103, 1. / 6.}, {1, 3101, 1. / 2.}};
const Entries kXiZero = {{3, 3203, 1. / 6.}, {3, 3201, 1. / 2.}, {2, 3303, 1. / 3.}};
const Entries kXiMinus = {{3, 3103, 1. / 6.}, {3, 3101, 1. / 2.}, {1, 3303, 1. / 3.}};
const Entries kOmegaMinus = {{3, 3303, 1.}};

TEST(HxSPBaryonTest, NamedConstructorsHoldTheirTablesAntibaryonsNegated) {
  const std::vector<Named> cases = {
      {"proton", Build(&HxProton::Proton), 2212, kProton},
      {"neutron", Build(&HxNeutron::Neutron), 2112, kNeutron},
      {"lambda", Build(&HxLambda::Lambda), 3122, kLambda},
      {"sigma+", Build(&HxSigmaPlus::SigmaPlus), 3222, kSigmaPlus},
      {"sigma0", Build(&HxSigmaZero::SigmaZero), 3212, kSigmaZero},
      {"sigma-", Build(&HxSigmaMinus::SigmaMinus), 3112, kSigmaMinus},
      {"xi0", Build(&HxXiZero::XiZero), 3322, kXiZero},
      {"xi-", Build(&HxXiMinus::XiMinus), 3312, kXiMinus},
      {"omega-", Build(&HxOmegaMinus::OmegaMinus), 3334, kOmegaMinus},
      {"anti_proton", Build(&HxAntiProton::AntiProton), -2212, kProton},
      {"anti_neutron", Build(&HxAntiNeutron::AntiNeutron), -2112, kNeutron},
      {"anti_lambda", Build(&HxAntiLambda::AntiLambda), -3122, kLambda},
      {"anti_sigma+", Build(&HxAntiSigmaPlus::AntiSigmaPlus), -3222, kSigmaPlus},
      {"anti_sigma0", Build(&HxAntiSigmaZero::AntiSigmaZero), -3212, kSigmaZero},
      {"anti_sigma-", Build(&HxAntiSigmaMinus::AntiSigmaMinus), -3112, kSigmaMinus},
      {"anti_xi0", Build(&HxAntiXiZero::AntiXiZero), -3322, kXiZero},
      {"anti_xi-", Build(&HxAntiXiMinus::AntiXiMinus), -3312, kXiMinus},
      {"anti_omega-", Build(&HxAntiOmegaMinus::AntiOmegaMinus), -3334, kOmegaMinus},
  };
  for (const Named& c : cases) {
    SCOPED_TRACE(c.name);
    const auto baryon = c.build();
    // Compares pointers: the baryon must refer to the very object the particle table returns for
    // this code.
    EXPECT_EQ(baryon->GetDefinition(), Find(c.code));
    EXPECT_EQ(EntriesOf(*baryon), c.code > 0 ? c.entries : Negated(c.entries));
  }
  // One written out, so that the negation rule itself is pinned.
  const HxSPBaryon antiProton(HxAntiProton::AntiProton());
  EXPECT_EQ(EntriesOf(antiProton),
            (Entries{{-1, -2203, 1. / 3.}, {-2, -2103, 1. / 6.}, {-2, -2101, 1. / 2.}}));
}

// Resonance rows hold spin-one diquarks only. Each row serves twice, for the code itself and,
// through Negated, for its antiparticle.
TEST(HxSPBaryonTest, TypeConstructorBuildsResonancesAndTheirAntiparticles) {
  const std::vector<std::pair<int, Entries>> cases = {
      {2224, {{2, 2203, 1.}}},
      {2214, {{1, 2203, 1. / 3.}, {2, 2103, 2. / 3.}}},
      {2114, {{1, 2103, 2. / 3.}, {2, 1103, 1. / 3.}}},
      {1114, {{1, 1103, 1.}}},
      {3224, {{3, 2203, 1. / 3.}, {2, 3203, 2. / 3.}}},
      {3214, {{3, 2103, 1. / 3.}, {1, 3203, 1. / 3.}, {2, 3103, 1. / 3.}}},
      {3114, {{3, 1103, 1. / 3.}, {1, 3103, 2. / 3.}}},
      {3324, {{3, 3203, 1. / 3.}, {2, 3303, 2. / 3.}}},
      {3314, {{3, 3103, 2. / 3.}, {1, 3303, 1. / 3.}}},
  };
  for (const auto& [code, entries] : cases) {
    SCOPED_TRACE(code);
    const auto baryon = ByType(code);
    EXPECT_EQ(baryon->GetDefinition(), Find(code));
    EXPECT_EQ(EntriesOf(*baryon), entries);
    EXPECT_EQ(EntriesOf(*ByType(-code)), Negated(entries));
  }
  // Literal negative codes, so this check does not depend on Negated.
  EXPECT_EQ(EntriesOf(*ByType(-3114)), (Entries{{-3, -1103, 1. / 3.}, {-1, -3103, 2. / 3.}}));
}

TEST(HxSPBaryonTest, TypeConstructorGivesAnEmptyListOutsideTheResonances) {
  // Octet baryons and the Omega come only from the named constructors.
  for (int code : {2212, -2212, 3122, 3334, -3334, 211, 22, 4122}) {
    // The codes cover octet baryons, the Omega and its antiparticle, and types outside both
    // groups: a pion (211), a photon (22) and a charmed baryon (4122).
    SCOPED_TRACE(code);
    const HxParticleDefinition* type = Find(code);
    const HxSPBaryon baryon(type);
    // An empty list does not mean an empty object; the definition is kept all the same.
    EXPECT_EQ(baryon.GetDefinition(), type);
    EXPECT_TRUE(baryon.GetPartonInfo().empty());
  }
  // The cast gives the null pointer a type. A bare nullptr would fit the named constructors as
  // well and make the call ambiguous.
  const HxSPBaryon none(static_cast<const HxParticleDefinition*>(nullptr));
  EXPECT_TRUE(none.GetPartonInfo().empty());
}

class HxSPBaryonSamplingTest : public hxtest::ScriptedEngineTest {};

TEST_F(HxSPBaryonSamplingTest, GetProbabilityMatchesAbsoluteDiquarkAndDrawsNothing) {
  const HxSPBaryon proton(HxProton::Proton());
  const HxSPBaryon antiProton(HxAntiProton::AntiProton());
  const HxSPBaryon lambda(HxLambda::Lambda());
  // An empty script, matched by the zero draw count at the end: the probability is a lookup and
  // uses no random number.
  Script({});
  EXPECT_EQ(proton.GetProbability(2103), 1. / 6.);
  EXPECT_EQ(proton.GetProbability(-2103), 1. / 6.);
  EXPECT_EQ(antiProton.GetProbability(2103), 1. / 6.);
  EXPECT_EQ(proton.GetProbability(1103), 0.);
  EXPECT_EQ(lambda.GetProbability(3203), 1. / 4.);
  // With no entries to match, the result is 0, although the named proton holds 2203 with 1/3.
  EXPECT_EQ(ByType(2212)->GetProbability(2203), 0.);
  EXPECT_EQ(Draws(), 0u);
}

// Entries are matched by absolute diquark code and the quark is returned with its stored sign, or
// 0 if none matches. A diquark occurs at most once in these tables, so the first match already has
// the ratio 1 and the result is the same for r = 0 and r = 0.999.
TEST_F(HxSPBaryonSamplingTest, FindQuark) {
  const HxSPBaryon proton(HxProton::Proton());
  const HxSPBaryon neutron(HxNeutron::Neutron());
  const HxSPBaryon antiProton(HxAntiProton::AntiProton());
  const auto empty = ByType(2212);
  struct Case {
    const char* what;
    // A reference, so the baryons, including the one owned by empty, must outlive the cases.
    const HxSPBaryon& baryon;
    int diQuark;
    double r;
    int quark;
  };
  const Case cases[] = {
      {"neutron, no uu diquark", neutron, 2203, 0.3, 0},
      {"neutron, ud0 at r=0", neutron, 2101, 0., 1},
      {"neutron, ud0 at r=0.999", neutron, 2101, 0.999, 1},
      {"neutron, anti-ud0 argument", neutron, -2101, 0.5, 1},
      {"antiproton keeps its stored sign", antiProton, 2203, 0.5, -1},
      // S / T = 1 equals r = 1: greater-or-equal selects the entry.
      {"ratio equal to r selects", proton, 2101, 1.0, 2},
      {"empty list", *empty, 2101, 0.5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Script({c.r});
    EXPECT_EQ(c.baryon.FindQuark(c.diQuark), c.quark);
    // One number is drawn even when nothing matches or the list is empty. The count covers the
    // draws since the latest Script call, which is why it is 1 on every pass.
    EXPECT_EQ(Draws(), 1u);
  }
}

// The choice is among the entries with the given absolute quark code, scaled by their own sum. For
// a proton u these are 2103 with 1/6 and 2101 with 1/2; the first ratio is (1/6) / (2/3) = 1/4, so
// r = 0.2 gives 2103 and r = 0.5 gives 2101.
TEST_F(HxSPBaryonSamplingTest, FindDiquark) {
  const HxSPBaryon lambda(HxLambda::Lambda());
  const HxSPBaryon proton(HxProton::Proton());
  const HxSPBaryon antiProton(HxAntiProton::AntiProton());
  const auto empty = ByType(2212);
  struct Case {
    const char* what;
    const HxSPBaryon& baryon;
    int quark;
    double r;
    int diQuark; // -99: left unchanged
  };
  const Case cases[] = {
      {"lambda d, r=0", lambda, 1, 0., 3203},
      // (1/4) / (1/4 + 1/12) is exactly 0.75: greater-or-equal selects the first entry.
      {"lambda d, r=0.75", lambda, 1, 0.75, 3203},
      {"lambda d, r above 0.75", lambda, 1, std::nextafter(0.75, 1.), 3201},
      {"lambda anti-d argument", lambda, -1, 0.9, 3201},
      {"proton u, r=0.2", proton, 2, 0.2, 2103},
      {"proton u, r=0.5", proton, 2, 0.5, 2101},
      {"antiproton keeps its stored sign", antiProton, 1, 0.5, -2203},
      {"proton has no s", proton, 3, 0.5, -99},
      {"empty list", *empty, 1, 0.5, -99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Script({c.r});
    // -99 is no diquark code of the tables, so an argument that was not written shows up.
    int diQuark = -99;
    c.baryon.FindDiquark(c.quark, diQuark);
    EXPECT_EQ(diQuark, c.diQuark);
    EXPECT_EQ(Draws(), 1u);
  }
}

// Walks the whole list and takes the first entry whose running sum exceeds r. For the proton the
// sums are 1/3, 1/2 and 1, so r = 0.4 passes the first entry and stops at 2103. Unlike
// FindDiquark, equality does not select here.
TEST_F(HxSPBaryonSamplingTest, SampleQuarkAndDiquark) {
  const HxSPBaryon proton(HxProton::Proton());
  const HxSPBaryon antiProton(HxAntiProton::AntiProton());
  const auto deltaMinus = ByType(1114);
  const auto antiDeltaPlus = ByType(-2214);
  const auto empty = ByType(2212);
  struct Case {
    const char* what;
    const HxSPBaryon& baryon;
    double r;
    // Named by position because the roles swap: a baryon gives quark then diquark, an antibaryon
    // antidiquark then antiquark.
    int first;
    int second;
  };
  const Case cases[] = {
      {"proton r=0.2", proton, 0.2, 1, 2203},
      {"proton r=0.4", proton, 0.4, 2, 2103},
      {"proton r=0.9", proton, 0.9, 2, 2101},
      // A number equal to a running sum passes on: strictly greater is required.
      {"proton r=1/3", proton, 1. / 3., 2, 2103},
      {"proton r=1/2", proton, 0.5, 2, 2101},
      {"proton r=0", proton, 0., 1, 2203},
      {"antiproton: antidiquark first", antiProton, 0.2, -2203, -1},
      {"antiproton r=0.9", antiProton, 0.9, -2101, -2},
      {"delta- resonance", *deltaMinus, 0.999, 1, 1103},
      {"anti-delta+ resonance", *antiDeltaPlus, 0.5, -2103, -2},
      {"empty list leaves both", *empty, 0.5, -7, -8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Script({c.r});
    // Two different start values, so that the empty-list case also notices an exchange of the
    // arguments.
    int first = -7;
    int second = -8;
    c.baryon.SampleQuarkAndDiquark(first, second);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second, c.second);
    EXPECT_EQ(Draws(), 1u);
  }
}

// This baryon supplies the entries and their order, the other one only the weights, looked up by
// diquark. This baryon's own probabilities do not enter: multiplied in, they would give neutron
// against proton weights of 1/36 and 1/4 and move the boundary from r = 1/4 to 1/10, which the
// case just below 1/4 would catch.
TEST_F(HxSPBaryonSamplingTest, MatchDiQuarkAndGetQuarkWeighsByTheOtherBaryon) {
  const HxSPBaryon neutron(HxNeutron::Neutron());
  const HxSPBaryon proton(HxProton::Proton());
  const HxSPBaryon omega(HxOmegaMinus::OmegaMinus());
  const HxSPBaryon antiProton(HxAntiProton::AntiProton());
  const auto empty = ByType(2212);
  struct Case {
    const char* what;
    const HxSPBaryon& self;
    const HxSPBaryon& other;
    double r;
    int quark;
    int diQuark; // -99: left unchanged
  };
  // Neutron against the proton: weights 1/6, 1/2, 0 and W = 2/3, so the first entry wins
  // below r = 1/4 and the dd diquark never.
  const Case cases[] = {
      {"neutron/proton r=0", neutron, proton, 0., 1, 2103},
      {"neutron/proton r below 1/4", neutron, proton, std::nextafter(0.25, 0.), 1, 2103},
      {"neutron/proton r=1/4", neutron, proton, 0.25, 1, 2101},
      {"neutron/proton r=0.999", neutron, proton, 0.999, 1, 2101},
      // The other's weights match by absolute code; this baryon's codes are written.
      {"antiproton/proton", antiProton, proton, 0.1, -1, -2203},
      {"no common diquark: W = 0", proton, omega, 0.5, 0, -99},
      {"empty list", *empty, proton, 0.5, 0, -99},
      {"empty other", proton, *empty, 0.5, 0, -99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Script({c.r});
    int diQuark = -99;
    // A return value of 0 means no match, and diQuark then keeps its start value. The caller has
    // to check the quark before using the diquark.
    EXPECT_EQ(c.self.MatchDiQuarkAndGetQuark(c.other, diQuark), c.quark);
    EXPECT_EQ(diQuark, c.diQuark);
    // The draw happens even when the total weight is 0, so the random sequence advances equally in
    // every case.
    EXPECT_EQ(Draws(), 1u);
  }
}

} // namespace
