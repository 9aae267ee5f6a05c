// Double-diffractive excitation: a transverse momentum and two light-cone momenta are
// exchanged between projectile and target in their centre-of-mass frame; and the string
// of one excited hadron from its next two partons.
#include "HxQGSDiffractiveExcitation.hh"

#include "HxExcitedString.hh"
#include "HxHadronicException.hh"
#include "HxParticleDefinition.hh"
#include "HxParton.hh"
#include "HxVSplitableHadron.hh"
#include "Hxcout.hh"

#include <CLHEP/Random/Random.h>
#include <CLHEP/Units/PhysicalConstants.h>
#include <CLHEP/Units/SystemOfUnits.h>
#include <CLHEP/Vector/LorentzRotation.h>
#include <CLHEP/Vector/LorentzVector.h>

#include <cmath>
#include <ostream>

namespace {

// Squared momentum of either body in the rest frame of two bodies of squared masses a and b
// and squared total energy s: the Kallen function lambda(s, a, b) / (4 s), kept in this
// expanded form because sampled results depend on its exact rounding.
inline double CmsMomentumSquared(double s, double a, double b) {
  return (s * s + a * a + b * b - 2. * s * a - 2. * s * b - 2. * a * b) * 0.25 / s;
}

// The last attempt counter allowed is 1099: past 500 the counter is checked at each multiple
// of 100, and the first such multiple beyond 1000 ends the trial.
inline bool GiveUp(int attempt) {
  return attempt > 500 && attempt % 100 == 0 && attempt > 1000;
}

} // namespace

bool HxQGSDiffractiveExcitation::ToCentreOfMass(const CLHEP::HepLorentzVector& pSum,
                                                CLHEP::HepLorentzVector& p1,
                                                CLHEP::HepLorentzVector& p2,
                                                CLHEP::HepLorentzRotation& toLab) {
  // A pair whose total four-momentum is not time-like has no rest frame: CLHEP would throw
  // its own exception for it. Nor has one of infinite energy, whose boost would be taken as
  // zero and its mass as infinite. A NaN passes, as it does in every other test of the
  // excitation.
  const double e = pSum.e();
  if (e == 0. || std::isinf(e) || pSum.vect().mag2() >= e * e) {
    return false;
  }
  const CLHEP::Hep3Vector beta = pSum.boostVector();
  if (beta.mag2() >= 1.) {
    return false;
  }
  CLHEP::HepLorentzRotation toCms;
  toCms.set(-beta.x(), -beta.y(), -beta.z());
  const CLHEP::HepLorentzVector pTmp = toCms * p1;
  if (pTmp.pz() <= 0.) {
    return false;
  }
  toCms.rotateZ(-pTmp.phi());
  toCms.rotateY(-pTmp.theta());
  toLab = toCms.inverse();
  p1.transform(toCms);
  p2.transform(toCms);
  return true;
}

