// One particle type of the catalogue: immutable PDG properties, compared by identity.
#ifndef HxParticleDefinition_hh
#define HxParticleDefinition_hh

#include <limits>
#include <string>

class HxParticleDefinition {
public:
  // The properties of one catalogue entry, as the catalogue's data lists them. The last four
  // have defaults (a stable particle without strangeness or quarks), so that an entry made
  // from the first seven alone stays valid.
  struct Properties {
    std::string name;
    int pdgCode;
    double mass;   // MeV
    double charge; // units of eplus
    double spin;   // units of hbar
    int baryonNumber;
    std::string type;
    double width = 0.;                                     // MeV
    double cTau = std::numeric_limits<double>::infinity(); // mm; infinite when stable
    int strangeness = 0;
    std::string quarkContent; // see GetQuarkContent
  };

  // mass in MeV, charge in units of e (eplus), spin in units of hbar; stable, no strangeness,
  // no quark content.
  HxParticleDefinition(std::string name, int pdgCode, double mass, double charge, double spin,
                       int baryonNumber, std::string type);
  explicit HxParticleDefinition(const Properties& properties);
  HxParticleDefinition(const HxParticleDefinition&) = delete;
  HxParticleDefinition& operator=(const HxParticleDefinition&) = delete;
  // Virtual because the catalogue owns its named entries (HxProton, ...) through base pointers.
  virtual ~HxParticleDefinition() = default;

  const std::string& GetParticleName() const { return p.name; }
  int GetPDGEncoding() const { return p.pdgCode; }
  double GetPDGMass() const { return p.mass; }
  double GetPDGCharge() const { return p.charge; }
  double GetPDGSpin() const { return p.spin; }
  int GetBaryonNumber() const { return p.baryonNumber; }
  // "baryon", "meson", "quark", "diquark", "gauge", "lepton" or "nucleus"
  const std::string& GetParticleType() const { return p.type; }

  // Total width (MeV); 0 for a stable particle and for the K0 and anti-K0, which are no mass
  // eigenstates.
  double GetPDGWidth() const { return p.width; }
  // Mean decay length c tau (mm) and mean life tau (CLHEP time units, ns): infinite when the
  // particle does not decay (the proton, the electron, neutrinos, the photon, quarks, diquarks,
  // the K0 and anti-K0).
  double GetPDGCTau() const { return p.cTau; }
  double GetPDGLifeTime() const;
  // S = -(number of s quarks - number of anti-s quarks); 0 for K0S and K0L.
  int GetStrangeness() const { return p.strangeness; }
  // Valence quarks as flavour letters, lower case for a quark and upper case for an antiquark:
  // "uD" (pi+), "uud" (proton), "UUD" (antiproton), "d" (d quark), "ud" (ud diquark). A neutral
  // meson that mixes several quark-antiquark pairs lists them separated by '|': "uU|dD" (pi0,
  // rho0), "uU|dD|sS" (eta, eta', omega, phi), "dS|Ds" (K0S, K0L). Empty for leptons and the
  // photon.
  const std::string& GetQuarkContent() const { return p.quarkContent; }

private:
  Properties p;
};

#endif
