// One hadron of a fragmented string or a decay.
#include "HxHadron.hh"

#include "HxParticleDefinition.hh"

#include <CLHEP/Units/SystemOfUnits.h>

#include <ostream>

// A null definition gives 0 instead of a crash, so a default-constructed hadron can be queried.
int HxHadron::GetPDGEncoding() const {
  return definition != nullptr ? definition->GetPDGEncoding() : 0;
}

// Without a definition the charge is 0, the same as for a neutral hadron; only the code tells them
// apart.
double HxHadron::GetCharge() const {
  return definition != nullptr ? definition->GetPDGCharge() / CLHEP::eplus : 0.;
}

std::ostream& operator<<(std::ostream& os, const HxHadron& hadron) {
  if (hadron.definition != nullptr) {
    os << hadron.definition->GetParticleName() << " (" << hadron.definition->GetPDGEncoding()
       << ")";
  } else {
    os << "no particle";
  }
  // Printed even without a definition, in the precision the caller's stream has set.
  const CLHEP::HepLorentzVector& p = hadron.momentum;
  return os << " m=" << hadron.mass / CLHEP::MeV << " MeV p=(" << p.px() / CLHEP::MeV << ", "
            << p.py() / CLHEP::MeV << ", " << p.pz() / CLHEP::MeV << "; " << p.e() / CLHEP::MeV
            << ") MeV";
}
