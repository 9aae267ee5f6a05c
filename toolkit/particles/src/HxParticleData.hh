// The built-in particle data of the catalogue (private to the particles library).
#ifndef HxParticleData_hh
#define HxParticleData_hh

#include "HxParticleDefinition.hh"

#include <vector>

// Every entry of the catalogue, particles before their antiparticles.
const std::vector<HxParticleDefinition::Properties>& HxParticleData();

#endif
