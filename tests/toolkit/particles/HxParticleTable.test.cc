// Tests of the particle catalogue: PDG values against the reference file, identity of lookups
// and accessors, the antiparticle relations and the flavour content implied by the codes and
// quark contents.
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
#include "HxParticleDefinition.hh"
#include "HxPionMinus.hh"
#include "HxPionPlus.hh"
#include "HxPionZero.hh"
#include "HxProton.hh"
#include "HxSigmaMinus.hh"
#include "HxSigmaPlus.hh"
#include "HxSigmaZero.hh"
#include "HxXiMinus.hh"
#include "HxXiZero.hh"
#include "ReferenceCsv.hh"

#include <CLHEP/Units/PhysicalConstants.h>
#include <CLHEP/Units/SystemOfUnits.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using CLHEP::MeV;

// Dereferences the pointer without a null check. The tests reach the table through this function,
// and EveryEntryIsFoundByItsCodeAndName checks that a later GetParticleTable() call still gives
// the same address.
const HxParticleTable& Table() {
  return *HxParticleTable::GetParticleTable();
}

// Walks the indices 0 to Entries() - 1 in table order. A null result would be kept in the list
// rather than dropped, so that EveryEntryIsFoundByItsCodeAndName can assert on it.
std::vector<const HxParticleDefinition*> AllEntries() {
  std::vector<const HxParticleDefinition*> all;
  for (int i = 0; i < Table().Entries(); ++i) {
    all.push_back(Table().GetParticle(i));
  }
  return all;
}

// One row per particle class: the code it must carry and the pointers its two static functions
// return. Both calls run while the vector of rows is being built, before the test loop looks
// anything up.
struct Accessor {
  int code;
  const HxParticleDefinition* viaName;       // X()
  const HxParticleDefinition* viaDefinition; // XDefinition()
};

TEST(HxParticleTable, AccessorsReturnTheTableObject) {
  const std::vector<Accessor> accessors = {
      {2212, HxProton::Proton(), HxProton::ProtonDefinition()},
      {2112, HxNeutron::Neutron(), HxNeutron::NeutronDefinition()},
      {-2212, HxAntiProton::AntiProton(), HxAntiProton::AntiProtonDefinition()},
      {-2112, HxAntiNeutron::AntiNeutron(), HxAntiNeutron::AntiNeutronDefinition()},
      {3122, HxLambda::Lambda(), HxLambda::LambdaDefinition()},
      {-3122, HxAntiLambda::AntiLambda(), HxAntiLambda::AntiLambdaDefinition()},
      {3222, HxSigmaPlus::SigmaPlus(), HxSigmaPlus::SigmaPlusDefinition()},
      {3212, HxSigmaZero::SigmaZero(), HxSigmaZero::SigmaZeroDefinition()},
      {3112, HxSigmaMinus::SigmaMinus(), HxSigmaMinus::SigmaMinusDefinition()},
      {-3222, HxAntiSigmaPlus::AntiSigmaPlus(), HxAntiSigmaPlus::AntiSigmaPlusDefinition()},
      {-3212, HxAntiSigmaZero::AntiSigmaZero(), HxAntiSigmaZero::AntiSigmaZeroDefinition()},
      {-3112, HxAntiSigmaMinus::AntiSigmaMinus(), HxAntiSigmaMinus::AntiSigmaMinusDefinition()},
      {3322, HxXiZero::XiZero(), HxXiZero::XiZeroDefinition()},
      {3312, HxXiMinus::XiMinus(), HxXiMinus::XiMinusDefinition()},
      {-3322, HxAntiXiZero::AntiXiZero(), HxAntiXiZero::AntiXiZeroDefinition()},
      {-3312, HxAntiXiMinus::AntiXiMinus(), HxAntiXiMinus::AntiXiMinusDefinition()},
      {3334, HxOmegaMinus::OmegaMinus(), HxOmegaMinus::OmegaMinusDefinition()},
      {-3334, HxAntiOmegaMinus::AntiOmegaMinus(), HxAntiOmegaMinus::AntiOmegaMinusDefinition()},
      {22, HxGamma::Gamma(), HxGamma::GammaDefinition()},
      {-211, HxPionMinus::PionMinus(), HxPionMinus::PionMinusDefinition()},
      {211, HxPionPlus::PionPlus(), HxPionPlus::PionPlusDefinition()},
      {111, HxPionZero::PionZero(), HxPionZero::PionZeroDefinition()},
      {321, HxKaonPlus::KaonPlus(), HxKaonPlus::KaonPlusDefinition()},
      {-321, HxKaonMinus::KaonMinus(), HxKaonMinus::KaonMinusDefinition()},
  };
  // Collects addresses, so two accessors that handed out the same object would leave the set
  // smaller than the list of rows.
  std::set<const HxParticleDefinition*> distinct;
  for (const Accessor& a : accessors) {
    SCOPED_TRACE(a.code);
    // Must be an ASSERT: it leaves the test before the lines below call methods through the
    // pointer.
    ASSERT_NE(a.viaName, nullptr);
    // These comparisons are of pointers, not values. An accessor that returned its own equal copy
    // of the particle would fail, because lookup by code, lookup by name and both accessors must
    // all lead to one object.
    EXPECT_EQ(a.viaName, Table().FindParticle(a.code));
    EXPECT_EQ(a.viaDefinition, a.viaName);
    EXPECT_EQ(a.viaName, Table().FindParticle(a.viaName->GetParticleName()));
    EXPECT_EQ(a.viaName->GetPDGEncoding(), a.code);
    distinct.insert(a.viaName);
  }
  EXPECT_EQ(distinct.size(), accessors.size());
}

