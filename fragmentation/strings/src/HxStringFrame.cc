// The light-cone basis of a string in the lab frame.
#include "detail/HxStringFrame.hh"

#include <algorithm>
#include <cmath>

namespace {

using CLHEP::HepLorentzVector;

bool Finite(const double* v) {
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]) && std::isfinite(v[3]);
}

// Minkowski product of (x, y, z, t) arrays, metric (-, -, -, +).
double Dot(const double* a, const double* b) {
  return a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2];
}

// The lab axis whose part transverse to nPlus, nMinus (n+ n- = 1 / invHalf) and the unit space-like
// e is longest, that part normalised into out: for an axis a, -(a_perp)^2 = 1 + 2 (a.n+)(a.n-) /
// half - (a.e)^2 with the metric's signs (a.n = -n_a for the spatial unit vector a).
void UnitTransverse(const double* nPlus, const double* nMinus, double invHalf, const double* e,
                    double* out) {
  int best = 0;
  double bestLength = -1.;
  for (int axis = 0; axis < 3; ++axis) {
    const double ae = e != nullptr ? e[axis] : 0.;
    const double length = 1. + 2. * nPlus[axis] * nMinus[axis] * invHalf - ae * ae;
    if (length > bestLength) {
      bestLength = length;
      best = axis;
    }
  }
  // v = the axis; v.n = -n[best].
  const double alongPlus = -nMinus[best] * invHalf;   // (v.n-) / (n+ n-)
  const double alongMinus = -nPlus[best] * invHalf;   // (v.n+) / (n+ n-)
  const double alongE = e != nullptr ? -e[best] : 0.; // v.e, and e.e = -1
  for (int i = 0; i < 4; ++i) {
    out[i] = (i == best ? 1. : 0.) - alongPlus * nPlus[i] - alongMinus * nMinus[i] +
             (e != nullptr ? alongE * e[i] : 0.);
  }
  // Once more on what rounding left along nPlus, nMinus and e: where the string moves fast
  // across its axis, the terms above are gamma times out's and cancel, leaving it off
  // orthogonal by 1e-16 gamma |n|, which a hadron's transverse momentum would carry into its
  // mass; the second pass leaves only the rounding of the products (Kahan's twice is enough).
  const double restPlus = Dot(out, nMinus) * invHalf;
  const double restMinus = Dot(out, nPlus) * invHalf;
  const double restE = e != nullptr ? -Dot(out, e) : 0.;
  for (int i = 0; i < 4; ++i) {
    out[i] -= restPlus * nPlus[i] + restMinus * nMinus[i] + (e != nullptr ? restE * e[i] : 0.);
  }
  // -(out.out) is bestLength, which keeps its digits where out's components are large (a
  // string boosted across its axis) and their Minkowski square would not.
  const double norm = 1. / std::sqrt(bestLength);
  for (int i = 0; i < 4; ++i) {
    out[i] *= norm;
  }
}

// Unit space-like axes orthogonal to nPlus, nMinus and each other. The second from the first
// keeps gamma^2 1e-16 of its length's digits where the string moves fast across its axis (eX's
// components of order gamma); there the normal of the ends' momenta, (0, p1 x p2), orthogonal
// to both ends to the rounding of its angle, comes first. Ends back to back in the lab (no
// normal) keep the order.
void TransverseAxes(const double* a1, const double* a2, double m1s, double m2s, const double* nPlus,
                    const double* nMinus, double invHalf, double* eX, double* eY) {
  UnitTransverse(nPlus, nMinus, invHalf, nullptr, eX);
  const double c[3] = {a1[1] * a2[2] - a1[2] * a2[1], a1[2] * a2[0] - a1[0] * a2[2],
                       a1[0] * a2[1] - a1[1] * a2[0]};
  const double c2 = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
  const double sine2 = c2 / ((a1[3] * a1[3] - m1s) * (a2[3] * a2[3] - m2s));
  const double largest = std::max({std::fabs(eX[0]), std::fabs(eX[1]), std::fabs(eX[2])});
  if (c2 > 0. && std::isfinite(sine2) && largest * largest * std::sqrt(sine2) > 1.) {
    const double norm = 1. / std::sqrt(c2);
    for (int i = 0; i < 3; ++i) {
      eY[i] = c[i] * norm;
    }
    eY[3] = 0.;
    UnitTransverse(nPlus, nMinus, invHalf, eY, eX);
  } else {
    UnitTransverse(nPlus, nMinus, invHalf, eX, eY);
  }
}

