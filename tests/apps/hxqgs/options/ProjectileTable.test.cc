// Projectile names, aliases and PDG codes.
#include "options/ProjectileTable.hh"

#include <gtest/gtest.h>

namespace hxqgs {

namespace {

TEST(ProjectileTable, NamesAliasesAndCodes) {
  // name is the short name the entry must carry, whichever spelling found it: "proton", "2212" and
  // "+2212" all lead to "p".
  const struct {
    const char* text;
    int pdg;
    const char* name;
  } cases[] = {
      {"p", 2212, "p"},           {"proton", 2212, "p"},
      {"2212", 2212, "p"},        {"+2212", 2212, "p"},
      {"pbar", -2212, "pbar"},    {"anti_proton", -2212, "pbar"},
      {"-2212", -2212, "pbar"},   {"n", 2112, "n"},
      {"nbar", -2112, "nbar"},    {"pi+", 211, "pi+"},
      {"pi-", -211, "pi-"},       {"-211", -211, "pi-"},
      {"pi0", 111, "pi0"},        {"K+", 321, "K+"},
      {"kaon-", -321, "K-"},      {"K0", 311, "K0"},
      {"K0bar", -311, "K0bar"},   {"lambda", 3122, "lambda"},
      {"sigma+", 3222, "sigma+"}, {"sigmabar-", -3222, "sigmabar-"},
      {"xi-", 3312, "xi-"},       {"omega-", 3334, "omega-"},
      {"gamma", 22, "gamma"},     {"photon", 22, "gamma"},
      {"22", 22, "gamma"},
  };
  for (const auto& c : cases) {
    const ProjectileTable::Projectile* p = ProjectileTable::Find(c.text);
    ASSERT_NE(p, nullptr) << c.text;
    EXPECT_EQ(p->pdgCode, c.pdg) << c.text;
    // Compares the characters; EXPECT_EQ on two char pointers would compare their addresses.
    EXPECT_STREQ(p->name, c.name) << c.text;
  }
}

TEST(ProjectileTable, RejectsWhatTheModelCannotSplit) {
  // Leptons, resonances, K0L, nuclei, malformed codes and near-misses of names.
  for (const char* bad : {"", "electron", "11", "e-", "2214", "130", "1000822080", "P", "pi",
                          "pi+ ", " 2212", "22.0", "-", "+", "2212x", "99999999999999999999"}) {
    EXPECT_EQ(ProjectileTable::Find(bad), nullptr) << "'" << bad << "'";
  }
}

TEST(ProjectileTable, AcceptedNamesListEveryShortName) {
  const std::string names = ProjectileTable::AcceptedNames();
  for (const char* n : {"p", "pbar", "pi-", "K0bar", "omegabar+", "gamma"}) {
    // Blanks around both the list and the name make this a whole-word search; a plain search for
    // "p" would already succeed inside "pbar".
    EXPECT_NE((" " + names + " ").find(std::string(" ") + n + " "), std::string::npos) << n;
    // Going from name to code and back must end at the same entry, compared by address.
    EXPECT_EQ(ProjectileTable::FindByCode(ProjectileTable::Find(n)->pdgCode),
              ProjectileTable::Find(n));
  }
}

} // namespace

} // namespace hxqgs
