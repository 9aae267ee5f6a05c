// Single-diffractive excitation: one hadron of the pair, chosen with equal odds, takes a
// Gaussian transverse momentum and a light-cone momentum from a 1/x fraction; the other is
// put back on its ground-state mass shell.
#include "HxSingleDiffractiveExcitation.hh"

#include "HxHadronicException.hh"
#include "HxParticleDefinition.hh"
#include "HxVSplitableHadron.hh"
#include "Hxcout.hh"

#include <CLHEP/Random/Random.h>
#include <CLHEP/Units/PhysicalConstants.h>
#include <CLHEP/Vector/LorentzRotation.h>
#include <CLHEP/Vector/LorentzVector.h>

#include <cmath>
#include <ostream>

HxSingleDiffractiveExcitation::HxSingleDiffractiveExcitation(double sigma, double massGap,
                                                             double xMinEnergy)
    : ptSquareFactor(-2. * sigma * sigma), excitationMassGap(massGap), xMinEnergy(xMinEnergy) {}

namespace {
// The unexcited side only has to stay near its ground-state shell, which the exchange itself
// enforces: it is accepted down to this fraction of its mass.
constexpr double kKeptMassFraction = 0.99;
// Upper bound of the momentum fractions.
constexpr double kMaximumFraction = 1.0;
} // namespace

// The pair as every attempt sees it; nothing here changes between attempts.
struct HxSingleDiffractiveExcitation::CmsPair {
  CLHEP::HepLorentzVector p1; // projectile, along +z
  CLHEP::HepLorentzVector p2; // target
  CLHEP::HepLorentzRotation toLab;
  bool keepProjectile = false; // true: the target is excited
  double lowest1Sq = 0.;       // masses squared must stay strictly above these
  double lowest2Sq = 0.;
  double m1Sq = 0.; // ground states
  double m2Sq = 0.;
  double maxQt2 = 0.;
  double xMin = 0.;
  double p1Plus = 0.;
  double p1Minus = 0.;
  double p2Plus = 0.;
  double p2Minus = 0.;
};

bool HxSingleDiffractiveExcitation::ExciteParticipants(HxVSplitableHadron* projectile,
                                                       HxVSplitableHadron* target) const {
  CmsPair pair;
  if (!EnterCentreOfMass(projectile, target, pair)) {
    return false;
  }
  return ExchangeUntilAccepted(
      [this, &pair](CLHEP::HepLorentzVector& p1New, CLHEP::HepLorentzVector& p2New) {
        return TryExchange(pair, p1New, p2New);
      },
      pair.toLab, projectile, target);
}

// Draws the side that stays unexcited (the first random number of the call, even when the
// pair then turns out to have no rest frame) and goes to the rest frame.
bool HxSingleDiffractiveExcitation::EnterCentreOfMass(const HxVSplitableHadron* projectile,
                                                      const HxVSplitableHadron* target,
                                                      CmsPair& pair) const {
  pair.p1 = projectile->Get4Momentum();
  pair.p2 = target->Get4Momentum();
  // Ground-state masses: the four-momenta's own masses play no part here.
  const double m1 = projectile->GetDefinition()->GetPDGMass();
  const double m2 = target->GetDefinition()->GetPDGMass();

  pair.lowest1Sq = (m1 + excitationMassGap) * (m1 + excitationMassGap);
  pair.lowest2Sq = (m2 + excitationMassGap) * (m2 + excitationMassGap);
  pair.keepProjectile = CLHEP::HepRandom::getTheEngine()->flat() > 0.5;
  if (pair.keepProjectile) {
    pair.lowest1Sq = (kKeptMassFraction * m1) * (kKeptMassFraction * m1);
  } else {
    pair.lowest2Sq = (kKeptMassFraction * m2) * (kKeptMassFraction * m2);
  }

  if (!ToCentreOfMass(pair.p1 + pair.p2, pair.p1, pair.p2, pair.toLab)) {
    return false;
  }
  pair.p1Plus = pair.p1.plus();
  pair.p1Minus = pair.p1.minus();
  pair.p2Plus = pair.p2.plus();
  pair.p2Minus = pair.p2.minus();
  pair.m1Sq = m1 * m1;
  pair.m2Sq = m2 * m2;
  pair.maxQt2 = pair.p2.pz() * pair.p2.pz();
  pair.xMin = xMinEnergy / (pair.p1.e() + pair.p2.e());
  return true;
}

