// The particle catalogue: one process-wide table of particle types, looked up by PDG code or
// name. Every lookup of one particle returns the same object.
//
// Names are lowercase: "proton", "neutron", "lambda", "sigma+", "sigma0", "sigma-", "xi0",
// "xi-", "omega-", "delta++" ... "delta-", "sigma(1385)+", "xi(1530)0", "pi+", "pi-", "pi0",
// "kaon+", "kaon-", "kaon0", "kaon0L", "kaon0S", "eta", "eta_prime", "rho0", "rho+", "rho-",
// "omega", "phi", "k_star+", "k_star-", "k_star0", "anti_k_star0", "gamma", "e-", "e+", "mu-",
// "mu+", "nu_e", "nu_mu", quarks "d_quark", "u_quark", "s_quark" and diquarks
// "<flavours><spin>_diquark": "dd1_diquark" (1103), "ud0_diquark" (2101), "ud1_diquark" (2103),
// "uu1_diquark" (2203), "sd0_diquark" (3101), "sd1_diquark" (3103), "su0_diquark" (3201),
// "su1_diquark" (3203), "ss1_diquark" (3303). An antiparticle is "anti_" + the particle's name
// ("anti_proton", "anti_sigma+", "anti_kaon0", "anti_ud0_diquark", "anti_nu_e"), except the charged
// mesons and leptons, which go by their own names ("pi-", "kaon-", "rho-", "e+", "mu+").
#ifndef HxParticleTable_hh
#define HxParticleTable_hh

#include <memory>
#include <string>

class HxParticleDefinition;

class HxParticleTable {
public:
  static HxParticleTable* GetParticleTable();

  // null when the code or name is unknown; O(1) for the codes of the built-in catalogue.
  const HxParticleDefinition* FindParticle(int pdgCode) const;
  const HxParticleDefinition* FindParticle(const std::string& name) const;
  int Entries() const;
  const HxParticleDefinition* GetParticle(int index) const; // 0 <= index < Entries()

  HxParticleTable(const HxParticleTable&) = delete;
  HxParticleTable& operator=(const HxParticleTable&) = delete;
  ~HxParticleTable();

private:
  HxParticleTable();
  struct Impl;
  std::unique_ptr<Impl> impl;
};

#endif
