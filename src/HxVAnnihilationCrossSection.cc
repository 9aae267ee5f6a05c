// Base of the parametrised annihilation cross-section channels.
#include "HxVAnnihilationCrossSection.hh"

HxVAnnihilationCrossSection::~HxVAnnihilationCrossSection() = default;
