// The light-cone basis of a string in the lab frame.
#include "detail/HxStringFrame.hh"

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
  const double norm = 1. / std::sqrt(-Dot(out, out));
  for (int i = 0; i < 4; ++i) {
    out[i] *= norm;
  }
}

} // namespace

bool HxStringFrame::Set(const HepLorentzVector& p1, const HepLorentzVector& p2) {
  total = p1 + p2;
  const double a1[4] = {p1.px(), p1.py(), p1.pz(), p1.e()};
  const double a2[4] = {p2.px(), p2.py(), p2.pz(), p2.e()};
  const double t[4] = {total.px(), total.py(), total.pz(), total.e()};
  const double m2 = Dot(t, t);
  if (!Finite(a1) || !Finite(a2) || !(m2 > 0.) || !(t[3] > 0.) || !std::isfinite(m2)) {
    return false;
  }
  mass = std::sqrt(m2);
  const double m1s = Dot(a1, a1);
  const double m2s = Dot(a2, a2);
  const double d = m2 - m1s - m2s;
  const double lambda = d * d - 4. * m1s * m2s;
  if (!(lambda > 0.) || !std::isfinite(lambda)) {
    return false;
  }
  const double k = std::sqrt(lambda) / (2. * mass);
  const double e1 = (m2 + m1s - m2s) / (2. * mass);
  const double e2 = (m2 - m1s + m2s) / (2. * mass);
  const double a = (k + e2) / (2. * k);
  const double b = -m1s / (2. * k * (k + e1));
  double nPlus[4];
  double nMinus[4];
  const double invMass = 1. / mass;
  for (int i = 0; i < 4; ++i) {
    nPlus[i] = a * a1[i] + b * a2[i];
    nMinus[i] = (1. - a) * a1[i] + (1. - b) * a2[i];
    nPlusOverM[i] = nPlus[i] * invMass;
    nMinusOverM[i] = nMinus[i] * invMass;
  }
  const double invHalf = 2. / m2;
  UnitTransverse(nPlus, nMinus, invHalf, nullptr, eX);
  UnitTransverse(nPlus, nMinus, invHalf, eX, eY);
  return Finite(nPlusOverM) && Finite(nMinusOverM) && Finite(eX) && Finite(eY) && k > 0.;
}
