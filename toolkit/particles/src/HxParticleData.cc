// The built-in particle data of the catalogue.
//
// Hadron and lepton masses, charges and spins: S. Navas et al. (Particle Data Group), "Review
// of Particle Physics", Phys. Rev. D 110 (2024) 030001, the summary tables (proton, neutron and
// electron masses as quoted there from CODATA 2018). Resonances whose charge states the review does
// not resolve, the Delta(1232), carry its Breit-Wigner estimate 1232 MeV. The K*(892), added
// later, carries the masses of the 2026 edition (below).
//
// Widths, mean decay lengths c tau, strangeness and quark content of the hadrons and leptons:
// Particle Data Group, Review of Particle Physics 2026, its machine-readable mass and width
// table, as data/reference/pdg-light-hadrons.csv lists it (c tau from the mean life for the
// long-lived particles, hbar c / width for the others).
//
// Quarks carry the review's current masses (MS-bar at 2 GeV for d, u, s; quark-mass review of
// the 2024 edition). Diquarks are no physical states: their masses are the constituent-like
// values customary in string-fragmentation models (scalar ud 579 MeV, vector light diquarks
// 771 MeV, strange ones 804 / 910 MeV, ss 1093 MeV), a convention and no measurement.
// Baryon numbers are integers: quarks (1/3) and diquarks (2/3) carry 0 here.
#include "HxParticleData.hh"

#include <CLHEP/Units/SystemOfUnits.h>

#include <cctype>
#include <limits>