// One attempt: a transverse momentum, then both momentum fractions, x1 before x2. Only the
// excited side's fraction is used, but both are drawn in every attempt so that the random
// sequence does not depend on the side. false when the result is rejected.
bool HxSingleDiffractiveExcitation::TryExchange(const CmsPair& pair, CLHEP::HepLorentzVector& p1New,
                                                CLHEP::HepLorentzVector& p2New) const {
  const CLHEP::Hep3Vector qt = GaussianPt(ptSquareFactor, pair.maxQt2);
  const double qt2 = qt.mag2();
  const double x1 = ChooseX(pair.xMin, kMaximumFraction);
  const double x2 = ChooseX(pair.xMin, kMaximumFraction);

  double deltaPlus;  // change of the projectile's plus component
  double deltaMinus; // change of the projectile's minus component
  if (pair.keepProjectile) {
    // The target takes qt^2 / (x2 P2-) of plus momentum; the projectile's minus component
    // follows from its shell with transverse mass squared m1^2 + qt^2.
    deltaPlus = -qt2 / x2 / pair.p2Minus;
    deltaMinus = (pair.m1Sq + qt2) / (pair.p1Plus + deltaPlus) - pair.p1Minus;
  } else {
    deltaMinus = qt2 / x1 / pair.p1Plus;
    deltaPlus = pair.p2Plus - (qt2 + pair.m2Sq) / (pair.p2Minus - deltaMinus);
  }
  const double dE = (deltaPlus + deltaMinus) * 0.5;
  const double dz = (deltaPlus - deltaMinus) * 0.5;
  const CLHEP::HepLorentzVector& p1 = pair.p1;
  const CLHEP::HepLorentzVector& p2 = pair.p2;
  p1New.set(p1.px() + qt.x(), p1.py() + qt.y(), p1.pz() + dz, p1.e() + dE);
  p2New.set(p2.px() - qt.x(), p2.py() - qt.y(), p2.pz() - dz, p2.e() - dE);

  // Both masses strictly above their lowest values, both energies positive, in this order.
  return !(pair.lowest2Sq >= p2New.mag2()) && !(pair.lowest1Sq >= p1New.mag2()) &&
         !(p2New.e() < 0.) && !(p1New.e() < 0.);
}

namespace {
// Below these acceptances the rejection samplers switch to inversion of the same density, so
// that up to 1099 attempts of one excitation cannot take millions of draws each. Only a pair
// within about 30 MeV/c of its threshold reaches the first, only a pair with sqrt(S) above
// about 25 TeV the second.
constexpr double kMinimumPtAcceptance = 1e-3;
constexpr double kMinimumXAcceptance = 1e-4;
} // namespace

CLHEP::Hep3Vector HxSingleDiffractiveExcitation::GaussianPt(double scale, double maxPt2) const {
  CLHEP::HepRandomEngine* engine = CLHEP::HepRandom::getTheEngine();
  // With scale = -2 sigma^2, ln(u) * scale is exponential in pt^2, i.e. each transverse
  // component Gaussian of width sigma; values above the cut are drawn again.
  double pt2;
  const double acceptance = -std::expm1(maxPt2 / scale);
  if (scale < 0. && acceptance < kMinimumPtAcceptance) {
    // A cut far below the width (a pair at its threshold) would keep the rejection loop
    // going for ever; the truncated exponential is then sampled by inversion, one draw.
    const double u = engine->flat();
    pt2 = acceptance > 0. ? scale * std::log1p(-u * acceptance) : 0.;
  } else {
    do {
      pt2 = std::log(engine->flat()) * scale;
    } while (pt2 > maxPt2);
  }
  const double pt = std::sqrt(pt2);
  const double phi = CLHEP::twopi * engine->flat();
  return CLHEP::Hep3Vector(pt * std::cos(phi), pt * std::sin(phi), 0.);
}

double HxSingleDiffractiveExcitation::ChooseX(double xMin, double xMax) const {
  const double range = xMax - xMin;
  if (xMin <= 0. || range <= 0.) {
    Hxcout << " Xmin, range : " << xMin << " , " << range << std::endl;
    throw HxHadronicException("src/HxSingleDiffractiveExcitation", 215,
                              "HxSingleDiffractiveExcitation::ChooseX : Invalid arguments ");
  }
  // Uniform x accepted with probability xMin / x: density 1/x.
  CLHEP::HepRandomEngine* engine = CLHEP::HepRandom::getTheEngine();
  if (std::isinf(range) || xMin * std::log(xMax / xMin) < kMinimumXAcceptance * range) {
    // At the highest energies the acceptance xMin ln(xMax/xMin) / range vanishes and the loop
    // would take too long: sample 1/x by inversion instead, one draw.
    return xMin * std::pow(xMax / xMin, engine->flat());
  }
  double x;
  do {
    x = xMin + engine->flat() * range;
  } while (engine->flat() > xMin / x);
  return x;
}
