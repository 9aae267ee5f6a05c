// The QGS model's splitable hadron: valence flavours from the splitters, sea pairs, momentum
// fractions sampled from the QGS structure-function shape, and the two parton queues.
#include "HxQGSMSplitableHadron.hh"

#include "HxGamma.hh"
#include "HxHadronicException.hh"
#include "HxKaonMinus.hh"
#include "HxKaonPlus.hh"
#include "HxParticleDefinition.hh"
#include "HxParton.hh"
#include "HxPionMinus.hh"
#include "HxPionPlus.hh"
#include "HxPionZero.hh"
#include "Hxcout.hh"
#include "detail/HxFractionDensity.hh"
#include "detail/HxMasslessSplit.hh"
#include "detail/HxSoftFractionSampler.hh"

#include <CLHEP/Random/RandFlat.h>
#include <CLHEP/Random/Random.h>
#include <CLHEP/Units/PhysicalConstants.h>
#include <CLHEP/Units/SystemOfUnits.h>
#include <CLHEP/Vector/LorentzVector.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kSourceFile = "src/HxQGSMSplitableHadron";
// Reported locations of the raising statements. They are fixed so that the report does not
// move when this file is edited; 417 is the one the toolkit's users know for SampleX.
constexpr int kSampleXLine = 417;
constexpr int kNoFlavoursLine = 190;
constexpr int kNoEnergyLine = 330;
constexpr int kGaussianPtLine = 150;

std::string Describe(const HxParticleDefinition* type) {
  std::ostringstream text;
  if (type == nullptr) {
    text << "a hadron without particle type";
  } else {
    text << type->GetParticleName() << " (PDG code " << type->GetPDGEncoding() << ")";
  }
  return text.str();
}

// (length cos(phi), length sin(phi)) for phi = 2 pi r in [0, 2 pi). Soft split-ups give
// their partons no transverse momentum (length 0): then the components are zeros signed like
// length times the cosine and the sine, and the signs follow from where phi lies against the
// doubles next to pi / 2, pi and 3 pi / 2 (the cosine is positive up to halfpi, negative up to
// 1.5 pi in double, the sine negative above pi), without evaluating either.
CLHEP::Hep2Vector Rotated(double length, double phi) {
  if (length == 0.0) {
    const double cosineSign = phi > CLHEP::halfpi && phi <= 1.5 * CLHEP::pi ? -1.0 : 1.0;
    const double sineSign = phi > CLHEP::pi ? -1.0 : 1.0;
    return CLHEP::Hep2Vector(length * cosineSign, length * sineSign);
  }
  return CLHEP::Hep2Vector(length * std::cos(phi), length * std::sin(phi));
}

[[noreturn]] void RaiseNoFlavours(const HxParticleDefinition* type) {
  throw HxHadronicException(kSourceFile, kNoFlavoursLine,
                            "HxQGSMSplitableHadron - Fatal: no valence flavours for " +
                                Describe(type) + ".");
}

} // namespace

HxQGSMSplitableHadron::DiffractiveSplitCounts&
HxQGSMSplitableHadron::DiffractiveSplitCounts::operator+=(const DiffractiveSplitCounts& other) {
  ptRedraws += other.ptRedraws;
  collinearPts += other.collinearPts;
  offShell += other.offShell;
  return *this;
}

HxQGSMSplitableHadron::HxQGSMSplitableHadron() : HxVSplitableHadron() {
  InitParameters();
}

HxQGSMSplitableHadron::HxQGSMSplitableHadron(const HxReactionProduct& primary, bool isForward)
    : HxVSplitableHadron(primary) {
  InitParameters();
  this->isForward = isForward;
}

HxQGSMSplitableHadron::HxQGSMSplitableHadron(const HxReactionProduct& primary)
    : HxVSplitableHadron(primary) {
  InitParameters();
}

HxQGSMSplitableHadron::HxQGSMSplitableHadron(const HxNucleon& nucleon, bool isForward)
    : HxVSplitableHadron(nucleon) {
  InitParameters();
  this->isForward = isForward;
}

HxQGSMSplitableHadron::HxQGSMSplitableHadron(const HxNucleon& nucleon)
    : HxVSplitableHadron(nucleon) {
  InitParameters();
}