namespace {

using CLHEP::eplus;
using CLHEP::MeV;
using CLHEP::mm;

constexpr double third = 1. / 3.;
constexpr double stable = std::numeric_limits<double>::infinity(); // c tau

// Entries: name, code, mass, charge, spin, baryon number, type, width, c tau, strangeness,
// quark content. Their order is the catalogue's (HxParticleTable::GetParticle).
using Data = std::vector<HxParticleDefinition::Properties>;

std::string Conjugate(std::string quarks) {
  for (char& c : quarks) {
    const auto u = static_cast<unsigned char>(c);
    c = static_cast<char>(std::islower(u) ? std::toupper(u) : std::tolower(u));
  }
  return quarks;
}

// The particle and, when it differs, its antiparticle (code, charge, baryon number and
// strangeness negated, quarks conjugated, name with "anti_" in front unless the
// antiparticle's own name is given).
void AddPair(Data& data, const HxParticleDefinition::Properties& particle,
             const char* antiName = nullptr) {
  data.push_back(particle);
  HxParticleDefinition::Properties anti = particle;
  anti.pdgCode = -particle.pdgCode;
  anti.charge = -particle.charge;
  anti.baryonNumber = -particle.baryonNumber;
  anti.strangeness = -particle.strangeness;
  anti.quarkContent = Conjugate(particle.quarkContent);
  anti.name = antiName != nullptr ? std::string(antiName) : "anti_" + particle.name;
  data.push_back(anti);
}

void AddOctetBaryons(Data& d) {
  AddPair(d, {"proton", 2212, 938.27208816 * MeV, +1. * eplus, 0.5, 1, "baryon", 0. * MeV, stable,
              0, "uud"});
  AddPair(d, {"neutron", 2112, 939.56542052 * MeV, 0. * eplus, 0.5, 1, "baryon", 7.494e-25 * MeV,
              2.63308e14 * mm, 0, "udd"});
  AddPair(d, {"lambda", 3122, 1115.683 * MeV, 0. * eplus, 0.5, 1, "baryon", 2.515e-12 * MeV,
              78.4557 * mm, -1, "uds"});
  AddPair(d, {"sigma+", 3222, 1189.37 * MeV, +1. * eplus, 0.5, 1, "baryon", 8.209e-12 * MeV,
              24.0374 * mm, -1, "uus"});
  AddPair(d, {"sigma0", 3212, 1192.642 * MeV, 0. * eplus, 0.5, 1, "baryon", 8.9e-3 * MeV,
              2.21846e-8 * mm, -1, "uds"});
  AddPair(d, {"sigma-", 3112, 1197.449 * MeV, -1. * eplus, 0.5, 1, "baryon", 4.45e-12 * MeV,
              44.3393 * mm, -1, "dds"});
  AddPair(d, {"xi0", 3322, 1314.86 * MeV, 0. * eplus, 0.5, 1, "baryon", 2.27e-12 * MeV,
              86.9398 * mm, -2, "uss"});
  AddPair(d, {"xi-", 3312, 1321.71 * MeV, -1. * eplus, 0.5, 1, "baryon", 4.02e-12 * MeV,
              49.136 * mm, -2, "dss"});
}

void AddDecupletBaryons(Data& d) {
  AddPair(d, {"delta++", 2224, 1232. * MeV, +2. * eplus, 1.5, 1, "baryon", 117. * MeV,
              1.68656e-12 * mm, 0, "uuu"});
  AddPair(d, {"delta+", 2214, 1232. * MeV, +1. * eplus, 1.5, 1, "baryon", 117. * MeV,
              1.68656e-12 * mm, 0, "uud"});
  AddPair(d, {"delta0", 2114, 1232. * MeV, 0. * eplus, 1.5, 1, "baryon", 117. * MeV,
              1.68656e-12 * mm, 0, "udd"});
  AddPair(d, {"delta-", 1114, 1232. * MeV, -1. * eplus, 1.5, 1, "baryon", 117. * MeV,
              1.68656e-12 * mm, 0, "ddd"});
  AddPair(d, {"sigma(1385)+", 3224, 1382.83 * MeV, +1. * eplus, 1.5, 1, "baryon", 36.2 * MeV,
              5.45102e-12 * mm, -1, "uus"});
  AddPair(d, {"sigma(1385)0", 3214, 1383.7 * MeV, 0. * eplus, 1.5, 1, "baryon", 44. * MeV,
              4.4847e-12 * mm, -1, "uds"});
  AddPair(d, {"sigma(1385)-", 3114, 1387.2 * MeV, -1. * eplus, 1.5, 1, "baryon", 39.4 * MeV,
              5.0083e-12 * mm, -1, "dds"});
  AddPair(d, {"xi(1530)0", 3324, 1531.80 * MeV, 0. * eplus, 1.5, 1, "baryon", 9.1 * MeV,
              2.16843e-11 * mm, -2, "uss"});
  AddPair(d, {"xi(1530)-", 3314, 1535.0 * MeV, -1. * eplus, 1.5, 1, "baryon", 9.9 * MeV,
              1.9932e-11 * mm, -2, "dss"});
  AddPair(d, {"omega-", 3334, 1672.45 * MeV, -1. * eplus, 1.5, 1, "baryon", 8.02e-12 * MeV,
              24.613 * mm, -3, "sss"});
}

void AddPseudoscalarMesons(Data& d) {
  AddPair(d,
          {"pi+", 211, 139.57039 * MeV, +1. * eplus, 0., 0, "meson", 2.5284e-14 * MeV, 7804.5 * mm,
           0, "uD"},
          "pi-");
  d.push_back({"pi0", 111, 134.9768 * MeV, 0. * eplus, 0., 0, "meson", 7.81e-6 * MeV,
               2.52725e-5 * mm, 0, "uU|dD"});
  AddPair(d,
          {"kaon+", 321, 493.677 * MeV, +1. * eplus, 0., 0, "meson", 5.317e-14 * MeV, 3711.43 * mm,
           +1, "uS"},
          "kaon-");
  AddPair(d, {"kaon0", 311, 497.611 * MeV, 0. * eplus, 0., 0, "meson", 0. * MeV, stable, +1, "dS"});
  d.push_back({"kaon0L", 130, 497.611 * MeV, 0. * eplus, 0., 0, "meson", 1.287e-14 * MeV,
               15337.4 * mm, 0, "dS|Ds"});
  d.push_back({"kaon0S", 310, 497.611 * MeV, 0. * eplus, 0., 0, "meson", 7.3508e-12 * MeV,
               26.8434 * mm, 0, "dS|Ds"});
  d.push_back({"eta", 221, 547.862 * MeV, 0. * eplus, 0., 0, "meson", 1.31e-3 * MeV,
               1.50631e-7 * mm, 0, "uU|dD|sS"});
  d.push_back({"eta_prime", 331, 957.78 * MeV, 0. * eplus, 0., 0, "meson", 0.188 * MeV,
               1.04961e-9 * mm, 0, "uU|dD|sS"});
}

void AddVectorMesons(Data& d) {
  d.push_back({"rho0", 113, 775.26 * MeV, 0. * eplus, 1., 0, "meson", 147.4 * MeV, 1.33872e-12 * mm,
               0, "uU|dD"});
  AddPair(d,
          {"rho+", 213, 775.11 * MeV, +1. * eplus, 1., 0, "meson", 149.1 * MeV, 1.32345e-12 * mm, 0,
           "uD"},
          "rho-");
  d.push_back({"omega", 223, 782.66 * MeV, 0. * eplus, 1., 0, "meson", 8.68 * MeV, 2.27335e-11 * mm,
               0, "uU|dD|sS"});
  d.push_back({"phi", 333, 1019.461 * MeV, 0. * eplus, 1., 0, "meson", 4.249 * MeV,
               4.64408e-11 * mm, 0, "uU|dD|sS"});
  // The K*(892): masses of the 2026 edition.
  AddPair(d,
          {"k_star+", 323, 891.88 * MeV, +1. * eplus, 1., 0, "meson", 48.5 * MeV, 4.0686e-12 * mm,
           +1, "uS"},
          "k_star-");
  AddPair(d, {"k_star0", 313, 895.56 * MeV, 0. * eplus, 1., 0, "meson", 47.1 * MeV,
              4.18953e-12 * mm, +1, "dS"});
}

void AddGaugeBosonAndLeptons(Data& d) {
  d.push_back({"gamma", 22, 0. * MeV, 0. * eplus, 1., 0, "gauge", 0. * MeV, stable, 0, ""});
  AddPair(d, {"e-", 11, 0.51099895 * MeV, -1. * eplus, 0.5, 0, "lepton", 0. * MeV, stable, 0, ""},
          "e+");
  AddPair(d,
          {"mu-", 13, 105.6583755 * MeV, -1. * eplus, 0.5, 0, "lepton", 2.9959836e-16 * MeV,
           658638. * mm, 0, ""},
          "mu+");
  AddPair(d, {"nu_e", 12, 0. * MeV, 0. * eplus, 0.5, 0, "lepton", 0. * MeV, stable, 0, ""});
  AddPair(d, {"nu_mu", 14, 0. * MeV, 0. * eplus, 0.5, 0, "lepton", 0. * MeV, stable, 0, ""});
}

// Current masses (see above).
void AddQuarks(Data& d) {
  AddPair(d, {"d_quark", 1, 4.67 * MeV, -third * eplus, 0.5, 0, "quark", 0., stable, 0, "d"});
  AddPair(d, {"u_quark", 2, 2.16 * MeV, +2. * third * eplus, 0.5, 0, "quark", 0., stable, 0, "u"});
  AddPair(d, {"s_quark", 3, 93.4 * MeV, -third * eplus, 0.5, 0, "quark", 0., stable, -1, "s"});
}

// Code = 1000 * larger flavour + 100 * smaller flavour + 2S + 1; the quarks in that order.
void AddDiquarks(Data& d) {
  const auto diquark = [&d](const char* name, int code, double mass, double charge, double spin,
                            int strangeness, const char* quarks) {
    AddPair(d, {name, code, mass, charge, spin, 0, "diquark", 0., stable, strangeness, quarks});
  };
  diquark("dd1_diquark", 1103, 771. * MeV, -2. * third * eplus, 1., 0, "dd");
  diquark("ud0_diquark", 2101, 579. * MeV, +third * eplus, 0., 0, "ud");
  diquark("ud1_diquark", 2103, 771. * MeV, +third * eplus, 1., 0, "ud");
  diquark("uu1_diquark", 2203, 771. * MeV, +4. * third * eplus, 1., 0, "uu");
  diquark("sd0_diquark", 3101, 804. * MeV, -2. * third * eplus, 0., -1, "sd");
  diquark("sd1_diquark", 3103, 910. * MeV, -2. * third * eplus, 1., -1, "sd");
  diquark("su0_diquark", 3201, 804. * MeV, +third * eplus, 0., -1, "su");
  diquark("su1_diquark", 3203, 910. * MeV, +third * eplus, 1., -1, "su");
  diquark("ss1_diquark", 3303, 1093. * MeV, -2. * third * eplus, 1., -2, "ss");
}

Data MakeData() {
  Data d;
  AddOctetBaryons(d);
  AddDecupletBaryons(d);
  AddPseudoscalarMesons(d);
  AddVectorMesons(d);
  AddGaugeBosonAndLeptons(d);
  AddQuarks(d);
  AddDiquarks(d);
  return d;
}

} // namespace

const std::vector<HxParticleDefinition::Properties>& HxParticleData() {
  static const std::vector<HxParticleDefinition::Properties> data = MakeData();
  return data;
}