struct PdgValues {
  const char* name;
  int code;
  double mass; // MeV
  // One unit in the last quoted digit of the mass; the check uses half of it. For lambda, 1115.683
  // with 1e-3 accepts 1115.6825 to 1115.6835. The zero of the photon demands exact equality.
  double massTolerance;
  // In units of eplus, so quarks and diquarks have thirds.
  double charge;
  double spin;
  // The quark and diquark rows expect 0, since an integer cannot hold their thirds of a baryon
  // number.
  int baryonNumber;
  const char* type;
};

// Each row is looked up by code, then the name must lead to the same object before its values are
// compared.
TEST(HxParticleTable, HoldsPdgValues) {
  // Review of Particle Physics 2024, to the precision quoted there.
  const std::vector<PdgValues> expected = {
      {"proton", 2212, 938.27208816, 1e-8, +1, 0.5, 1, "baryon"},
      {"neutron", 2112, 939.56542052, 1e-8, 0, 0.5, 1, "baryon"},
      {"anti_proton", -2212, 938.27208816, 1e-8, -1, 0.5, -1, "baryon"},
      {"lambda", 3122, 1115.683, 1e-3, 0, 0.5, 1, "baryon"},
      {"sigma-", 3112, 1197.449, 1e-3, -1, 0.5, 1, "baryon"},
      {"xi0", 3322, 1314.86, 1e-2, 0, 0.5, 1, "baryon"},
      {"omega-", 3334, 1672.45, 1e-2, -1, 1.5, 1, "baryon"},
      {"delta++", 2224, 1232., 1., +2, 1.5, 1, "baryon"},
      {"xi(1530)-", 3314, 1535.0, 1e-1, -1, 1.5, 1, "baryon"},
      {"pi+", 211, 139.57039, 1e-5, +1, 0., 0, "meson"},
      {"pi0", 111, 134.9768, 1e-4, 0, 0., 0, "meson"},
      {"kaon-", -321, 493.677, 1e-3, -1, 0., 0, "meson"},
      {"kaon0S", 310, 497.611, 1e-3, 0, 0., 0, "meson"},
      {"eta_prime", 331, 957.78, 1e-2, 0, 0., 0, "meson"},
      {"phi", 333, 1019.461, 1e-3, 0, 1., 0, "meson"},
      {"k_star-", -323, 891.88, 1e-2, -1, 1., 0, "meson"},
      {"anti_k_star0", -313, 895.56, 1e-2, 0, 1., 0, "meson"},
      {"gamma", 22, 0., 0., 0, 1., 0, "gauge"},
      {"e-", 11, 0.51099895, 1e-8, -1, 0.5, 0, "lepton"},
      {"s_quark", 3, 93.4, 1e-1, -1. / 3., 0.5, 0, "quark"},
      {"anti_u_quark", -2, 2.16, 1e-2, -2. / 3., 0.5, 0, "quark"},
      {"ud0_diquark", 2101, 579., 1., 1. / 3., 0., 0, "diquark"},
      {"anti_uu1_diquark", -2203, 771., 1., -4. / 3., 1., 0, "diquark"},
  };
  for (const PdgValues& e : expected) {
    SCOPED_TRACE(e.name);
    const HxParticleDefinition* p = Table().FindParticle(e.code);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p, Table().FindParticle(std::string(e.name)));
    EXPECT_EQ(p->GetParticleName(), e.name);
    EXPECT_NEAR(p->GetPDGMass() / MeV, e.mass, e.massTolerance / 2);
    // The tolerance only absorbs rounding: thirds have no exact binary form, and the charge is
    // divided by its unit here.
    EXPECT_NEAR(p->GetPDGCharge() / CLHEP::eplus, e.charge, 1e-12);
    EXPECT_DOUBLE_EQ(p->GetPDGSpin(), e.spin);
    EXPECT_EQ(p->GetBaryonNumber(), e.baryonNumber);
    EXPECT_EQ(p->GetParticleType(), e.type);
  }
}

