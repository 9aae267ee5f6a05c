// The collision loop of the README: p + Pb at 100 GeV/c in the nucleon-nucleon centre-of-mass
// frame, every parton pair turned into a string. Prints the mean number of strings per event.
#include "HxDiffractiveStringBuilder.hh"
#include "HxExcitedString.hh"
#include "HxPartonPair.hh"
#include "HxProton.hh"
#include "HxQGSParticipants.hh"
#include "HxReactionProduct.hh"
#include "HxSoftStringBuilder.hh"

#include <CLHEP/Units/SystemOfUnits.h>
#include <CLHEP/Vector/LorentzVector.h>

#include <cmath>
#include <iostream>
#include <memory>

int main() {
  const double plab = 100. * CLHEP::GeV;
  const double mN = HxProton::Proton()->GetPDGMass();
  const double mp = HxProton::Proton()->GetPDGMass();
  const double beta = plab / (std::sqrt(plab * plab + mp * mp) + mN); // NN centre of mass

  CLHEP::HepLorentzVector beam(0., 0., plab, std::sqrt(plab * plab + mp * mp));
  beam.boostZ(-beta);
  HxReactionProduct proton(HxProton::Proton());
  proton.SetMomentum(beam.vect());

  HxQGSParticipants participants;
  HxSoftStringBuilder soft;
  HxDiffractiveStringBuilder diffractive;
  const int events = 1000;
  long strings = 0;
  for (int event = 0; event < events; ++event) {
    participants.Init(208, 82);                   // a fresh lead configuration
    participants.DoLorentzBoost({0., 0., -beta}); // nucleons into the NN frame
    participants.BuildInteractions(proton);
    // A taken pair deletes the partons no string took over; the builders hand them on.
    while (HxOwnedPartonPair pair = participants.TakeNextPartonPair()) {
      const std::unique_ptr<HxExcitedString> string = pair->GetCollisionType() == HxPartonPair::SOFT
                                                          ? soft.BuildString(pair)
                                                          : diffractive.BuildString(pair);
      ++strings; // ... hand the string to a fragmentation model
    }
  }
  std::cout << "p + Pb at 100 GeV/c: " << double(strings) / events << " strings per event\n";
  return 0;
}