HxQGSMSplitableHadron::~HxQGSMSplitableHadron() {
  // Partons that nobody took are still ours.
  for (std::size_t i = 0; i < partonQueue.Size(); ++i) {
    delete partonQueue[i];
  }
  for (std::size_t i = 0; i < antiPartonQueue.Size(); ++i) {
    delete antiPartonQueue[i];
  }
}

void HxQGSMSplitableHadron::InitParameters() {
  // Exponents of the momentum-fraction shape x^a (1 - x)^b: a = -1/2 is minus the intercept
  // of the leading Reggeon trajectory (Kaidalov and Ter-Martirosyan, Phys. Lett. 117B (1982)
  // 247); b is the model's large-x power for baryons and most mesons.
  smallXExponent = HxSoftFractionSampler::kSmallXPower;
  largeXExponent = 2.5;
  // Each parton must carry at least half a pion mass of energy.
  minimumPartonEnergy = 0.5 * HxPionMinus::PionMinus()->GetPDGMass();
  lightFlavourProbability = 0.48; // each of d and u; s takes the remaining 0.04
  softPtWidth = 0.0 * CLHEP::MeV;
  diffractiveMeanPt2 = 10000.0 * CLHEP::MeV * CLHEP::MeV;
  minimumPtComponent = 0.001 * CLHEP::MeV;
  isForward = false;
}

void HxQGSMSplitableHadron::SplitUp() {
  if (IsSplit()) {
    return;
  }
  SetStatus(true);
  if (!partonQueue.Empty()) {
    return;
  }
  if (GetSoftCollisionCount() != 0) {
    SoftSplitUp();
  } else {
    DiffractiveSplitUp();
  }
}

HxParton* HxQGSMSplitableHadron::GetNextParton() {
  return partonQueue.Empty() ? nullptr : partonQueue.PopBack();
}

HxParton* HxQGSMSplitableHadron::GetNextAntiParton() {
  return antiPartonQueue.Empty() ? nullptr : antiPartonQueue.PopFront();
}

CLHEP::Hep3Vector HxQGSMSplitableHadron::GaussianPt(double meanPt2, double maxPt2) const {
  // No draw could ever pass the cut (a cut below zero, or at zero for a positive scale, or an
  // infinite scale with a finite cut): the rejection loop below would never end.
  const bool noRoom =
      meanPt2 == 0.0 ? maxPt2 < 0.0 : meanPt2 > 0.0 && -std::expm1(-maxPt2 / meanPt2) <= 0.0;
  if (noRoom) {
    Hxcout << " meanPt2, maxPt2 : " << meanPt2 << " , " << maxPt2 << std::endl;
    throw HxHadronicException(kSourceFile, kGaussianPtLine,
                              "HxQGSMSplitableHadron::GaussianPt : no pt2 below the cut ");
  }
  CLHEP::HepRandomEngine* engine = CLHEP::HepRandom::getTheEngine();
  double pt2 = 0.0;
  do {
    const double r = engine->flat();
    // A zero width gives zero, also for r = 0 where 0 * ln(0) would be NaN.
    pt2 = meanPt2 == 0.0 ? 0.0 : -meanPt2 * std::log(r);
  } while (pt2 > maxPt2);
  const double pt = std::sqrt(pt2);
  const CLHEP::Hep2Vector t = Rotated(pt, CLHEP::twopi * engine->flat());
  return CLHEP::Hep3Vector(t.x(), t.y(), 0.0);
}

bool HxQGSMSplitableHadron::HasValenceFlavours(const HxParticleDefinition* type) const {
  if (type == nullptr) {
    return false;
  }
  if (type->GetBaryonNumber() != 0) {
    return baryonSplitter.GetSPBaryon(type->GetPDGEncoding()) != nullptr;
  }
  // The meson splitter reads flavour digits of codes up to 999 only.
  return std::abs(type->GetPDGEncoding()) <= 999;
}