// Fixes the spelling of the names as lookup keys. Renaming a catalogue entry breaks this test even
// when its data stay the same.
TEST(HxParticleTable, UsesTheDocumentedNames) {
  const std::vector<std::pair<const char*, int>> names = {
      {"proton", 2212},
      {"neutron", 2112},
      {"anti_proton", -2212},
      {"anti_neutron", -2112},
      {"lambda", 3122},
      {"anti_lambda", -3122},
      {"sigma+", 3222},
      {"sigma0", 3212},
      {"sigma-", 3112},
      {"anti_sigma+", -3222},
      {"anti_sigma0", -3212},
      {"anti_sigma-", -3112},
      {"xi0", 3322},
      {"xi-", 3312},
      {"anti_xi0", -3322},
      {"anti_xi-", -3312},
      {"omega-", 3334},
      {"anti_omega-", -3334},
      {"delta++", 2224},
      {"delta-", 1114},
      {"anti_delta++", -2224},
      {"sigma(1385)+", 3224},
      {"xi(1530)0", 3324},
      {"anti_xi(1530)-", -3314},
      {"pi+", 211},
      {"pi-", -211},
      {"pi0", 111},
      {"kaon+", 321},
      {"kaon-", -321},
      {"kaon0", 311},
      {"anti_kaon0", -311},
      {"kaon0L", 130},
      {"kaon0S", 310},
      {"eta", 221},
      {"eta_prime", 331},
      {"rho0", 113},
      {"rho+", 213},
      {"rho-", -213},
      {"omega", 223},
      {"phi", 333},
      {"k_star+", 323},
      {"k_star-", -323},
      {"k_star0", 313},
      {"anti_k_star0", -313},
      {"gamma", 22},
      {"d_quark", 1},
      {"anti_d_quark", -1},
      {"u_quark", 2},
      {"s_quark", 3},
      {"ud0_diquark", 2101},
      {"ud1_diquark", 2103},
      {"uu1_diquark", 2203},
      {"dd1_diquark", 1103},
      {"sd0_diquark", 3101},
      {"sd1_diquark", 3103},
      {"su0_diquark", 3201},
      {"su1_diquark", 3203},
      {"ss1_diquark", 3303},
      {"anti_ud0_diquark", -2101},
  };
  for (const auto& [name, code] : names) {
    const HxParticleDefinition* p = Table().FindParticle(std::string(name));
    ASSERT_NE(p, nullptr) << name;
    EXPECT_EQ(p->GetPDGEncoding(), code) << name;
  }
}

// A failed lookup has to return null, not throw or fall back to a near match. Names are matched
// exactly: a capital letter, a trailing blank or an abbreviation is enough to miss, and the pi+
// antiparticle is found as "pi-", not as "anti_pi+".
TEST(HxParticleTable, UnknownCodesAndNamesGiveNull) {
  for (int code : {0, 4122, -4122, 21, 4095, -4095, 4096, -4096, 1000020040, -99999}) {
    EXPECT_EQ(Table().FindParticle(code), nullptr) << code;
  }
  for (const char* name : {"", "Proton", "p", "anti_pi+", "proton "}) {
    EXPECT_EQ(Table().FindParticle(std::string(name)), nullptr) << '"' << name << '"';
  }
  // The first index outside the range on either side: valid ones run from 0 to Entries() - 1.
  EXPECT_EQ(Table().GetParticle(-1), nullptr);
  EXPECT_EQ(Table().GetParticle(Table().Entries()), nullptr);
}

