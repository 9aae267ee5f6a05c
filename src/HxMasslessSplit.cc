// Light-cone sharing of a hadron's four-momentum between two massless partons.
#include "detail/HxMasslessSplit.hh"

#include <cmath>

namespace {

// A massless four-momentum from its transverse components and light-cone components.
CLHEP::HepLorentzVector FromLightCone(double px, double py, double plus, double minus) {
  return CLHEP::HepLorentzVector(px, py, (plus - minus) / 2., (plus + minus) / 2.);
}

// 2 s q / n; zero when n is: then s is zero as well (a parton without transverse momentum
// and without a share), the one 0 / 0 of the fitting cases.
double SmallShare(double s, double q, double n) {
  return n == 0.0 ? 0.0 : 2. * s * q / n;
}

} // namespace

HxMasslessSplit::HxMasslessSplit(const CLHEP::HepLorentzVector& p, double t1x, double t1y)
    : t1x(t1x), t1y(t1y), t2x(p.px() - t1x), t2y(p.py() - t1y), plus(p.e() + p.pz()),
      minus(p.e() - p.pz()) {
  s1 = t1x * t1x + t1y * t1y;
  s2 = t2x * t2x + t2y * t2y;
  const double m = std::sqrt(plus * minus);
  const double a = std::sqrt(s1);
  const double b = std::sqrt(s2);
  room = m - (a + b);
  // Factor by factor, each not negative once the partons fit: no cancellation between the
  // terms of lambda near its zero, and no overflow before m^2 would.
  const double apart = std::fabs(a - b);
  rootOfLambda =
      Fits() ? std::sqrt(room * (m + a + b)) * std::sqrt((m - apart) * (m + apart)) : 0.0;
}

HxMasslessSplit::Partons HxMasslessSplit::Share(bool forward) const {
  const double m2 = plus * minus;
  const double n1 = m2 + s1 - s2 + rootOfLambda;
  if (!Fits()) {
    // The two roots taken as one: the first parton as a forward one would have it (the same
    // in either direction then), the second the light-cone rest.
    const double firstPlus = 2. * s1 * plus / n1;
    const double firstMinus = n1 / (2. * plus);
    return {FromLightCone(t1x, t1y, firstPlus, firstMinus),
            FromLightCone(t2x, t2y, plus - firstPlus, minus - firstMinus)};
  }
  const double n2 = m2 + s2 - s1 + rootOfLambda;
  const double lead = forward ? plus : minus;
  const double other = forward ? minus : plus;
  const double firstLead = SmallShare(s1, lead, n1);
  const double firstOther = n1 / (2. * lead);
  const double secondLead = n2 / (2. * other);
  const double secondOther = SmallShare(s2, other, n2);
  if (forward) {
    return {FromLightCone(t1x, t1y, firstLead, firstOther),
            FromLightCone(t2x, t2y, secondLead, secondOther)};
  }
  return {FromLightCone(t1x, t1y, firstOther, firstLead),
          FromLightCone(t2x, t2y, secondOther, secondLead)};
}