void HxQGSMSplitableHadron::GetValenceQuarkFlavors(const HxParticleDefinition* type,
                                                   HxParton*& parton, HxParton*& antiParton) {
  if (type == nullptr) {
    RaiseNoFlavours(type);
  }
  int first = 0;
  int second = 0;
  const bool split = type->GetBaryonNumber() != 0
                         ? baryonSplitter.SplitBarion(type->GetPDGEncoding(), &first, &second)
                         : mesonSplitter.SplitMeson(type->GetPDGEncoding(), &first, &second);
  // Partons of unset flavours would travel on into strings; stop before any is made.
  if (!split) {
    RaiseNoFlavours(type);
  }

  parton = new HxParton(first);
  parton->SetPosition(GetPosition());
  antiParton = new HxParton(second);
  antiParton->SetPosition(GetPosition());
  antiParton->SetColour(-parton->GetColour());
  if (std::fabs(parton->GetSpinZ() + antiParton->GetSpinZ()) > type->GetPDGSpin()) {
    antiParton->SetSpinZ(-antiParton->GetSpinZ());
  }
}

void HxQGSMSplitableHadron::DiffractiveSplitUp() {
  HxParton* parton = nullptr;
  HxParton* antiParton = nullptr;
  GetValenceQuarkFlavors(GetDefinition(), parton, antiParton);
  // Queued at once so that the hadron owns them whatever follows.
  partonQueue.PushBack(parton);
  antiPartonQueue.PushBack(antiParton);

  const HxMasslessSplit split = DiffractiveSplit(Get4Momentum());
  if (!split.Fits()) {
    ++diffractiveCounts.offShell;
  }
  // The parton takes the smaller of its two possible shares of P+ (forward) or P- (a target).
  const HxMasslessSplit::Partons shares = split.Share(isForward);
  parton->Set4Momentum(shares.first);
  antiParton->Set4Momentum(shares.second);
}

HxMasslessSplit HxQGSMSplitableHadron::DiffractiveSplit(const CLHEP::HepLorentzVector& p) {
  const double pPlus = p.e() + p.pz();
  const double pMinus = p.e() - p.pz();
  const double mT = std::sqrt(pPlus * pMinus);
  const double ptH = std::sqrt(p.px() * p.px() + p.py() * p.py());
  const double freePt = mT - ptH;
  if (freePt * freePt / diffractiveMeanPt2 > 0.01) {
    // Every t1 within (mT - ptH) / 2 fits, so at least a quarter of the draws do. A hadron
    // without room (mT <= ptH) has no t1 that fits and keeps its first.
    for (;;) {
      const CLHEP::Hep3Vector t1 = GaussianPt(diffractiveMeanPt2, freePt * freePt);
      const HxMasslessSplit split(p, t1.x(), t1.y());
      if (!(freePt > 0.0) || split.Fits()) {
        return split;
      }
      ++diffractiveCounts.ptRedraws;
    }
  }
  const HxMasslessSplit fixed(p, minimumPtComponent, minimumPtComponent);
  if (!(ptH > 0.0) || fixed.Fits()) {
    return fixed;
  }
  // Next to massless (a photon kept on its shell), only partons collinear with the hadron fit.
  ++diffractiveCounts.collinearPts;
  const double turned = std::sqrt(2.0) * minimumPtComponent / ptH;
  return HxMasslessSplit(p, turned * p.px(), turned * p.py());
}

void HxQGSMSplitableHadron::SoftSplitUp() {
  const HxParticleDefinition* type = GetDefinition();
  const int n = GetSoftCollisionCount();
  const double anXmin = SoftMinimumFraction(type, n);
  partonQueue.Reserve(n);
  antiPartonQueue.Reserve(n);
  const CLHEP::Hep2Vector seaPt = AddSeaPairs(n);
  AddValencePair(type, seaPt);
  SampleFractions(n, anXmin, LargeXPower(type));
  DefineLightConeMomenta();
}