TEST(HxParticleTable, EveryEntryIsFoundByItsCodeAndName) {
  std::set<int> codes;
  std::set<std::string> names;
  for (const HxParticleDefinition* p : AllEntries()) {
    ASSERT_NE(p, nullptr);
    SCOPED_TRACE(p->GetParticleName());
    // If two entries shared a code, the lookup could return only one of them, so this identity
    // check would fail for the other; the same holds for names on the next line.
    EXPECT_EQ(Table().FindParticle(p->GetPDGEncoding()), p);
    EXPECT_EQ(Table().FindParticle(p->GetParticleName()), p);
    // insert() returns a pair whose second member is false when the value was already in the set.
    EXPECT_TRUE(codes.insert(p->GetPDGEncoding()).second) << "duplicate code";
    EXPECT_TRUE(names.insert(p->GetParticleName()).second) << "duplicate name";
    EXPECT_GE(p->GetPDGMass(), 0.0);
  }
  EXPECT_EQ(HxParticleTable::GetParticleTable(), &Table());
}

// Pairs each entry with the one at the negated code. Where both exist the pair is compared twice,
// once from each side.
TEST(HxParticleTable, AntiparticlesMirrorTheirParticles) {
  for (const HxParticleDefinition* p : AllEntries()) {
    SCOPED_TRACE(p->GetParticleName());
    const HxParticleDefinition* anti = Table().FindParticle(-p->GetPDGEncoding());
    const std::string& type = p->GetParticleType();
    // Neutral mesons such as pi0 may be their own antiparticle and so may lack an entry at the
    // negated code. The type tests add what charge and baryon number do not reveal, for example
    // neutrinos, which have zero for both.
    const bool needsAnti = p->GetPDGCharge() != 0.0 || p->GetBaryonNumber() != 0 ||
                           type == "quark" || type == "diquark" || type == "lepton";
    if (needsAnti) {
      ASSERT_NE(anti, nullptr);
    }
    // Reached with null only when no antiparticle is required. A neutral meson that does have one,
    // such as kaon0 with code 311 and -311, goes on to the comparisons.
    if (anti == nullptr) {
      continue;
    }
    // Exact equality is intended: both entries must hold the same numbers, with only signs
    // changed. It also works for the infinite c*tau of stable particles, as infinity equals
    // infinity, and for neutral ones, as -0.0 equals 0.0.
    EXPECT_EQ(anti->GetPDGMass(), p->GetPDGMass());
    EXPECT_EQ(anti->GetPDGCharge(), -p->GetPDGCharge());
    EXPECT_EQ(anti->GetBaryonNumber(), -p->GetBaryonNumber());
    EXPECT_EQ(anti->GetPDGSpin(), p->GetPDGSpin());
    EXPECT_EQ(anti->GetParticleType(), type);
    EXPECT_EQ(anti->GetPDGWidth(), p->GetPDGWidth());
    EXPECT_EQ(anti->GetPDGCTau(), p->GetPDGCTau());
    EXPECT_EQ(anti->GetStrangeness(), -p->GetStrangeness());
    // Lower case is a quark and upper case an antiquark, so conjugation swaps the case in place:
    // "uud" becomes "UUD" and "dS|Ds" becomes "Ds|dS". The '|' is unaffected. Letters and pairs
    // must stand in the same order in both entries.
    std::string conjugate = p->GetQuarkContent();
    for (char& c : conjugate) {
      // The cast to unsigned char is needed because isupper() is undefined for negative char
      // values.
      c = static_cast<char>(std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c)
                                                                        : std::toupper(c));
    }
    EXPECT_EQ(anti->GetQuarkContent(), conjugate);
  }
}

// Charge of a quark flavour digit, in units of eplus.
double QuarkCharge(int flavour) {
  // Even digits are up-type and odd ones down-type: 2 gives 2/3, 1 and 3 give -1/3. A digit 0
  // would also give 2/3, so the empty tens digit of a diquark code must not be passed in.
  return flavour % 2 == 0 ? 2. / 3. : -1. / 3.;
}

