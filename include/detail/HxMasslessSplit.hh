// The two massless partons that share a hadron's four-momentum when the first carries a given
// transverse momentum and the second the rest: the light-cone components of both, without
// cancellation, for the diffractive split-up and the string of an excited hadron.
#ifndef HxMasslessSplit_hh
#define HxMasslessSplit_hh

#include <CLHEP/Vector/LorentzVector.h>

// With P+- = E +- pz of the hadron, m^2 = P+ P- (its transverse mass squared), s1 = |t1|^2 and
// s2 = |t2|^2, t2 = pT - t1, two massless partons exist when |t1| + |t2| <= m. Their light-cone
// fractions solve a quadratic whose discriminant is lambda / m^4, with the Kallen function
// lambda = (m^2 - (|t1| + |t2|)^2) (m^2 - (|t1| - |t2|)^2) (E. Byckling, K. Kajantie, Particle
// Kinematics, Wiley 1973, ch. IV). With N1 = m^2 + s1 - s2 + sqrt(lambda), N2 = m^2 + s2 - s1 +
// sqrt(lambda) and Q the hadron's leading component (P+ forward, P- backward), Q' the other:
//   first:  leading 2 s1 Q / N1,   other N1 / (2 Q);
//   second: leading N2 / (2 Q'),   other 2 s2 Q' / N2.
// Of the two solutions this is the one in which the first parton takes its smaller share of Q,
// the root the model takes for either direction. N1 and N2 are sums of terms that are not
// negative once the partons fit, and each parton's two components multiply to its s exactly
// but for rounding, so both are massless to a few ulps of E^2 however unequal the shares; the
// textbook root (L -+ sqrt(D)) / 2 of the same quadratic loses digits of the smaller share to
// cancellation, up to all of them.
class HxMasslessSplit {
public:
  struct Partons {
    CLHEP::HepLorentzVector first;
    CLHEP::HepLorentzVector second;
  };

  HxMasslessSplit(const CLHEP::HepLorentzVector& hadron, double t1x, double t1y);

  // Whether two massless partons can carry the two transverse momenta and the hadron:
  // |t1| + |t2| <= m. A NaN fits, so that it reaches the momenta.
  bool Fits() const { return !(room < 0.0); }

  // When the partons do not fit, the root counts as zero (lambda as 0) and the second parton
  // takes the rest of the hadron's four-momentum: the pair still sums to the hadron, the second
  // off its mass shell.
  Partons Share(bool forward) const;

private:
  double t1x;
  double t1y;
  double t2x;
  double t2y;
  double plus;  // P+
  double minus; // P-
  double s1;
  double s2;
  double room; // m - (|t1| + |t2|)
  double rootOfLambda;
};

#endif