bool HxQGSDiffractiveExcitation::ExciteParticipants(HxVSplitableHadron* projectile,
                                                    HxVSplitableHadron* target) const {
  const double MeV2 = CLHEP::MeV * CLHEP::MeV;
  // Excitation thresholds: (1000 MeV)^2 for a pion projectile, (1100 MeV)^2 otherwise.
  const double pionThreshold2 = 1.0e6 * MeV2;
  const double hadronThreshold2 = 1.21e6 * MeV2;
  const double minimumSqrtS = 2200. * CLHEP::MeV;
  const double averageQt2 = 300000. * MeV2;

  CLHEP::HepLorentzVector p1 = projectile->Get4Momentum();
  CLHEP::HepLorentzVector p2 = target->Get4Momentum();

  // A hadron below its particle's mass is first put on shell; an already excited one keeps
  // its present mass.
  bool putOnShell = false;
  const HxParticleDefinition* projectileType = projectile->GetDefinition();
  double m1 = p1.mag();
  if (projectileType->GetPDGMass() > m1) {
    m1 = projectileType->GetPDGMass();
    putOnShell = true;
  }
  const int projectileCode = projectileType->GetPDGEncoding();
  const double projectileThreshold2 =
      (projectileCode == 211 || projectileCode == -211 || projectileCode == 111) ? pionThreshold2
                                                                                 : hadronThreshold2;
  const double targetThreshold2 = hadronThreshold2;

  double m2 = p2.mag();
  if (target->GetDefinition()->GetPDGMass() > m2) {
    m2 = target->GetDefinition()->GetPDGMass();
    putOnShell = true;
  }
  const double m1Sq = m1 * m1;
  const double m2Sq = m2 * m2;

  const CLHEP::HepLorentzVector pSum = p1 + p2;
  CLHEP::HepLorentzRotation toLab;
  if (!ToCentreOfMass(pSum, p1, p2, toLab)) {
    return false;
  }

  const double s = pSum.mag2();
  const double sqrtS = std::sqrt(s);
  if (sqrtS < minimumSqrtS) {
    return false;
  }

  const double pStar2 = CmsMomentumSquared(s, m1Sq, m2Sq);
  if (pStar2 < 0.) {
    return false;
  }
  const double pStar = std::sqrt(pStar2);

  if (putOnShell) {
    if (p1.pz() > 0.) {
      p1.setPz(pStar);
      p2.setPz(-pStar);
    } else {
      p1.setPz(-pStar);
      p2.setPz(pStar);
    }
    p1.setE(std::sqrt(p1.px() * p1.px() + m1Sq + p1.py() * p1.py() + pStar2));
    p2.setE(std::sqrt(p2.px() * p2.px() + m2Sq + p2.py() * p2.py() + pStar2));
  }

  const double p1Plus = p1.plus();
  const double p1Minus = p1.minus();
  const double p2Plus = p2.plus();
  const double p2Minus = p2.minus();

  CLHEP::Hep3Vector qt;
  CLHEP::HepLorentzVector p1New;
  CLHEP::HepLorentzVector p2New;
  // deltaPlus: plus momentum the target gives the projectile; deltaMinus: minus momentum the
  // projectile takes from the target.
  const auto exchange = [&](double deltaPlus, double deltaMinus) {
    const double dE = (deltaPlus + deltaMinus) * 0.5;
    const double dz = (deltaPlus - deltaMinus) * 0.5;
    p1New.set(p1.px() + qt.x(), p1.py() + qt.y(), p1.pz() + dz, p1.e() + dE);
    p2New.set(p2.px() - qt.x(), p2.py() - qt.y(), p2.pz() - dz, p2.e() - dE);
  };

  for (int attempt = 1;; ++attempt) {
    if (GiveUp(attempt)) {
      return false;
    }
    qt = GaussianPt(averageQt2, pStar2);
    const double qt2 = qt.mag2();
    const double mt1Sq = m1Sq + qt2;
    const double mt2Sq = qt2 + m2Sq;
    const double mt1 = std::sqrt(mt1Sq);
    const double mt2 = std::sqrt(mt2Sq);

    double pPrime2 = CmsMomentumSquared(s, mt1Sq, mt2Sq);
    double pPrime = 0.;
    if (pPrime2 < 0.) {
      pPrime2 = 0.;
    } else {
      pPrime = std::sqrt(pPrime2);
    }

    const double q1Minus = ChooseP(std::sqrt(mt1Sq + pPrime2) - pPrime, sqrtS - mt2);
    const double q2Plus = ChooseP(std::sqrt(mt2Sq + pPrime2) - pPrime, sqrtS - mt1);

    exchange(p2Plus - q2Plus, q1Minus - p1Minus);

    const double p1NewMass2 = p1New.mag2();
    if (m1Sq > p1NewMass2) {
      continue;
    }
    const double p2NewMass2 = p2New.mag2();
    if (m2Sq > p2NewMass2) {
      continue;
    }
    if (p1NewMass2 < projectileThreshold2) {
      if (p2NewMass2 < targetThreshold2) {
        continue; // neither is excited
      }
      // Only the target is excited: the projectile goes back on its shell with transverse
      // mass mt1 and the plus momentum the target left it.
      const double projectilePlus = sqrtS - q2Plus;
      exchange(projectilePlus - p1Plus, mt1Sq / projectilePlus - p1Minus);
    } else if (p2NewMass2 < targetThreshold2) {
      // Only the projectile is excited: the target goes back on its shell.
      const double targetMinus = sqrtS - q1Minus;
      exchange(p2Plus - mt2Sq / targetMinus, p2Minus - targetMinus);
    }
    break;
  }

  p1New.transform(toLab);
  p2New.transform(toLab);
  target->Set4Momentum(p2New);
  projectile->Set4Momentum(p1New);
  return true;
}