TEST(HxParticleTable, BaryonAndDiquarkDataAgreeWithTheirCodes) {
  // Baryon and diquark codes spell their quarks in the thousands, hundreds (and tens) digits
  // and 2S + 1 in the last digit: the charges and spins must follow from them.
  int baryons = 0;
  for (const HxParticleDefinition* p : AllEntries()) {
    const std::string& type = p->GetParticleType();
    if (type != "baryon" && type != "diquark") {
      continue;
    }
    SCOPED_TRACE(p->GetParticleName());
    const int code = p->GetPDGEncoding();
    // Digits are taken from the absolute value, since % on a negative number gives negative
    // remainders; the sign is applied to the charge afterwards.
    const int a = std::abs(code);
    const int sign = code > 0 ? 1 : -1;
    // Code 3122 gives -1/3 - 1/3 + 2/3 = 0 once the tens digit is added below. Code -2203 gives
    // 2/3 + 2/3, which the sign turns into -4/3.
    double charge = QuarkCharge(a / 1000) + QuarkCharge(a / 100 % 10);
    if (type == "baryon") {
      charge += QuarkCharge(a / 10 % 10);
      EXPECT_EQ(p->GetBaryonNumber(), sign);
      ++baryons;
    } else {
      // A zero tens digit is what separates a diquark code from a baryon code, which has its third
      // quark there.
      EXPECT_EQ(a / 10 % 10, 0);
    }
    EXPECT_NEAR(p->GetPDGCharge() / CLHEP::eplus, sign * charge, 1e-12);
    // A last digit of 2 gives spin 0.5 and 4 gives 1.5 for baryons; 1 gives 0 and 3 gives 1 for
    // diquarks.
    EXPECT_DOUBLE_EQ(p->GetPDGSpin(), 0.5 * (a % 10 - 1));
  }
  // Keeps the test from passing on a table with few or no baryons.
  // DefinesTheBaryonsOfTheSplitterTables lists 36 codes.
  EXPECT_GE(baryons, 36);
}

// The list holds 18 baryons and their negated codes; a baryon added here needs both signs.
TEST(HxParticleTable, DefinesTheBaryonsOfTheSplitterTables) {
  const int codes[] = {2212,  2112,  -2212, -2112, 2224,  2214,  2114,  1114,  -2224,
                       -2214, -2114, -1114, 3122,  -3122, 3222,  3212,  3112,  -3222,
                       -3212, -3112, 3224,  3214,  3114,  -3224, -3214, -3114, 3312,
                       3322,  -3312, -3322, 3334,  -3334, 3324,  3314,  -3324, -3314};
  for (int code : codes) {
    const HxParticleDefinition* p = Table().FindParticle(code);
    ASSERT_NE(p, nullptr) << code;
    EXPECT_EQ(p->GetParticleType(), "baryon") << code;
  }
}

TEST(HxParticleTable, DefinesQuarksAndDiquarksOfBothSigns) {
  for (int code : {1, 2, 3, 1103, 2101, 2103, 2203, 3101, 3103, 3201, 3203, 3303}) {
    for (int signedCode : {code, -code}) {
      const HxParticleDefinition* p = Table().FindParticle(signedCode);
      ASSERT_NE(p, nullptr) << signedCode;
      // Compares the unsigned code, because a negated one would be below 10 for diquarks too.
      EXPECT_EQ(p->GetParticleType(), code < 10 ? "quark" : "diquark") << signedCode;
    }
  }
}

// The reference file writes quark content in the review's notation, "(uU-dD)/sqrt(2)",
// "x(uU+dD)+y(sS)", "p(dS)+q(Ds)": the catalogue keeps the quark pairs, joined by '|'.
std::string CatalogueQuarkContent(const std::string& reviewNotation) {
  // Splits the text into runs of letters and keeps those made only of quark letters.
  // "(uU-dD)/sqrt(2)" yields "uU", "dD" and "sqrt", and the last is dropped, giving "uU|dD".
  // "p(dS)+q(Ds)" loses p and q and gives "dS|Ds". Plain "uud" passes unchanged.
  std::vector<std::string> pairs;
  std::string word;
  // Runs one step past the end, where a blank stands in for the character, so that a word ending
  // the string is flushed as well.
  for (std::size_t i = 0; i <= reviewNotation.size(); ++i) {
    const char c = i < reviewNotation.size() ? reviewNotation[i] : ' ';
    if (std::isalpha(static_cast<unsigned char>(c))) {
      word += c;
      continue;
    }
    if (!word.empty() && word.find_first_not_of("dusDUS") == std::string::npos) {
      pairs.push_back(word);
    }
    word.clear();
  }
  std::string joined;
  for (const std::string& q : pairs) {
    joined += (joined.empty() ? "" : "|") + q;
  }
  return joined;
}

