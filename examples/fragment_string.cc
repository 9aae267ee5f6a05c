// Fragments one string into hadrons with Lund string fragmentation: a u quark and a d antiquark
// of 20 GeV in their rest frame, seen from a frame in which the string moves along z, and
// prints its hadrons, their sum and what fragmentation counted.
#include "HxHadron.hh"
#include "HxScopedEngine.hh"
#include "HxStringEnds.hh"
#include "HxStringFragmentation.hh"

#include <CLHEP/Random/MTwistEngine.h>
#include <CLHEP/Units/SystemOfUnits.h>
#include <CLHEP/Vector/LorentzVector.h>

#include <iostream>
#include <vector>

int main() {
  using CLHEP::GeV;
  CLHEP::MTwistEngine engine(2013);
  const HxScopedEngine installed(engine); // fragmentation draws from CLHEP's static engine

  // The ends: massless, back to back along z in the rest frame, then boosted along z.
  HxStringEnds string;
  string.first = {2, CLHEP::HepLorentzVector(0., 0., 10. * GeV, 10. * GeV)};    // u
  string.second = {-1, CLHEP::HepLorentzVector(0., 0., -10. * GeV, 10. * GeV)}; // anti-d
  string.first.momentum.boostZ(0.6);
  string.second.momentum.boostZ(0.6);

  HxStringFragmentation fragmentation; // the Monash 2013 parameters (HxLundParameters)
  std::vector<HxHadron> hadrons;
  fragmentation.Fragment(string, hadrons);

  std::cout << "string " << string << "\n";
  CLHEP::HepLorentzVector sum;
  for (const HxHadron& h : hadrons) {
    std::cout << "  " << h << "\n";
    sum += h.momentum;
  }
  std::cout << hadrons.size() << " hadrons, sum p=(" << sum.px() / GeV << ", " << sum.py() / GeV
            << ", " << sum.pz() / GeV << "; " << sum.e() / GeV << ") GeV\n";
  const HxFragmentationStatistics& s = fragmentation.GetStatistics();
  std::cout << "restarts " << s.restarts << ", fallbacks " << s.fallbacks << ", worst |dp|/E "
            << s.worstImbalance << "\n";
  return hadrons.size() >= 2 && s.worstImbalance <= 1e-12 ? 0 : 1;
}