HxExcitedString* HxQGSDiffractiveExcitation::String(HxVSplitableHadron* hadron,
                                                    bool isProjectile) const {
  hadron->SplitUp();
  HxParton* start = hadron->GetNextParton();
  if (start == nullptr) {
    Hxcout << " HxFTFModel::String() Error:No start parton found" << std::endl;
    return nullptr;
  }
  HxParton* end = hadron->GetNextParton();
  if (end == nullptr) {
    Hxcout << " HxFTFModel::String() Error:No end parton found" << std::endl;
    // The start parton has already left the hadron and nobody else holds it.
    delete start;
    return nullptr;
  }

  HxExcitedString* excited = isProjectile
                                 ? new HxExcitedString(end, start, HxExcitedString::PROJECTILE)
                                 : new HxExcitedString(start, end, HxExcitedString::TARGET);
  excited->SetPosition(hadron->GetPosition());

  // Share the hadron's four-momentum between two massless partons: the start parton takes a
  // tiny random transverse momentum, the end parton the rest.
  const CLHEP::HepLorentzVector& p = hadron->Get4Momentum();
  const double px = p.px();
  const double py = p.py();
  const double wPlus = p.e() + p.pz();
  const double wMinus = p.e() - p.pz();

  const double ptRoom = std::sqrt(wPlus * wMinus) - std::sqrt(px * px + py * py);
  const double maxPt2 = ptRoom * ptRoom;
  const CLHEP::Hep3Vector q = GaussianPt(0.25 * CLHEP::MeV * CLHEP::MeV, maxPt2);

  const double q1Sq = q.x() * q.x() + q.y() * q.y();
  const double endPx = px - q.x();
  const double endPy = py - q.y();
  const double q2Sq = endPx * endPx + endPy * endPy;

  // A is the end parton's minus component: a root of the condition that it be massless.
  const double b = (q2Sq - q1Sq) / wPlus + wMinus;
  const double d = b * b + (-4. * q2Sq * wMinus) / wPlus;
  const double r = d > 0. ? std::sqrt(d) : 0.;
  const double a = isProjectile ? (b - r) * 0.5 : (b + r) * 0.5;
  const double k = wMinus - a; // the start parton's minus component

  start->Set4Momentum(
      CLHEP::HepLorentzVector(q.x(), q.y(), (q1Sq / k - k) * 0.5, (q1Sq / k + k) * 0.5));
  end->Set4Momentum(CLHEP::HepLorentzVector(endPx, endPy, (wPlus - q1Sq / k - a) * 0.5,
                                            (wPlus - q1Sq / k + a) * 0.5));
  return excited;
}

CLHEP::Hep3Vector HxQGSDiffractiveExcitation::GaussianPt(double averagePt2, double maxPt2) const {
  CLHEP::HepRandomEngine* engine = CLHEP::HepRandom::getTheEngine();
  // Inversion of the exponential distribution of pt^2 truncated at maxPt2.
  const double pt = std::sqrt(
      -averagePt2 * std::log(1. + engine->flat() * (std::exp(-maxPt2 / averagePt2) - 1.)));
  const double phi = CLHEP::twopi * engine->flat();
  return CLHEP::Hep3Vector(pt * std::cos(phi), pt * std::sin(phi), 0.);
}

double HxQGSDiffractiveExcitation::ChooseP(double pMin, double pMax) const {
  if (pMin <= 0. || pMax - pMin <= 0.) {
    Hxcout << " Pmin, range : " << pMin << " , " << pMax - pMin << std::endl;
    throw HxHadronicException("src/HxQGSDiffractiveExcitation", 446,
                              "HxQGSDiffractiveExcitation::ChooseP : Invalid arguments ");
  }
  // Density 1/P: log P uniform between log pMin and log pMax.
  return pMin * std::pow(pMax / pMin, CLHEP::HepRandom::getTheEngine()->flat());
}