// Mass errors of RPP 2024 (MeV), the edition of the catalogue's masses of the entries it had
// before the 2026 file came: the file's masses must lie within them. The proton, neutron and
// electron masses moved from CODATA 2018 to CODATA 2022 by 1.27e-6, 1.42e-6 and 6.9e-10 MeV,
// 2.6 to 4.6 times those errors: their allowance is that revision. Entries missing here are
// the 2026 file's own values.
const std::map<int, double>& MassErrors2024() {
  // Keyed by the absolute code, so one row serves particle and antiparticle. An error of 0
  // requires the two masses to be equal.
  static const std::map<int, double> errors = {
      {211, 0.00018}, {111, 0.0005},  {221, 0.017},  {331, 0.06},  {213, 0.34},   {113, 0.23},
      {223, 0.13},    {333, 0.016},   {321, 0.016},  {311, 0.013}, {310, 0.013},  {130, 0.013},
      {2212, 1.5e-6}, {2112, 1.5e-6}, {3122, 0.006}, {3222, 0.07}, {3212, 0.024}, {3112, 0.030},
      {3322, 0.20},   {3312, 0.07},   {3334, 0.29},  {2224, 2.},   {2214, 2.},    {2114, 2.},
      {1114, 2.},     {3224, 0.34},   {3214, 1.0},   {3114, 0.5},  {3324, 0.32},  {3314, 0.6},
      {11, 1e-9},     {13, 2.3e-6},   {12, 0.},      {14, 0.},     {22, 0.},
  };
  return errors;
}

// Relative agreement of a catalogue value with the file's, which it copies; exact for zero.
void ExpectCopied(double catalogue, double file) {
  // A relative tolerance leaves room for the rounding of unit conversions, whatever the size of
  // the value.
  EXPECT_NEAR(catalogue, file, 1e-12 * std::abs(file));
}

TEST(HxParticleTable, HoldsEveryEntryOfTheReferenceFile) {
  const std::vector<hxtest::CsvRow> rows = hxtest::ReadReferenceCsv("pdg-light-hadrons.csv");
  // Without this an empty file would pass, as the loop would check nothing.
  ASSERT_FALSE(rows.empty());
  std::ostringstream differences; // catalogue (RPP 2024) minus file (RPP 2026)
  for (const hxtest::CsvRow& row : rows) {
    SCOPED_TRACE(row.at("name"));
    const int code = std::stoi(row.at("pdg"));
    const HxParticleDefinition* p = Table().FindParticle(code);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetPDGCharge() / CLHEP::eplus, std::stod(row.at("charge_e")));
    EXPECT_EQ(p->GetPDGSpin(), std::stod(row.at("spin_J")));
    EXPECT_EQ(p->GetBaryonNumber(), std::stoi(row.at("baryon_number")));
    EXPECT_EQ(p->GetStrangeness(), std::stoi(row.at("strangeness")));
    // The order of the pairs matters: they are joined in the order in which the file writes them.
    EXPECT_EQ(p->GetQuarkContent(), CatalogueQuarkContent(row.at("quark_content")));
    ExpectCopied(p->GetPDGWidth() / CLHEP::GeV, std::stod(row.at("width_GeV")));
    const std::string& cTau = row.at("ctau_mm");
    // An empty field marks a stable particle, whose c*tau and lifetime must be infinite. It has to
    // be tested first, because std::stod throws on an empty string.
    if (cTau.empty()) {
      EXPECT_TRUE(std::isinf(p->GetPDGCTau()));
      EXPECT_TRUE(std::isinf(p->GetPDGLifeTime()));
    } else {
      ExpectCopied(p->GetPDGCTau() / CLHEP::mm, std::stod(cTau));
    }
    // Converted to internal units, so it can be compared with GetPDGMass() directly; the error
    // table is in MeV, hence the divisions below.
    const double fileMass = std::stod(row.at("mass_GeV")) * CLHEP::GeV;
    const auto error = MassErrors2024().find(std::abs(code));
    if (error != MassErrors2024().end()) {
      EXPECT_NEAR(p->GetPDGMass() / MeV, fileMass / MeV, error->second);
      // Notes only differences beyond rounding, and only for positive codes, so that an
      // antiparticle does not repeat its particle's line.
      if (std::abs(p->GetPDGMass() - fileMass) > 1e-12 * fileMass && code > 0) {
        differences << p->GetParticleName() << " " << (p->GetPDGMass() - fileMass) / MeV
                    << " MeV; ";
      }
    } else {
      ExpectCopied(p->GetPDGMass(), fileMass);
    }
  }
  // Goes into the test report for information only and has no effect on whether the test passes.
  RecordProperty("mass_differences", differences.str());
}

