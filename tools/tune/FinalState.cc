// Kinematics of the final-state particles.
#include "FinalState.hh"

#include <CLHEP/Units/SystemOfUnits.h>

#include <cmath>
#include <limits>

namespace hxtune {

namespace {

double PseudoRapidity(const CLHEP::HepLorentzVector& p) {
  const double pt = p.perp();
  // Avoids a division by zero for a particle along the axis. One with pz = 0 as well gets
  // +infinity.
  if (pt == 0.0) {
    return p.pz() >= 0.0 ? std::numeric_limits<double>::infinity()
                         : -std::numeric_limits<double>::infinity();
  }
  // Equal to -ln tan(theta/2); pz = pt gives about 0.88.
  return std::asinh(p.pz() / pt);
}

} // namespace

void FinalState::Fill(const std::vector<HxHadron>& hadrons) {
  // The object is refilled for each event, so the previous event's particles must go first.
  particles.clear();
  for (const HxHadron& h : hadrons) {
    if (!h.IsFinal()) {
      continue;
    }
    const CLHEP::HepLorentzVector& p = h.momentum;
    Particle q;
    q.pdg = h.GetPDGEncoding();
    q.charge = static_cast<int>(std::lround(h.GetCharge()));
    q.eta = PseudoRapidity(p);
    // The units cancel in the ratio: e = 5 and pz = 3 give 0.5 ln(8/2), about 0.69.
    q.rapidity = 0.5 * std::log((p.e() + p.pz()) / (p.e() - p.pz()));
    q.pt = p.perp() / CLHEP::GeV;
    q.energy = p.e() / CLHEP::GeV;
    particles.push_back(q);
  }
}

int FinalState::CountCharged(double etaMax) const {
  int n = 0;
  for (const Particle& q : particles) {
    // The condition adds 1 or 0.
    n += q.charge != 0 && std::fabs(q.eta) < etaMax;
  }
  return n;
}

bool FinalState::HasCharged(double etaLow, double etaHigh) const {
  for (const Particle& q : particles) {
    if (q.charge != 0 && q.eta > etaLow && q.eta < etaHigh) {
      return true;
    }
  }
  return false;
}

} // namespace hxtune
