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
#include "detail/HxMasslessSplit.hh"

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

// Excitation thresholds of the mass squared: (1000 MeV)^2 for a pion projectile, (1100 MeV)^2
// for any other projectile and for every target.
const double kPionThreshold2 = 1.0e6 * CLHEP::MeV * CLHEP::MeV;
const double kHadronThreshold2 = 1.21e6 * CLHEP::MeV * CLHEP::MeV;
// Below this pair energy there is no room for two hadrons at their thresholds.
const double kMinimumSqrtS = 2200. * CLHEP::MeV;
// Mean squared transverse momentum exchanged, 0.3 GeV^2.
const double kAverageQt2 = 300000. * CLHEP::MeV * CLHEP::MeV;

double ExcitationThreshold2(int projectileCode) {
  const bool pion = projectileCode == 211 || projectileCode == -211 || projectileCode == 111;
  return pion ? kPionThreshold2 : kHadronThreshold2;
}

// A hadron below its particle's mass is raised to it (and marks the pair for putting on shell);
// an already excited one keeps its present mass, so that excitation never lowers it.
double AtLeastParticleMass(double mass, double particleMass, bool& putOnShell) {
  if (particleMass > mass) {
    putOnShell = true;
    return particleMass;
  }
  return mass;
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

// The pair as every attempt sees it; nothing here changes between attempts.
struct HxQGSDiffractiveExcitation::CmsPair {
  CLHEP::HepLorentzVector p1; // projectile, along +z
  CLHEP::HepLorentzVector p2; // target
  CLHEP::HepLorentzRotation toLab;
  double m1Sq = 0.;
  double m2Sq = 0.;
  double projectileThreshold2 = 0.;
  double s = 0.;
  double sqrtS = 0.;
  double pStar2 = 0.; // squared momentum of either hadron before the exchange
  double p1Plus = 0.;
  double p1Minus = 0.;
  double p2Plus = 0.;
  double p2Minus = 0.;
};

bool HxQGSDiffractiveExcitation::ExciteParticipants(HxVSplitableHadron* projectile,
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

bool HxQGSDiffractiveExcitation::ExchangeUntilAccepted(const Attempt& attempt,
                                                       const CLHEP::HepLorentzRotation& toLab,
                                                       HxVSplitableHadron* projectile,
                                                       HxVSplitableHadron* target) {
  CLHEP::HepLorentzVector p1New;
  CLHEP::HepLorentzVector p2New;
  for (int n = 1;; ++n) {
    if (GiveUp(n)) {
      return false;
    }
    if (attempt(p1New, p2New)) {
      break;
    }
  }
  p1New.transform(toLab);
  p2New.transform(toLab);
  target->Set4Momentum(p2New);
  projectile->Set4Momentum(p1New);
  return true;
}

bool HxQGSDiffractiveExcitation::EnterCentreOfMass(const HxVSplitableHadron* projectile,
                                                   const HxVSplitableHadron* target,
                                                   CmsPair& pair) {
  pair.p1 = projectile->Get4Momentum();
  pair.p2 = target->Get4Momentum();
  bool putOnShell = false;
  const HxParticleDefinition* projectileType = projectile->GetDefinition();
  const double m1 = AtLeastParticleMass(pair.p1.mag(), projectileType->GetPDGMass(), putOnShell);
  pair.projectileThreshold2 = ExcitationThreshold2(projectileType->GetPDGEncoding());
  const double m2 =
      AtLeastParticleMass(pair.p2.mag(), target->GetDefinition()->GetPDGMass(), putOnShell);
  pair.m1Sq = m1 * m1;
  pair.m2Sq = m2 * m2;

  const CLHEP::HepLorentzVector pSum = pair.p1 + pair.p2;
  if (!ToCentreOfMass(pSum, pair.p1, pair.p2, pair.toLab)) {
    return false;
  }
  pair.s = pSum.mag2();
  pair.sqrtS = std::sqrt(pair.s);
  if (pair.sqrtS < kMinimumSqrtS) {
    return false;
  }
  pair.pStar2 = CmsMomentumSquared(pair.s, pair.m1Sq, pair.m2Sq);
  if (pair.pStar2 < 0.) {
    return false;
  }
  if (putOnShell) {
    PutOnShell(pair);
  }
  pair.p1Plus = pair.p1.plus();
  pair.p1Minus = pair.p1.minus();
  pair.p2Plus = pair.p2.plus();
  pair.p2Minus = pair.p2.minus();
  return true;
}

// Back-to-back along z with the rest-frame momentum of the two masses, transverse momenta kept.
void HxQGSDiffractiveExcitation::PutOnShell(CmsPair& pair) {
  const double pStar = std::sqrt(pair.pStar2);
  CLHEP::HepLorentzVector& p1 = pair.p1;
  CLHEP::HepLorentzVector& p2 = pair.p2;
  if (p1.pz() > 0.) {
    p1.setPz(pStar);
    p2.setPz(-pStar);
  } else {
    p1.setPz(-pStar);
    p2.setPz(pStar);
  }
  p1.setE(std::sqrt(p1.px() * p1.px() + pair.m1Sq + p1.py() * p1.py() + pair.pStar2));
  p2.setE(std::sqrt(p2.px() * p2.px() + pair.m2Sq + p2.py() * p2.py() + pair.pStar2));
}

// deltaPlus: plus momentum the target gives the projectile; deltaMinus: minus momentum the
// projectile takes from the target; qt goes to the projectile, -qt to the target.
void HxQGSDiffractiveExcitation::Exchange(const CmsPair& pair, const CLHEP::Hep3Vector& qt,
                                          double deltaPlus, double deltaMinus,
                                          CLHEP::HepLorentzVector& p1New,
                                          CLHEP::HepLorentzVector& p2New) {
  const double dE = (deltaPlus + deltaMinus) * 0.5;
  const double dz = (deltaPlus - deltaMinus) * 0.5;
  const CLHEP::HepLorentzVector& p1 = pair.p1;
  const CLHEP::HepLorentzVector& p2 = pair.p2;
  p1New.set(p1.px() + qt.x(), p1.py() + qt.y(), p1.pz() + dz, p1.e() + dE);
  p2New.set(p2.px() - qt.x(), p2.py() - qt.y(), p2.pz() - dz, p2.e() - dE);
}

// The projectile's new minus and the target's new plus component after an exchange that gives
// the hadrons squared transverse masses mt1Sq and mt2Sq: each with density 1/P, from its
// hadron's least light-cone momentum at the rest-frame momentum of the two transverse masses
// up to what the other's transverse mass leaves. Two draws, q1Minus's first.
HxQGSDiffractiveExcitation::LightCone
HxQGSDiffractiveExcitation::ChooseLightCone(const CmsPair& pair, double mt1Sq, double mt2Sq) const {
  const double mt1 = std::sqrt(mt1Sq);
  const double mt2 = std::sqrt(mt2Sq);
  double pPrime2 = CmsMomentumSquared(pair.s, mt1Sq, mt2Sq);
  double pPrime = 0.;
  if (pPrime2 < 0.) {
    pPrime2 = 0.;
  } else {
    pPrime = std::sqrt(pPrime2);
  }
  LightCone chosen;
  chosen.q1Minus = ChooseP(std::sqrt(mt1Sq + pPrime2) - pPrime, pair.sqrtS - mt2);
  chosen.q2Plus = ChooseP(std::sqrt(mt2Sq + pPrime2) - pPrime, pair.sqrtS - mt1);
  return chosen;
}

// One attempt: four draws, a transverse momentum and then the two light-cone components of
// ChooseLightCone. false when the result is not an excitation.
bool HxQGSDiffractiveExcitation::TryExchange(const CmsPair& pair, CLHEP::HepLorentzVector& p1New,
                                             CLHEP::HepLorentzVector& p2New) const {
  const CLHEP::Hep3Vector qt = GaussianPt(kAverageQt2, pair.pStar2);
  const double qt2 = qt.mag2();
  const double mt1Sq = pair.m1Sq + qt2;
  const double mt2Sq = qt2 + pair.m2Sq;
  const LightCone chosen = ChooseLightCone(pair, mt1Sq, mt2Sq);
  Exchange(pair, qt, pair.p2Plus - chosen.q2Plus, chosen.q1Minus - pair.p1Minus, p1New, p2New);

  const double p1NewMass2 = p1New.mag2();
  if (pair.m1Sq > p1NewMass2) {
    return false;
  }
  const double p2NewMass2 = p2New.mag2();
  if (pair.m2Sq > p2NewMass2) {
    return false;
  }
  const bool targetExcited = !(p2NewMass2 < kHadronThreshold2);
  if (p1NewMass2 < pair.projectileThreshold2) {
    if (!targetExcited) {
      return false; // neither is excited
    }
    // Only the target is excited: the projectile goes back on its shell with transverse
    // mass mt1 and the plus momentum the target left it.
    const double projectilePlus = pair.sqrtS - chosen.q2Plus;
    Exchange(pair, qt, projectilePlus - pair.p1Plus, mt1Sq / projectilePlus - pair.p1Minus, p1New,
             p2New);
  } else if (!targetExcited) {
    // Only the projectile is excited: the target goes back on its shell.
    const double targetMinus = pair.sqrtS - chosen.q1Minus;
    Exchange(pair, qt, pair.p2Plus - mt2Sq / targetMinus, pair.p2Minus - targetMinus, p1New, p2New);
  }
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
  ShareMomentum(hadron->Get4Momentum(), isProjectile, *start, *end);
  return excited;
}

// The start parton takes a tiny random transverse momentum, the end parton the rest; both end
// massless.
void HxQGSDiffractiveExcitation::ShareMomentum(const CLHEP::HepLorentzVector& p, bool isProjectile,
                                               HxParton& start, HxParton& end) const {
  const double px = p.px();
  const double py = p.py();
  const double ptRoom =
      std::sqrt((p.e() + p.pz()) * (p.e() - p.pz())) - std::sqrt(px * px + py * py);
  const double maxPt2 = ptRoom * ptRoom;
  const double scale = 0.25 * CLHEP::MeV * CLHEP::MeV;
  // Every q within ptRoom / 2 fits, so at least a quarter of the draws do; a hadron without
  // room has none that fits and keeps its first.
  CLHEP::Hep3Vector q = GaussianPt(scale, maxPt2);
  while (ptRoom > 0. && !HxMasslessSplit(p, q.x(), q.y()).Fits()) {
    q = GaussianPt(scale, maxPt2);
  }
  // The start parton takes the smaller of its two possible shares of P+ (projectile) or P-.
  const HxMasslessSplit::Partons shares = HxMasslessSplit(p, q.x(), q.y()).Share(isProjectile);
  start.Set4Momentum(shares.first);
  end.Set4Momentum(shares.second);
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
