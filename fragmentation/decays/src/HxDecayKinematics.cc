// Daughters' momenta at rest in their parent, for each treatment of the decay table.
#include "detail/HxDecayKinematics.hh"

#include "HxFastMath.hh"
#include "HxHadronicException.hh"

#include <CLHEP/Random/RandomEngine.h>
#include <CLHEP/Units/PhysicalConstants.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {
const char* const kSourceFile = "fragmentation/decays/src/HxDecayKinematics";

// eta -> pi+ pi- pi0 Dalitz-plot parameters, KLOE-2, JHEP 05 (2016) 019, Table 4.
constexpr double etaA = -1.095;
constexpr double etaB = 0.145;
constexpr double etaD = 0.081;
constexpr double etaF = 0.141;
constexpr double etaG = -0.044;
} // namespace

double HxDecayKinematics::Flat() {
  return engine.flat();
}

void HxDecayKinematics::Fail(const char* what) const {
  throw HxHadronicException(kSourceFile, __LINE__,
                            std::string("HxDecayKinematics: no accepted ") + what + " in " +
                                std::to_string(maxTries) + " tries");
}

double HxDecayKinematics::TwoBodyMomentum(double M, double a, double b) {
  const double s = (M - (a + b)) * (M + (a + b)) * (M - (a - b)) * (M + (a - b));
  return s > 0. ? std::sqrt(s) / (2. * M) : 0.;
}

CLHEP::Hep3Vector HxDecayKinematics::Direction() {
  double u[2];
  engine.flatArray(2, u); // cos(theta)'s, then phi's
  const double cosTheta = 2. * u[0] - 1.;
  double cosPhi = 0.;
  double sinPhi = 0.;
  CosSinTwoPi(u[1], cosPhi, sinPhi);
  const double sinTheta = std::sqrt(std::max(0., (1. - cosTheta) * (1. + cosTheta)));
  return {sinTheta * cosPhi, sinTheta * sinPhi, cosTheta};
}

CLHEP::Hep3Vector HxDecayKinematics::AtCosine(const CLHEP::Hep3Vector& axis, double cosTheta) {
  const CLHEP::Hep3Vector e1 = axis.orthogonal().unit();
  const CLHEP::Hep3Vector e2 = axis.cross(e1);
  double cosPhi = 0.;
  double sinPhi = 0.;
  CosSinTwoPi(Flat(), cosPhi, sinPhi);
  const double sinTheta = std::sqrt(std::max(0., (1. - cosTheta) * (1. + cosTheta)));
  return cosTheta * axis + sinTheta * (cosPhi * e1 + sinPhi * e2);
}

void HxDecayKinematics::Split(const CLHEP::Hep3Vector& n, double M, double a, double b,
                              CLHEP::HepLorentzVector& pa, CLHEP::HepLorentzVector& pb) {
  const double q = TwoBodyMomentum(M, a, b);
  // M^2 - b^2 as (M - b)(M + b): no digits lost where b nearly takes M (n -> p e nu).
  const double half = 0.5 / M;
  pa = {q * n, ((M - b) * (M + b) + a * a) * half};
  pb = {-q * n, ((M - a) * (M + a) + b * b) * half};
}

HxDecayKinematics::Boost::Boost(const CLHEP::HepLorentzVector& P, double M)
    : u(P.vect() * (1. / M)), gamma(std::sqrt(1. + u.mag2())), c(1. / (gamma + 1.)) {}

CLHEP::HepLorentzVector
HxDecayKinematics::Boost::operator()(const CLHEP::HepLorentzVector& p) const {
  // e' = gamma e + u.p, p' = p + u (e + u.p / (gamma + 1)).
  const double up = u.dot(p.vect());
  return {p.vect() + u * (p.e() + up * c), gamma * p.e() + up};
}

CLHEP::HepLorentzVector HxDecayKinematics::Boost::operator()(const CLHEP::HepLorentzVector& p,
                                                             double mass) const {
  CLHEP::HepLorentzVector q = (*this)(p);
  if (gamma * p.e() > recomputed * q.e()) {
    q.setE(std::sqrt(q.vect().mag2() + mass * mass));
  }
  return q;
}

