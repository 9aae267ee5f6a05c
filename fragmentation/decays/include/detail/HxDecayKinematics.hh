// Momenta of a decay's daughters in the parent's rest frame, for each treatment of the decay
// table, and the boost that carries them to the parent's frame. Private to the decayer.
//
// Phase space: the method of sequential two-body splittings with the Raubold-Lynch weight
// (F. James, "Monte Carlo phase space", CERN 68-15 (1968)): intermediate masses from sorted
// uniforms, accepted with the product of the two-body momenta over its bound, which makes the
// daughters flat in Lorentz-invariant phase space; each splitting isotropic in its own rest
// frame. Matrix elements are weights of such configurations (or, for Kroll-Wada, of the pair
// mass), accepted against a bound.
#ifndef HxDecayKinematics_hh
#define HxDecayKinematics_hh

#include "HxDecayTable.hh"
#include "detail/HxUnitCircle.hh"

#include <CLHEP/Vector/LorentzVector.h>
#include <CLHEP/Vector/ThreeVector.h>

#include <array>

namespace CLHEP {
class HepRandomEngine;
}

class HxDecayKinematics {
public:
  using Momenta = std::array<CLHEP::HepLorentzVector, HxDecayTable::maxDaughters>;

  // A loop of trials gives up (HxHadronicException) after maxTries; with a correct bound the
  // chance to get there is below 1e-1000.
  static constexpr int maxTries = 100000;

  explicit HxDecayKinematics(CLHEP::HepRandomEngine& engine) : engine(engine) {}

  // Daughters of masses m[0..n) at rest in a parent of mass M >= their sum (MeV), flat in phase
  // space. Draws: two-body: cos(theta), phi; three-body: (r, accept) until accepted, then
  // cos(theta), phi of the first splitting and of the second.
  void PhaseSpace(double M, const double* m, int n, Momenta& out);

  // Pseudoscalar -> l- l+ gamma with the photon at position photon (0..2) and the leptons at the
  // others: the pair mass q and the lepton angle of N. M. Kroll, W. Wada, Phys. Rev. 98 (1955)
  // 1355 (as L. G. Landsberg, Phys. Rep. 128 (1985) 301, writes them),
  //   dGamma/dq^2 ~ (1/q^2) (1 - q^2/M^2)^3 (1 + 2 ml^2/q^2) sqrt(1 - 4 ml^2/q^2) |F(q^2)|^2,
  //   dN/dcos(theta) ~ 1 + cos^2(theta) + (4 ml^2/q^2) sin^2(theta),
  // theta between a lepton and the pair's line of flight in the pair's rest frame, and the
  // transition form factor F = 1 / (1 - q^2 b) (b = 1 / Lambda^2; 0: point-like).
  // Draws: (q^2, accept) until accepted, cos(theta), phi of the photon, (cos, accept) of the
  // lepton until accepted, its phi.
  void KrollWada(double M, const double* m, int photon, double b, Momenta& out);

  // Vector meson -> pi+ pi- pi0 (in that order): phase space accepted with |p+ x p-|^2, the
  // matrix element of a vector decaying into three pseudoscalars (M. Gell-Mann, D. Sharp,
  // W. G. Wagner, Phys. Rev. Lett. 8 (1962) 261). Both matrix elements depend on the energies
  // alone: the point's Dalitz variables are drawn and accepted first (DrawDalitz), its
  // orientation after (Orient). Draws: the pair mass (as for phase space), the cosine, the
  // accept, repeated until accepted; then cos(theta), phi of the first splitting and the
  // second's azimuth.
  void VectorToThreePions(double M, const double* m, Momenta& out);

  // eta -> pi+ pi- pi0 (in that order): phase space accepted with the Dalitz-plot density
  // 1 + a Y + b Y^2 + d X^2 + f Y^3 + g X^2 Y of KLOE-2 (A. Anastasi et al., JHEP 05 (2016)
  // 019, Table 4): X = sqrt(3) (T+ - T-) / Q, Y = 3 T0 / Q - 1. Draws as VectorToThreePions.
  void EtaToThreePions(double M, const double* m, Momenta& out);

  // cos(2 pi v) and sin(2 pi v) to rounding, for v in [0, 1].
  static void CosSinTwoPi(double v, double& c, double& s) { HxUnitCircle::CosSinTwoPi(v, c, s); }

  // The two-body momentum of masses a, b at rest in M; 0 at or below threshold.
  static double TwoBodyMomentum(double M, double a, double b);

  // From the rest frame of a system of mass M to the frame where it has four-momentum P, with
  // gamma beta = u = p / M and gamma = sqrt(1 + u^2): a Lorentz boost to rounding even where P
  // is a hair off its shell (a parent whose energy is a boost's, within 1e-13), which E / M
  // would amplify by gamma^2 in its daughters' shells. Daughters that sum to (M, 0) sum to p
  // exactly but for rounding at any gamma, and to E within P's hair.
  class Boost {
  public:
    // A daughter sent backwards from a fast system has a boosted energy that is the difference
    // of two large numbers, its rounding some 4.4e-16 gamma e against e' (and as much in |p'|):
    // where gamma e exceeds this times e', the mass's version takes the energy from the
    // momentum and the mass instead, so that the daughter stays on its shell to rounding
    // (elsewhere within some 1e-14, also through the two boosts of a three-body decay, whose
    // factors multiply), the sum the system's to rounding of its energy. 5 % of the massless
    // daughters of a fast parent are recomputed.
    static constexpr double recomputed = 10.;

    Boost(const CLHEP::HepLorentzVector& P, double M);
    CLHEP::HepLorentzVector operator()(const CLHEP::HepLorentzVector& p) const;
    CLHEP::HepLorentzVector operator()(const CLHEP::HepLorentzVector& p, double mass) const;

  private:
    CLHEP::Hep3Vector u; // P / M
    double gamma;        // E / M
    double c;            // M / (E + M) = 1 / (gamma + 1)
  };

private:
  double Flat();
  CLHEP::Hep3Vector Direction(); // isotropic: cos(theta) = 2 u - 1, phi = 2 pi v
  // The unit vector at cosTheta to the unit axis, its azimuth about it drawn (one number).
  CLHEP::Hep3Vector AtCosine(const CLHEP::Hep3Vector& axis, double cosTheta);
  // Masses a and b at rest in M split along direction n (a's), back to back: energies
  // ((M - b)(M + b) + a^2) / 2M and likewise, on their shells and adding up to M without a root.
  static void Split(const CLHEP::Hep3Vector& n, double M, double a, double b,
                    CLHEP::HepLorentzVector& pa, CLHEP::HepLorentzVector& pb);
  // Intermediate masses for n = 3 until the Raubold-Lynch weight accepts: the (0, 1) pair's.
  double PairMass(double M, const double* m);
  // A three-body point by its Dalitz variables: the pair mass m01, the cosine c of daughter
  // 0's direction in the pair's frame against the pair's flight (uniform: the second splitting
  // is isotropic), the pair's momentum q and the three energies in the parent's frame. Orient
  // gives it the first splitting's isotropic direction and the second's azimuth about the
  // pair's flight: the momenta ThreeBody makes for the same point.
  struct DalitzPoint {
    double m01, c, q;
    double energy[3];
  };
  DalitzPoint DrawDalitz(double M, const double* m);
  void Orient(double M, const double* m, const DalitzPoint& d, Momenta& out);
  void ThreeBody(double M, const double* m, double m01, Momenta& out);
  [[noreturn]] void Fail(const char* what) const;

  CLHEP::HepRandomEngine& engine;
};

#endif