double HxQGSMSplitableHadron::SoftMinimumFraction(const HxParticleDefinition* type, int n) const {
  // Checked before anything is drawn or made, so that a failure leaves no partons behind.
  if (!HasValenceFlavours(type)) {
    RaiseNoFlavours(type);
  }
  const CLHEP::HepLorentzVector& p = Get4Momentum();
  const double kinetic = p.e() - type->GetPDGMass();
  const double limit = kinetic > 0.0 ? minimumPartonEnergy / kinetic : 0.0;
  if (!(limit > 0.0 && std::isfinite(limit))) {
    std::ostringstream message;
    message << "HxQGSMSplitableHadron - Fatal: cannot split " << Describe(type)
            << " softly: its energy " << p.e() << " MeV does not exceed its mass "
            << type->GetPDGMass() << " MeV.";
    throw HxHadronicException(kSourceFile, kNoEnergyLine, message.str());
  }
  // The light-cone momenta E +- pz give the partons their longitudinal momenta: a non-finite
  // pz would leave them NaN, infinite or, against its sign, without any momentum.
  if (!std::isfinite(p.pz())) {
    std::ostringstream message;
    message << "HxQGSMSplitableHadron - Fatal: cannot split " << Describe(type)
            << " softly: its longitudinal momentum " << p.pz() << " MeV is not finite.";
    throw HxHadronicException(kSourceFile, kNoEnergyLine, message.str());
  }
  // Shrunk until all 2n partons fit with room to spare.
  double anXmin = limit;
  while (anXmin >= 1.0 - (2 * n - 1) * anXmin) {
    anXmin *= 0.95;
  }
  return anXmin;
}

CLHEP::Hep2Vector HxQGSMSplitableHadron::AddSeaPairs(int n) {
  CLHEP::HepRandomEngine* engine = CLHEP::HepRandom::getTheEngine();
  CLHEP::Hep2Vector sum;
  for (int k = 1; k < n; ++k) {
    const int flavour = 1 + static_cast<int>(engine->flat() / lightFlavourProbability);
    HxParton* quark = BuildSeaQuark(false, flavour, *engine);
    partonQueue.PushBack(quark);
    HxParton* antiQuark = BuildSeaQuark(true, flavour, *engine);
    antiQuark->SetColour(-quark->GetColour());
    antiQuark->SetSpinZ(-quark->GetSpinZ());
    antiPartonQueue.PushBack(antiQuark);
    sum.setX(sum.x() + (quark->Get4Momentum().px() + antiQuark->Get4Momentum().px()));
    sum.setY(sum.y() + (quark->Get4Momentum().py() + antiQuark->Get4Momentum().py()));
  }
  return sum;
}

void HxQGSMSplitableHadron::AddValencePair(const HxParticleDefinition* type,
                                           const CLHEP::Hep2Vector& seaPt) {
  HxParton* parton = nullptr;
  HxParton* antiParton = nullptr;
  GetValenceQuarkFlavors(type, parton, antiParton);
  partonQueue.PushBack(parton);
  antiPartonQueue.PushBack(antiParton);

  CLHEP::HepRandomEngine* engine = CLHEP::HepRandom::getTheEngine();
  const double r1 = engine->flat();
  const double q = softPtWidth == 0.0 ? 0.0 : softPtWidth * std::sqrt(-std::log(r1));
  const CLHEP::Hep2Vector v = Rotated(q, CLHEP::twopi * engine->flat());
  const double vx = v.x();
  const double vy = v.y();
  const double wx = -(seaPt.x() + vx);
  const double wy = -(seaPt.y() + vy);
  // The quark of a baryon, meson or photon carries the sampled pt, the antiquark of an
  // antibaryon likewise; the other valence parton takes the balance.
  HxParton* sampled = parton->GetPDGcode() >= 0 ? parton : antiParton;
  HxParton* balance = sampled == parton ? antiParton : parton;
  sampled->Set4Momentum(CLHEP::HepLorentzVector(vx, vy, 0.0, 0.0));
  balance->Set4Momentum(CLHEP::HepLorentzVector(wx, wy, 0.0, 0.0));
}

double HxQGSMSplitableHadron::LargeXPower(const HxParticleDefinition* type) const {
  // Large-x exponent of the valence shape: pions and the photon (through its vector-meson
  // component) fall as (1 - x)^1, charged kaons are flat, the rest follow the baryon value.
  if (type == HxPionMinus::PionMinusDefinition() || type == HxGamma::GammaDefinition() ||
      type == HxPionPlus::PionPlusDefinition() || type == HxPionZero::PionZeroDefinition()) {
    return 1.0;
  }
  if (type == HxKaonPlus::KaonPlusDefinition() || type == HxKaonMinus::KaonMinusDefinition()) {
    return 0.0;
  }
  return largeXExponent;
}

