// The built-in particle data of the catalogue.
//
// Hadron and lepton masses, charges and spins: S. Navas et al. (Particle Data Group), "Review
// of Particle Physics", Phys. Rev. D 110 (2024) 030001, the summary tables (proton, neutron and
// electron masses as quoted there from CODATA 2018). Resonances whose charge states the review does
// not resolve, the Delta(1232), carry its Breit-Wigner estimate 1232 MeV.
//
// Quarks carry the review's current masses (MS-bar at 2 GeV for d, u, s; quark-mass review of
// the same edition). Diquarks are no physical states: their masses are the constituent-like
// values customary in string-fragmentation models (scalar ud 579 MeV, vector light diquarks
// 771 MeV, strange ones 804 / 910 MeV, ss 1093 MeV), a convention and no measurement.
// Baryon numbers are integers: quarks (1/3) and diquarks (2/3) carry 0 here.
#include "HxParticleData.hh"

#include <CLHEP/Units/SystemOfUnits.h>

namespace {

using CLHEP::eplus;
using CLHEP::MeV;

constexpr double third = 1. / 3.;

// Entries: name, code, mass, charge, spin, baryon number, type. Their order is the catalogue's
// (HxParticleTable::GetParticle).
using Data = std::vector<HxParticleDefinition::Properties>;

// The particle and, when it differs, its antiparticle (code negated, charge and baryon number
// negated, name with "anti_" in front unless the antiparticle's own name is given).
void AddPair(Data& data, const HxParticleDefinition::Properties& particle,
             const char* antiName = nullptr) {
  data.push_back(particle);
  HxParticleDefinition::Properties anti = particle;
  anti.pdgCode = -particle.pdgCode;
  anti.charge = -particle.charge;
  anti.baryonNumber = -particle.baryonNumber;
  anti.name = antiName != nullptr ? std::string(antiName) : "anti_" + particle.name;
  data.push_back(anti);
}

void AddBaryons(Data& d) {
  // Octet baryons
  AddPair(d, {"proton", 2212, 938.27208816 * MeV, +1. * eplus, 0.5, 1, "baryon"});
  AddPair(d, {"neutron", 2112, 939.56542052 * MeV, 0. * eplus, 0.5, 1, "baryon"});
  AddPair(d, {"lambda", 3122, 1115.683 * MeV, 0. * eplus, 0.5, 1, "baryon"});
  AddPair(d, {"sigma+", 3222, 1189.37 * MeV, +1. * eplus, 0.5, 1, "baryon"});
  AddPair(d, {"sigma0", 3212, 1192.642 * MeV, 0. * eplus, 0.5, 1, "baryon"});
  AddPair(d, {"sigma-", 3112, 1197.449 * MeV, -1. * eplus, 0.5, 1, "baryon"});
  AddPair(d, {"xi0", 3322, 1314.86 * MeV, 0. * eplus, 0.5, 1, "baryon"});
  AddPair(d, {"xi-", 3312, 1321.71 * MeV, -1. * eplus, 0.5, 1, "baryon"});
  // Decuplet baryons
  AddPair(d, {"delta++", 2224, 1232. * MeV, +2. * eplus, 1.5, 1, "baryon"});
  AddPair(d, {"delta+", 2214, 1232. * MeV, +1. * eplus, 1.5, 1, "baryon"});
  AddPair(d, {"delta0", 2114, 1232. * MeV, 0. * eplus, 1.5, 1, "baryon"});
  AddPair(d, {"delta-", 1114, 1232. * MeV, -1. * eplus, 1.5, 1, "baryon"});
  AddPair(d, {"sigma(1385)+", 3224, 1382.83 * MeV, +1. * eplus, 1.5, 1, "baryon"});
  AddPair(d, {"sigma(1385)0", 3214, 1383.7 * MeV, 0. * eplus, 1.5, 1, "baryon"});
  AddPair(d, {"sigma(1385)-", 3114, 1387.2 * MeV, -1. * eplus, 1.5, 1, "baryon"});
  AddPair(d, {"xi(1530)0", 3324, 1531.80 * MeV, 0. * eplus, 1.5, 1, "baryon"});
  AddPair(d, {"xi(1530)-", 3314, 1535.0 * MeV, -1. * eplus, 1.5, 1, "baryon"});
  AddPair(d, {"omega-", 3334, 1672.45 * MeV, -1. * eplus, 1.5, 1, "baryon"});
}

void AddMesons(Data& d) {
  // Pseudoscalar mesons
  AddPair(d, {"pi+", 211, 139.57039 * MeV, +1. * eplus, 0., 0, "meson"}, "pi-");
  d.push_back({"pi0", 111, 134.9768 * MeV, 0. * eplus, 0., 0, "meson"});
  AddPair(d, {"kaon+", 321, 493.677 * MeV, +1. * eplus, 0., 0, "meson"}, "kaon-");
  AddPair(d, {"kaon0", 311, 497.611 * MeV, 0. * eplus, 0., 0, "meson"});
  d.push_back({"kaon0L", 130, 497.611 * MeV, 0. * eplus, 0., 0, "meson"});
  d.push_back({"kaon0S", 310, 497.611 * MeV, 0. * eplus, 0., 0, "meson"});
  d.push_back({"eta", 221, 547.862 * MeV, 0. * eplus, 0., 0, "meson"});
  d.push_back({"eta_prime", 331, 957.78 * MeV, 0. * eplus, 0., 0, "meson"});
  // Vector mesons
  d.push_back({"rho0", 113, 775.26 * MeV, 0. * eplus, 1., 0, "meson"});
  AddPair(d, {"rho+", 213, 775.11 * MeV, +1. * eplus, 1., 0, "meson"}, "rho-");
  d.push_back({"omega", 223, 782.66 * MeV, 0. * eplus, 1., 0, "meson"});
  d.push_back({"phi", 333, 1019.461 * MeV, 0. * eplus, 1., 0, "meson"});
}

void AddGaugeBosonAndLeptons(Data& d) {
  d.push_back({"gamma", 22, 0. * MeV, 0. * eplus, 1., 0, "gauge"});
  AddPair(d, {"e-", 11, 0.51099895 * MeV, -1. * eplus, 0.5, 0, "lepton"}, "e+");
  AddPair(d, {"mu-", 13, 105.6583755 * MeV, -1. * eplus, 0.5, 0, "lepton"}, "mu+");
  AddPair(d, {"nu_e", 12, 0. * MeV, 0. * eplus, 0.5, 0, "lepton"});
  AddPair(d, {"nu_mu", 14, 0. * MeV, 0. * eplus, 0.5, 0, "lepton"});
}

// Current masses (see above).
void AddQuarks(Data& d) {
  AddPair(d, {"d_quark", 1, 4.67 * MeV, -third * eplus, 0.5, 0, "quark"});
  AddPair(d, {"u_quark", 2, 2.16 * MeV, +2. * third * eplus, 0.5, 0, "quark"});
  AddPair(d, {"s_quark", 3, 93.4 * MeV, -third * eplus, 0.5, 0, "quark"});
}

// Code = 1000 * larger flavour + 100 * smaller flavour + 2S + 1.
void AddDiquarks(Data& d) {
  AddPair(d, {"dd1_diquark", 1103, 771. * MeV, -2. * third * eplus, 1., 0, "diquark"});
  AddPair(d, {"ud0_diquark", 2101, 579. * MeV, +third * eplus, 0., 0, "diquark"});
  AddPair(d, {"ud1_diquark", 2103, 771. * MeV, +third * eplus, 1., 0, "diquark"});
  AddPair(d, {"uu1_diquark", 2203, 771. * MeV, +4. * third * eplus, 1., 0, "diquark"});
  AddPair(d, {"sd0_diquark", 3101, 804. * MeV, -2. * third * eplus, 0., 0, "diquark"});
  AddPair(d, {"sd1_diquark", 3103, 910. * MeV, -2. * third * eplus, 1., 0, "diquark"});
  AddPair(d, {"su0_diquark", 3201, 804. * MeV, +third * eplus, 0., 0, "diquark"});
  AddPair(d, {"su1_diquark", 3203, 910. * MeV, +third * eplus, 1., 0, "diquark"});
  AddPair(d, {"ss1_diquark", 3303, 1093. * MeV, -2. * third * eplus, 1., 0, "diquark"});
}

Data MakeData() {
  Data d;
  AddBaryons(d);
  AddMesons(d);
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