// p1.p2 = E1 E2 - |p1||p2| + |p1||p2| (1 - cos theta), the first from the masses and the second
// from the directions' difference: a string of mass M moving with E/M = gamma keeps its digits,
// which E1 E2 - p1 p2 loses as 1e-16 gamma^2.
double Stable(const double* a1, const double* a2, double m1s, double m2s) {
  const double p1 = std::sqrt(a1[0] * a1[0] + a1[1] * a1[1] + a1[2] * a1[2]);
  const double p2 = std::sqrt(a2[0] * a2[0] + a2[1] * a2[1] + a2[2] * a2[2]);
  // |p1||p2| (1 - cos theta) = |p1||p2| |u1 - u2|^2 / 2 = |p2 p1_vec - p1 p2_vec|^2 / (2 |p1||p2|).
  double angular = 0.;
  if (p1 > 0. && p2 > 0.) {
    double d2 = 0.;
    for (int i = 0; i < 3; ++i) {
      const double d = a1[i] * p2 - a2[i] * p1;
      d2 += d * d;
    }
    angular = 0.5 * d2 / (p1 * p2);
  }
  // E1 E2 - |p1||p2| from the masses where the ends are nearly light-like (the difference
  // cancels there); directly where they are not (the identity's terms may cancel instead).
  const bool nearlyLightLike =
      std::fabs(m1s) <= 1e-6 * a1[3] * a1[3] && std::fabs(m2s) <= 1e-6 * a2[3] * a2[3];
  const double radial =
      nearlyLightLike ? (m1s * p2 * p2 + m2s * p1 * p1 + m1s * m2s) / (a1[3] * a2[3] + p1 * p2)
                      : a1[3] * a2[3] - p1 * p2;
  return radial + angular;
}

} // namespace

double HxStringFrame::StableDot(const HepLorentzVector& p1, const HepLorentzVector& p2, double m1s,
                                double m2s) {
  const double a1[4] = {p1.px(), p1.py(), p1.pz(), p1.e()};
  const double a2[4] = {p2.px(), p2.py(), p2.pz(), p2.e()};
  return Stable(a1, a2, m1s, m2s);
}

bool HxStringFrame::Set(const HepLorentzVector& p1, const HepLorentzVector& p2) {
  total = p1 + p2;
  const double a1[4] = {p1.px(), p1.py(), p1.pz(), p1.e()};
  const double a2[4] = {p2.px(), p2.py(), p2.pz(), p2.e()};
  if (!Finite(a1) || !Finite(a2) || !(a1[3] > 0.) || !(a2[3] > 0.)) {
    return false;
  }
  // An end's mass below the rounding of its components is none: massless ends give nPlus =
  // p1, nMinus = p2 exactly.
  double m1s = Dot(a1, a1);
  double m2s = Dot(a2, a2);
  if (std::fabs(m1s) <= kMasslessEnd * a1[3] * a1[3]) {
    m1s = 0.;
  }
  if (std::fabs(m2s) <= kMasslessEnd * a2[3] * a2[3]) {
    m2s = 0.;
  }
  const double m2 = m1s + m2s + 2. * Stable(a1, a2, m1s, m2s);
  if (!(m2 > 0.) || !std::isfinite(m2)) {
    return false;
  }
  mass = std::sqrt(m2);
  const double d = m2 - m1s - m2s;
  const double lambda = d * d - 4. * m1s * m2s;
  if (!(lambda > 0.) || !std::isfinite(lambda)) {
    return false;
  }
  const double halfInvMass = 0.5 / mass;
  const double k = std::sqrt(lambda) * halfInvMass;
  // A and B grow as M / k: below k = M / 1000 their rounding would show in the sum of the
  // hadrons (error ~ 1e-16 M / k of P), and the ends define no axis worth the name.
  if (!(k >= kMinimalMomentum * mass)) {
    return false;
  }
  const double e1 = (m2 + m1s - m2s) * halfInvMass;
  const double e2 = (m2 - m1s + m2s) * halfInvMass;
  // 1 - a in its own closed form (k - e2 = -m2^2 / (k + e2)): taken as 1 - a it would keep
  // none of its digits where an end of tiny mass meets one of much larger energy.
  const double oneMinusA = m2s == 0. ? 0. : -m2s / (2. * k * (k + e2));
  const double a = 1. - oneMinusA;
  const double b = m1s == 0. ? 0. : -m1s / (2. * k * (k + e1));
  // Ends far off their mass shells (one without energy in the rest frame, or coefficients
  // whose rounding would show in the sum) make no string.
  if (!(e1 > 0. && e2 > 0.) || !(std::fabs(a) <= kLargestShare && std::fabs(b) <= kLargestShare)) {
    return false;
  }
  double nPlus[4];
  double nMinus[4];
  const double invMass = 2. * halfInvMass;
  for (int i = 0; i < 4; ++i) {
    nPlus[i] = a * a1[i] + b * a2[i];
    nMinus[i] = oneMinusA * a1[i] + (1. - b) * a2[i];
    nPlusOverM[i] = nPlus[i] * invMass;
    nMinusOverM[i] = nMinus[i] * invMass;
  }
  const double invHalf = 2. / m2;
  TransverseAxes(a1, a2, m1s, m2s, nPlus, nMinus, invHalf, eX, eY);
  return Finite(nPlusOverM) && Finite(nMinusOverM) && Finite(eX) && Finite(eY);
}

double HxStringFrame::GetCrossBoost() const {
  double largest = 0.;
  for (int i = 0; i < 4; ++i) {
    largest = std::max({largest, std::fabs(eX[i]), std::fabs(eY[i])});
  }
  return largest;
}