void HxQGSMSplitableHadron::SampleFractions(int n, double anXmin, double largeXPower) {
  // Passes until one leaves the last valence parton more than the minimum; many collisions
  // use tilted passes, whose chance to be kept does not vanish with n.
  // Kept by the cache when there is one; otherwise made for this split-up alone.
  std::optional<HxSoftFractionSampler> own;
  const HxSoftFractionSampler& sampler =
      samplerCache != nullptr
          ? samplerCache->ForCollisions(n, anXmin, largeXPower)
          : own.emplace(HxSoftFractionSampler::ForCollisions(n, anXmin, largeXPower));
  CLHEP::HepRandomEngine& engine = *CLHEP::HepRandom::getTheEngine();
  // On the stack for the collision counts of most split-ups.
  constexpr int kStackFractions = 64;
  double stackFractions[kStackFractions];
  std::vector<double> heapFractions;
  double* x = stackFractions;
  if (2 * n > kStackFractions) {
    heapFractions.resize(2 * n);
    x = heapFractions.data();
  }
  while (!sampler.TrySampleFractions(engine, x)) {
  }
  // Draw order: the valence parton, then quark and antiquark of each sea pair; the valence
  // antiparton takes the rest.
  partonQueue.Back()->SetX(x[0]);
  for (int i = 0; i < n - 1; ++i) {
    partonQueue[i]->SetX(x[2 * i + 1]);
    antiPartonQueue[i]->SetX(x[2 * i + 2]);
  }
  antiPartonQueue.Back()->SetX(x[2 * n - 1]);
}

void HxQGSMSplitableHadron::DefineLightConeMomenta() {
  const CLHEP::HepLorentzVector& p = Get4Momentum();
  const double ownLightCone = isForward ? p.e() + p.pz() : p.e() - p.pz();
  const double otherLightCone = isForward ? p.e() - p.pz() : p.e() + p.pz();
  for (std::size_t i = 0; i < partonQueue.Size(); ++i) {
    partonQueue[i]->DefineMomentumInZ(ownLightCone, otherLightCone, isForward);
    antiPartonQueue[i]->DefineMomentumInZ(ownLightCone, otherLightCone, isForward);
  }
}

double HxQGSMSplitableHadron::SampleX(double anXmin, int nSea, int totalSea,
                                      double largeXPower) const {
  const HxFractionDensity density(smallXExponent, anXmin, nSea, totalSea, largeXPower);
  if (anXmin > density.Upper()) {
    Hxcout << "anXmin = " << anXmin << " nSea = " << nSea << " totalSea = " << totalSea
           << std::endl;
    throw HxHadronicException(
        kSourceFile, kSampleXLine,
        "HxQGSMSplitableHadron - Fatal: Cannot sample parton densities under these constraints.");
  }
  return density.Sample(*CLHEP::HepRandom::getTheEngine());
}

HxParton* HxQGSMSplitableHadron::BuildSeaQuark(bool isAntiQuark, int flavour,
                                               CLHEP::HepRandomEngine& engine) const {
  HxParton* parton = new HxParton(isAntiQuark ? -flavour : flavour);
  parton->SetPosition(GetPosition());
  if (softPtWidth == 0.0) {
    // GaussianPt of zero width without its checks: its first draw gives pt2 = 0 whatever it
    // is, the second the angle that signs the zero components.
    engine.flat();
    const CLHEP::Hep2Vector t = Rotated(0.0, CLHEP::twopi * engine.flat());
    parton->Set4Momentum(CLHEP::HepLorentzVector(t.x(), t.y(), 0.0, 0.0));
    return parton;
  }
  const CLHEP::Hep3Vector pt = GaussianPt(softPtWidth, std::numeric_limits<double>::max());
  parton->Set4Momentum(CLHEP::HepLorentzVector(pt.x(), pt.y(), pt.z(), 0.0));
  return parton;
}