void HxDecayKinematics::PhaseSpace(double M, const double* m, int n, Momenta& out) {
  if (n == 2) {
    Split(Direction(), M, m[0], m[1], out[0], out[1]);
    return;
  }
  ThreeBody(M, m, PairMass(M, m), out);
}

double HxDecayKinematics::PairMass(double M, const double* m) {
  // James's weight for three bodies: p*(M; m01, m2) p*(m01; m0, m1), each factor at most its
  // value where m01 takes the end of its range that favours it.
  const double low = m[0] + m[1];
  const double high = M - m[2];
  const double bound = TwoBodyMomentum(M, low, m[2]) * TwoBodyMomentum(high, m[0], m[1]);
  for (int t = 0; t < maxTries; ++t) {
    const double m01 = low + (high - low) * Flat();
    const double w = TwoBodyMomentum(M, m01, m[2]) * TwoBodyMomentum(m01, m[0], m[1]);
    if (Flat() * bound <= w) {
      return m01;
    }
  }
  Fail("three-body phase-space point");
}

void HxDecayKinematics::ThreeBody(double M, const double* m, double m01, Momenta& out) {
  CLHEP::HepLorentzVector pair;
  Split(Direction(), M, m[2], m01, out[2], pair);
  CLHEP::HepLorentzVector a, b;
  Split(Direction(), m01, m[0], m[1], a, b);
  const Boost toParent(pair, m01);
  out[0] = toParent(a, m[0]);
  out[1] = toParent(b, m[1]);
}

void HxDecayKinematics::KrollWada(double M, const double* m, int photon, double b, Momenta& out) {
  const int lepton = photon == 0 ? 1 : 0;
  const int other = 3 - photon - lepton;
  const double ml2 = m[lepton] * m[lepton];
  const double M2 = M * M;
  // q^2 log-uniform takes the 1/q^2; the rest is at most 1 for b M^2 < 1 (it falls with q^2).
  const double q2min = 4. * ml2;
  const double span = std::log(M2 / q2min);
  double q2 = 0.;
  for (int t = 0;; ++t) {
    if (t == maxTries) {
      Fail("Kroll-Wada pair mass");
    }
    q2 = q2min * hxfast::Exp(span * Flat());
    const double x = q2 / M2;
    const double f = 1. / (1. - b * q2);
    const double w = (1. - x) * (1. - x) * (1. - x) * (1. + 2. * ml2 / q2) *
                     std::sqrt(std::max(0., 1. - q2min / q2)) * f * f;
    if (Flat() <= w) {
      break;
    }
  }
  const double q = std::sqrt(q2);
  const CLHEP::Hep3Vector n = Direction();
  CLHEP::HepLorentzVector pair;
  Split(n, M, 0., q, out[static_cast<std::size_t>(photon)], pair);
  // The lepton's angle to the pair's line of flight, -n.
  const double kappa = q2min / q2;
  double cosTheta = 0.;
  for (int t = 0;; ++t) {
    if (t == maxTries) {
      Fail("Kroll-Wada lepton angle");
    }
    cosTheta = 2. * Flat() - 1.;
    if (2. * Flat() <= 1. + kappa + cosTheta * cosTheta * (1. - kappa)) {
      break;
    }
  }
  CLHEP::HepLorentzVector pl, po;
  Split(AtCosine(-n, cosTheta), q, m[lepton], m[other], pl, po);
  const Boost toParent(pair, q);
  out[static_cast<std::size_t>(lepton)] = toParent(pl, m[lepton]);
  out[static_cast<std::size_t>(other)] = toParent(po, m[other]);
}

HxDecayKinematics::DalitzPoint HxDecayKinematics::DrawDalitz(double M, const double* m) {
  DalitzPoint d;
  d.m01 = PairMass(M, m);
  d.c = 2. * Flat() - 1.;
  d.q = TwoBodyMomentum(M, d.m01, m[2]);
  const double k = TwoBodyMomentum(d.m01, m[0], m[1]);
  // The pair's energy and daughter 0's in the pair's frame (as Split makes them), then daughter
  // 0's in the parent's: gamma e0 + gamma beta k c, gamma = E01 / m01, gamma beta = q / m01.
  const double pairEnergy = ((M - m[2]) * (M + m[2]) + d.m01 * d.m01) / (2. * M);
  const double e0 = ((d.m01 - m[1]) * (d.m01 + m[1]) + m[0] * m[0]) / (2. * d.m01);
  d.energy[0] = (pairEnergy * e0 + d.q * k * d.c) / d.m01;
  d.energy[1] = pairEnergy - d.energy[0];
  d.energy[2] = M - pairEnergy;
  return d;
}

