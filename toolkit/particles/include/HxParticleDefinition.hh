// One particle type of the catalogue: immutable PDG properties, compared by identity.
#ifndef HxParticleDefinition_hh
#define HxParticleDefinition_hh

#include <string>

class HxParticleDefinition {
public:
  // The properties of one catalogue entry, as the catalogue's data lists them.
  struct Properties {
    std::string name;
    int pdgCode;
    double mass;   // MeV
    double charge; // units of eplus
    double spin;   // units of hbar
    int baryonNumber;
    std::string type;
  };

  // mass in MeV, charge in units of e (eplus), spin in units of hbar.
  HxParticleDefinition(std::string name, int pdgCode, double mass, double charge, double spin,
                       int baryonNumber, std::string type);
  explicit HxParticleDefinition(const Properties& properties);
  HxParticleDefinition(const HxParticleDefinition&) = delete;
  HxParticleDefinition& operator=(const HxParticleDefinition&) = delete;
  // Virtual because the catalogue owns its named entries (HxProton, ...) through base pointers.
  virtual ~HxParticleDefinition() = default;

  const std::string& GetParticleName() const { return name; }
  int GetPDGEncoding() const { return pdgCode; }
  double GetPDGMass() const { return mass; }
  double GetPDGCharge() const { return charge; }
  double GetPDGSpin() const { return spin; }
  int GetBaryonNumber() const { return baryonNumber; }
  // "baryon", "meson", "quark", "diquark", "gauge", "lepton" or "nucleus"
  const std::string& GetParticleType() const { return type; }

private:
  std::string name;
  int pdgCode;
  double mass;
  double charge;
  double spin;
  int baryonNumber;
  std::string type;
};

#endif
