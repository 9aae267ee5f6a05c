// The frame of a string: its rest frame with the first end along +z, written as four vectors of
// the lab frame, so that a hadron's light-cone components there map to its lab four-momentum
// without boosts.
#ifndef HxStringFrame_hh
#define HxStringFrame_hh

#include <CLHEP/Vector/LorentzVector.h>

// With P = p1 + p2 and M^2 = P^2, the light-like nPlus and nMinus of the string's plane with
// nPlus + nMinus = P (nPlus along the first end's direction in the rest frame) are
//   nPlus = A p1 + B p2,  nMinus = (1 - A) p1 + (1 - B) p2,
//   A = (k + E2) / (2k),  B = -m1^2 / (2k (k + E1)),
// with E1, E2 the ends' rest-frame energies and k their momentum; massless ends give nPlus =
// p1, nMinus = p2. M^2 comes from the ends' masses and the difference of their directions (a
// string's mass carries its digits also at large boosts, where E^2 - p^2 of the sum does not);
// an end with |m^2| below 1e-12 E^2 is massless (the rounding of its components). Two space-like
// unit vectors orthogonal to both (Gram-Schmidt from the lab
// axes that keep most of their length) complete the basis: a hadron with light-cone components
// p+ = E + pz, p- = E - pz and transverse (px, py) in the string frame is
//   p = (p+ / M) nPlus + (p- / M) nMinus + px eX + py eY,
// its mass p+ p- - pT^2, and the components of the hadrons adding up to (M, M, 0, 0) add up to
// P exactly but for rounding.
class HxStringFrame {
public:
  // The ends' momentum in the rest frame below which they count as at rest with each other.
  static constexpr double kMinimalMomentum = 1e-3; // of the string's mass
  // |m^2| of an end below this times E^2 is rounding of its components: massless.
  static constexpr double kMasslessEnd = 1e-12;
  // |A| and |B| beyond this (an end far off its mass shell) leave too few digits in the sum.
  static constexpr double kLargestShare = 1e3;
  // A transverse axis's components beyond this (a string moving across its axis with E/M
  // above it) leave the energies of its slowest hadrons in the lab no digits (1e-16 (E/M)^3
  // of them lost).
  static constexpr double kLargestCrossBoost = 1e5;

  // False when P is not time-like, an end has no positive energy (in the lab or the rest frame),
  // the ends are at rest with respect to each other (no axis) or far off their mass shells
  // (|A| or |B| above kLargestShare). Non-finite input gives false.
  bool Set(const CLHEP::HepLorentzVector& p1, const CLHEP::HepLorentzVector& p2);
  // The largest component of the transverse axes: 1 for a string moving along its axis, its
  // E/M across it.
  double GetCrossBoost() const;

  // p1.p2 of two four-vectors of masses^2 m1s, m2s (positive energies), by their masses and the
  // difference of their directions: keeps its digits where E1 E2 - p1 p2 loses 1e-16 gamma^2.
  static double StableDot(const CLHEP::HepLorentzVector& p1, const CLHEP::HepLorentzVector& p2,
                          double m1s, double m2s);

  double GetMass() const { return mass; }
  const CLHEP::HepLorentzVector& GetMomentum() const { return total; }

  CLHEP::HepLorentzVector ToLab(double plus, double minus, double px, double py) const {
    double v[4];
    for (int i = 0; i < 4; ++i) {
      v[i] = plus * nPlusOverM[i] + minus * nMinusOverM[i] + px * eX[i] + py * eY[i];
    }
    return CLHEP::HepLorentzVector(v[0], v[1], v[2], v[3]);
  }

private:
  CLHEP::HepLorentzVector total;
  // (x, y, z, t) components.
  double nPlusOverM[4] = {}, nMinusOverM[4] = {}, eX[4] = {}, eY[4] = {};
  double mass = 0.;
};

#endif