void HxDecayKinematics::Orient(double M, const double* m, const DalitzPoint& d, Momenta& out) {
  const CLHEP::Hep3Vector first = Direction();
  CLHEP::HepLorentzVector pair;
  Split(first, M, m[2], d.m01, out[2], pair);
  // Daughter 0 in the pair's frame: cosine c to the pair's flight, -first, and an azimuth.
  CLHEP::HepLorentzVector a, b;
  Split(AtCosine(-first, d.c), d.m01, m[0], m[1], a, b);
  const Boost toParent(pair, d.m01);
  out[0] = toParent(a, m[0]);
  out[1] = toParent(b, m[1]);
}

void HxDecayKinematics::VectorToThreePions(double M, const double* m, Momenta& out) {
  // |p+ x p-| is twice the area of the triangle of the three momenta, at most that of the
  // equilateral one of the same perimeter; the perimeter is at most 3 sqrt((M/3)^2 - m_min^2)
  // (p = sqrt(E^2 - m^2) is concave in E and the energies sum to M).
  // That bound counts the kinetic energy from the lightest mass alone: near the threshold (a
  // mass drawn from the line's foot) it exceeds the largest |p+|^2 |p-|^2 by orders of
  // magnitude, and |p+|^2 |p-|^2 is at most the product of the largest momenta each can have
  // (the other two at rest with each other): the smaller of the two bounds.
  const double mMin = std::min({m[0], m[1], m[2]});
  const double p2 = (M / 3.) * (M / 3.) - mMin * mMin;
  const double plus = TwoBodyMomentum(M, m[0], m[1] + m[2]);
  const double minus = TwoBodyMomentum(M, m[1], m[0] + m[2]);
  const double bound = std::min(0.75 * p2 * p2, plus * plus * minus * minus);
  for (int t = 0; t < maxTries; ++t) {
    const DalitzPoint d = DrawDalitz(M, m);
    // |p0 x p1|^2 = p0^2 p1^2 - (p0.p1)^2 with p0.p1 = (p2^2 - p0^2 - p1^2) / 2.
    const double p0 = (d.energy[0] - m[0]) * (d.energy[0] + m[0]);
    const double p1 = (d.energy[1] - m[1]) * (d.energy[1] + m[1]);
    const double dot = 0.5 * (d.q * d.q - p0 - p1);
    if (Flat() * bound <= p0 * p1 - dot * dot) {
      Orient(M, m, d, out);
      return;
    }
  }
  Fail("vector-meson three-pion configuration");
}

void HxDecayKinematics::EtaToThreePions(double M, const double* m, Momenta& out) {
  // |X|, |Y| <= 1 on the Dalitz plot: the sum of the terms' magnitudes bounds the density.
  const double bound =
      1. + std::abs(etaA) + std::abs(etaB) + std::abs(etaD) + std::abs(etaF) + std::abs(etaG);
  const double Q = M - m[0] - m[1] - m[2];
  for (int t = 0; t < maxTries; ++t) {
    const DalitzPoint d = DrawDalitz(M, m);
    const double tPlus = d.energy[0] - m[0];
    const double tMinus = d.energy[1] - m[1];
    const double tZero = d.energy[2] - m[2];
    const double X = std::sqrt(3.) * (tPlus - tMinus) / Q;
    const double Y = 3. * tZero / Q - 1.;
    const double w =
        1. + etaA * Y + etaB * Y * Y + etaD * X * X + etaF * Y * Y * Y + etaG * X * X * Y;
    if (Flat() * bound <= w) {
      Orient(M, m, d, out);
      return;
    }
  }
  Fail("eta three-pion configuration");
}