// Dividing by CLHEP::s turns the internal time into seconds, so a lifetime stored in the wrong
// unit misses by orders of magnitude. For the neutron, 878.4 with 0.5 accepts 877.9 to 878.9.
TEST(HxParticleTable, MeanLivesInTimeUnits) {
  // Mean lives of RPP 2024 in seconds, to their errors.
  const struct {
    int code;
    double seconds;
    double error;
  } lives[] = {
      {2112, 878.4, 0.5},          {-211, 2.6033e-8, 0.0005e-8},
      {310, 8.954e-11, 0.004e-11}, {13, 2.1969811e-6, 0.0000022e-6},
      {3334, 8.21e-11, 0.11e-11},
  };
  for (const auto& l : lives) {
    SCOPED_TRACE(l.code);
    EXPECT_NEAR(Table().FindParticle(l.code)->GetPDGLifeTime() / CLHEP::s, l.seconds, l.error);
  }
  // A stable particle reports an infinite lifetime, not zero or a negative marker.
  EXPECT_TRUE(std::isinf(HxProton::Proton()->GetPDGLifeTime()));
}

TEST(HxParticleTable, QuarkContentGivesChargeBaryonNumberAndStrangeness) {
  // Upper-case letters are antiquarks, with the opposite charge.
  const std::map<char, double> charge = {{'d', -1. / 3.}, {'u', 2. / 3.},  {'s', -1. / 3.},
                                         {'D', 1. / 3.},  {'U', -2. / 3.}, {'S', 1. / 3.}};
  for (const HxParticleDefinition* p : AllEntries()) {
    SCOPED_TRACE(p->GetParticleName());
    const std::string& type = p->GetParticleType();
    const std::string& quarks = p->GetQuarkContent();
    if (type == "lepton" || type == "gauge") {
      EXPECT_TRUE(quarks.empty());
      continue;
    }
    // An empty string would give the loop below no component, and the charge would go unchecked.
    ASSERT_FALSE(quarks.empty());
    std::stringstream pairs(quarks);
    std::string component;
    // Each component of a mixture must carry the full charge of the particle by itself: in "dS|Ds"
    // the sums are -1/3 + 1/3 and 1/3 - 1/3, both 0.
    while (std::getline(pairs, component, '|')) {
      double sum = 0.;
      for (char q : component) {
        // Stops at an unknown letter before at() would throw on it.
        ASSERT_EQ(charge.count(q), 1u) << q;
        sum += charge.at(q);
      }
      EXPECT_NEAR(sum, p->GetPDGCharge() / CLHEP::eplus, 1e-12) << component;
    }
    // The components of a mixture can differ in strangeness, +1 for "dS" and -1 for "Ds", so
    // counting letters over the whole string has no meaning; the catalogue must give 0.
    if (quarks.find('|') != std::string::npos) {
      EXPECT_EQ(p->GetStrangeness(), 0);
      continue;
    }
    const auto count = [&quarks](char q) {
      return static_cast<int>(std::count(quarks.begin(), quarks.end(), q));
    };
    // By convention the s quark has strangeness -1 and its antiquark +1: "sss" gives -3 and "uS"
    // gives +1.
    EXPECT_EQ(p->GetStrangeness(), count('S') - count('s'));
    if (type == "baryon") {
      // Length minus twice the antiquarks equals quarks minus antiquarks: "uud" gives 3 and "UUD"
      // gives 3 - 6 = -3. The baryon number is multiplied by 3 to stay in integers. Quarks and
      // diquarks are left out, as HoldsPdgValues expects 0 for them.
      const int net = static_cast<int>(quarks.size()) - 2 * (count('D') + count('U') + count('S'));
      EXPECT_EQ(3 * p->GetBaryonNumber(), net);
    }
  }
}

} // namespace
