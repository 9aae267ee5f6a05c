// One particle type of the catalogue.
#include "HxParticleDefinition.hh"

#include <CLHEP/Units/PhysicalConstants.h>

#include <limits>
#include <utility>

// Fills the property set a particle type keeps, either from the caller's values with fixed
// defaults for the rest or copied whole from a Properties.
HxParticleDefinition::HxParticleDefinition(std::string name, int pdgCode, double mass,
                                           double charge, double spin, int baryonNumber,
                                           std::string type)
    : p{std::move(name),
        pdgCode,
        mass,
        charge,
        spin,
        baryonNumber,
        std::move(type),
        0.,
        std::numeric_limits<double>::infinity(),
        0,
        {}} {}

HxParticleDefinition::HxParticleDefinition(const Properties& properties) : p(properties) {}

// Dividing the length cTau by the speed of light gives a time in CLHEP units.
double HxParticleDefinition::GetPDGLifeTime() const {
  return p.cTau / CLHEP::c_light;
}
