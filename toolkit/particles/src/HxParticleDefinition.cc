// One particle type of the catalogue.
#include "HxParticleDefinition.hh"

#include <utility>

// Stores the values unchanged, taking both strings by value so that they can be moved into the
// members.
HxParticleDefinition::HxParticleDefinition(std::string name, int pdgCode, double mass,
                                           double charge, double spin, int baryonNumber,
                                           std::string type)
    : name(std::move(name)), pdgCode(pdgCode), mass(mass), charge(charge), spin(spin),
      baryonNumber(baryonNumber), type(std::move(type)) {}

// Delegates to the constructor above, so the members are filled in one place.
HxParticleDefinition::HxParticleDefinition(const Properties& p)
    : HxParticleDefinition(p.name, p.pdgCode, p.mass, p.charge, p.spin, p.baryonNumber, p.type) {}
