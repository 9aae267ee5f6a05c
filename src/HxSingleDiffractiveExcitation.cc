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

bool HxSingleDiffractiveExcitation::ExciteParticipants(HxVSplitableHadron* projectile,
                                                       HxVSplitableHadron* target) const {
  CLHEP::HepLorentzVector p1 = projectile->Get4Momentum();
  CLHEP::HepLorentzVector p2 = target->Get4Momentum();
  // Ground-state masses: the four-momenta's own masses play no part here.
  const double m1 = projectile->GetDefinition()->GetPDGMass();
  const double m2 = target->GetDefinition()->GetPDGMass();

  double lowest1Sq = (m1 + excitationMassGap) * (m1 + excitationMassGap);
  double lowest2Sq = (m2 + excitationMassGap) * (m2 + excitationMassGap);
  // The kept side only has to stay near its shell, which the kinematics below enforce.
  const bool keepProjectile = CLHEP::HepRandom::getTheEngine()->flat() > 0.5;
  if (keepProjectile) {
    lowest1Sq = (0.99 * m1) * (0.99 * m1);
  } else {
    lowest2Sq = (0.99 * m2) * (0.99 * m2);
  }

  CLHEP::HepLorentzRotation toLab;
  if (!ToCentreOfMass(p1 + p2, p1, p2, toLab)) {
    return false;
  }

  const double p1Plus = p1.plus();
  const double p1Minus = p1.minus();
  const double p2Plus = p2.plus();
  const double p2Minus = p2.minus();
  const double m1Sq = m1 * m1;
  const double m2Sq = m2 * m2;
  // Neither changes between attempts.
  const double maxQt2 = p2.pz() * p2.pz();
  const double xMin = xMinEnergy / (p1.e() + p2.e());

  CLHEP::HepLorentzVector p1New;
  CLHEP::HepLorentzVector p2New;
  for (int attempt = 1;; ++attempt) {
    // Past 500 the counter is checked at each multiple of 100; the first beyond 1000 (1100)
    // ends the trial, so at most 1099 attempts are made.
    if (attempt > 500 && attempt % 100 == 0 && attempt > 1000) {
      return false;
    }
    const CLHEP::Hep3Vector qt = GaussianPt(ptSquareFactor, maxQt2);
    const double qt2 = qt.mag2();
    const double x1 = ChooseX(xMin, 1.0);
    const double x2 = ChooseX(xMin, 1.0);

    double deltaPlus;  // change of the projectile's plus component
    double deltaMinus; // change of the projectile's minus component
    if (keepProjectile) {
      // The target takes qt^2 / (x2 P2-) of plus momentum; the projectile's minus component
      // follows from its shell with transverse mass squared m1^2 + qt^2.
      deltaPlus = -qt2 / x2 / p2Minus;
      deltaMinus = (m1Sq + qt2) / (p1Plus + deltaPlus) - p1Minus;
    } else {
      deltaMinus = qt2 / x1 / p1Plus;
      deltaPlus = p2Plus - (qt2 + m2Sq) / (p2Minus - deltaMinus);
    }
    const double dE = (deltaPlus + deltaMinus) * 0.5;
    const double dz = (deltaPlus - deltaMinus) * 0.5;
    p1New.set(p1.px() + qt.x(), p1.py() + qt.y(), p1.pz() + dz, p1.e() + dE);
    p2New.set(p2.px() - qt.x(), p2.py() - qt.y(), p2.pz() - dz, p2.e() - dE);

    if (lowest2Sq >= p2New.mag2()) {
      continue;
    }
    if (lowest1Sq >= p1New.mag2()) {
      continue;
    }
    if (p2New.e() < 0.) {
      continue;
    }
    if (p1New.e() < 0.) {
      continue;
    }
    break;
  }

  p1New.transform(toLab);
  p2New.transform(toLab);
  target->Set4Momentum(p2New);
  projectile->Set4Momentum(p1New);
  return true;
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
