// Projectile names and PDG codes (PDG Monte Carlo particle numbering scheme).
#include "options/ProjectileTable.hh"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace hxqgs {

namespace {

using Projectile = ProjectileTable::Projectile;

// FindByCode takes the first entry with a matching code, so "gamma" has to stand before "photon":
// both carry 22. The array size must equal the number of entries, since a spare element would have
// a null name, which Find cannot compare.
constexpr std::array<Projectile, 27> kProjectiles = {{
    {"p", 2212},          {"n", 2112},          {"pbar", -2212},      {"nbar", -2112},
    {"pi+", 211},         {"pi-", -211},        {"pi0", 111},         {"K+", 321},
    {"K-", -321},         {"K0", 311},          {"K0bar", -311},      {"lambda", 3122},
    {"lambdabar", -3122}, {"sigma+", 3222},     {"sigma0", 3212},     {"sigma-", 3112},
    {"sigmabar-", -3222}, {"sigmabar0", -3212}, {"sigmabar+", -3112}, {"xi0", 3322},
    {"xi-", 3312},        {"xibar0", -3322},    {"xibar+", -3312},    {"omega-", 3334},
    {"omegabar+", -3334}, {"gamma", 22},        {"photon", 22},
}};

// An alias gives a code rather than an entry, so that code must also occur in kProjectiles or the
// alias finds nothing. The anti_ spellings keep the particle's charge sign where the short names
// show the antiparticle's own: "anti_sigma+" and "sigmabar-" are both -3222.
struct Alias {
  const char* alias;
  int pdgCode;
};

// The particle catalogue's names and a few other spellings in common use.
constexpr std::array<Alias, 30> kAliases = {{
    {"proton", 2212},       {"neutron", 2112},       {"anti_proton", -2212},
    {"antiproton", -2212},  {"anti_neutron", -2112}, {"antineutron", -2112},
    {"p-", -2212},          {"kaon+", 321},          {"kaon-", -321},
    {"kaon0", 311},         {"anti_kaon0", -311},    {"k+", 321},
    {"k-", -321},           {"anti_lambda", -3122},  {"Lambda", 3122},
    {"anti_sigma+", -3222}, {"anti_sigma0", -3212},  {"anti_sigma-", -3112},
    {"anti_xi0", -3322},    {"anti_xi-", -3312},     {"anti_omega-", -3334},
    {"Sigma+", 3222},       {"Sigma0", 3212},        {"Sigma-", 3112},
    {"Xi0", 3322},          {"Xi-", 3312},           {"Omega-", 3334},
    {"pion+", 211},         {"pion-", -211},         {"pion0", 111},
}};

} // namespace

// The result points into the constant table: it stays valid for the whole run and is not to be
// freed.
const ProjectileTable::Projectile* ProjectileTable::FindByCode(int pdgCode) {
  for (const Projectile& p : kProjectiles) {
    if (p.pdgCode == pdgCode) {
      return &p;
    }
  }
  return nullptr;
}

// Tries short names, then aliases, then a number, and ends each in FindByCode, so that one code
// gives the same entry however it was spelled.
const ProjectileTable::Projectile* ProjectileTable::Find(const std::string& nameOrCode) {
  for (const Projectile& p : kProjectiles) {
    if (nameOrCode == p.name) {
      return FindByCode(p.pdgCode); // "photon" reports itself as "gamma"
    }
  }
  for (const Alias& a : kAliases) {
    if (nameOrCode == a.alias) {
      return FindByCode(a.pdgCode);
    }
  }
  // A PDG code: an optional sign and digits only.
  const char* text = nameOrCode.c_str();
  const char* digits = (*text == '-' || *text == '+') ? text + 1 : text;
  // Rejects an empty text, a lone sign and "12x", and also leading blanks, which strtol would
  // skip.
  if (*digits == '\0' || std::strspn(digits, "0123456789") != std::strlen(digits)) {
    return nullptr;
  }
  // strtol leaves errno alone on success, so an old value would look like an overflow.
  errno = 0;
  char* end = nullptr;
  const long code = std::strtol(text, &end, 10);
  // The bounds keep the cast to int exact.
  if (errno != 0 || code < -1000000000L || code > 1000000000L) {
    return nullptr;
  }
  return FindByCode(static_cast<int>(code));
}

std::string ProjectileTable::AcceptedNames() {
  std::string names;
  for (const Projectile& p : kProjectiles) {
    if (!names.empty()) {
      names += ' ';
    }
    names += p.name;
  }
  return names;
}

} // namespace hxqgs
