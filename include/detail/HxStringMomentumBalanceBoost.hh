// One Lorentz boost applied to many four-vectors, as the balance's transverse step applies it to
// every parton: the bits of CLHEP's HepLorentzVector::boost, with the boost's own factors
// computed once instead of once per vector.
#ifndef HxStringMomentumBalanceBoost_hh
#define HxStringMomentumBalanceBoost_hh

#include <CLHEP/Vector/LorentzVector.h>
#include <CLHEP/Vector/ThreeVector.h>

#include <cmath>

class HxStringMomentumBalanceBoost {
public:
  // CLHEP's boost by b: gamma = 1 / sqrt(1 - b^2), g2 = (gamma - 1) / b^2 (0 for b = 0), and for
  // each vector bp = b.p, p += g2 bp b + gamma b t, t = gamma (t + bp), each product and sum
  // in CLHEP's order, so that the results are CLHEP's to the last bit (a build that fuses
  // multiplies and adds would break that; the balance's tests compare the two). A speed of 1 or
  // more is left to CLHEP itself, which reports an error above 1.
  explicit HxStringMomentumBalanceBoost(const CLHEP::Hep3Vector& b)
      : boost(b), bx(b.x()), by(b.y()), bz(b.z()), b2(bx * bx + by * by + bz * bz) {
    subluminal = b2 < 1.0; // false for NaN too
    if (subluminal) {
      gamma = 1.0 / std::sqrt(1.0 - b2);
      gamma2 = b2 > 0.0 ? (gamma - 1.0) / b2 : 0.0;
    }
  }

  void Apply(CLHEP::HepLorentzVector& p) const {
    if (!subluminal) {
      p.boost(boost);
      return;
    }
    const double x = p.x();
    const double y = p.y();
    const double z = p.z();
    const double t = p.t();
    const double bp = bx * x + by * y + bz * z;
    p.set(x + gamma2 * bp * bx + gamma * bx * t, y + gamma2 * bp * by + gamma * by * t,
          z + gamma2 * bp * bz + gamma * bz * t, gamma * (t + bp));
  }

private:
  CLHEP::Hep3Vector boost;
  double bx, by, bz, b2;
  bool subluminal = false;
  double gamma = 1.0;
  double gamma2 = 0.0;
};

#endif
