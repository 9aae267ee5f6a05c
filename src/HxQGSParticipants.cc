// Participants of a hadron-nucleus collision: impact parameter, wounded nucleons, soft or
// diffractive interactions, and the parton pairs made from them.
#include "HxQGSParticipants.hh"

#include "HxHadronicException.hh"
#include "HxInteractionContent.hh"
#include "HxNucleon.hh"
#include "HxParticleDefinition.hh"
#include "HxParton.hh"
#include "HxPartonPair.hh"
#include "HxPomeronCrossSection.hh"
#include "HxQGSMSplitableHadron.hh"
#include "HxReactionProduct.hh"
#include "HxV3DNucleus.hh"
#include "HxVSplitableHadron.hh"

#include <CLHEP/Random/Random.h>
#include <CLHEP/Random/RandomEngine.h>
#include <CLHEP/Units/SystemOfUnits.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <stdexcept>

std::int32_t HxQGSParticipants_NPart = 0;

namespace {

const char* const kSourceFile = "src/HxQGSParticipants";

double Sqr(double x) {
  return x * x;
}

} // namespace

HxQGSParticipants::HxQGSParticipants(int cutPomeronLimit)
    : theSingleDiffExcitation(600. * CLHEP::MeV, 250. * CLHEP::MeV, 250. * CLHEP::MeV),
      thresholdMargin1(0. * CLHEP::MeV), thresholdMargin2(3000. * CLHEP::MeV),
      impactParameterMargin(1.5 * CLHEP::fermi), cutPomeronLimit(cutPomeronLimit) {
  if (cutPomeronLimit < 1) {
    throw std::invalid_argument("HxQGSParticipants: the cut-pomeron limit must be at least 1");
  }
}

HxQGSParticipants::HxQGSParticipants(const HxQGSParticipants& right)
    : HxVParticipants(),
      theSingleDiffExcitation(600. * CLHEP::MeV, 250. * CLHEP::MeV, 250. * CLHEP::MeV),
      IsSingleDiffractive(right.IsSingleDiffractive), thresholdMargin1(right.thresholdMargin1),
      thresholdMargin2(right.thresholdMargin2), impactParameterMargin(right.impactParameterMargin),
      cutPomeronLimit(right.cutPomeronLimit) {}

HxQGSParticipants::~HxQGSParticipants() {
  DeleteInteractions();
  std::for_each(theTargets.begin(), theTargets.end(), DeleteSplitableHadron());
  theTargets.clear();
  // A pair does not own its partons; untaken ones have no other owner.
  for (std::size_t i = nextPairIndex; i < thePartonPairs.size(); ++i) {
    HxPartonPair* pair = thePartonPairs[i];
    if (pair != nullptr) {
      delete pair->GetParton1();
      delete pair->GetParton2();
      delete pair;
    }
  }
  thePartonPairs.clear();
}

void HxQGSParticipants::DeleteInteractionContent::operator()(HxInteractionContent* content) const {
  if (content != nullptr) {
    delete content;
  }
}

void HxQGSParticipants::DeleteSplitableHadron::operator()(HxVSplitableHadron* hadron) const {
  if (hadron != nullptr) {
    delete hadron;
  }
}

void HxQGSParticipants::DeleteInteractions() {
  std::for_each(theInteractions.begin(), theInteractions.end(), DeleteInteractionContent());
  theInteractions.clear();
}

const std::vector<HxPartonPair*>& HxQGSParticipants::GetPartonPairs() const {
  if (nextPairIndex > 0) {
    thePartonPairs.erase(thePartonPairs.begin(),
                         thePartonPairs.begin() + static_cast<std::ptrdiff_t>(nextPairIndex));
    nextPairIndex = 0;
  }
  return thePartonPairs;
}

HxPartonPair* HxQGSParticipants::GetNextPartonPair() {
  if (nextPairIndex >= thePartonPairs.size()) {
    thePartonPairs.clear();
    nextPairIndex = 0;
    return nullptr;
  }
  HxPartonPair* pair = thePartonPairs[nextPairIndex++];
  // The storage is reused once everything has been taken, so taking stays O(1).
  if (nextPairIndex == thePartonPairs.size()) {
    thePartonPairs.clear();
    nextPairIndex = 0;
  }
  return pair;
}

void HxQGSParticipants::DoLorentzBoost(CLHEP::Hep3Vector boost) {
  if (theNucleus != nullptr) {
    theNucleus->DoLorentzBoost(boost);
  }
  theBoost = boost;
}

void HxQGSParticipants::ThresholdTest(const CLHEP::HepLorentzVector& primaryMomentum,
                                      double primaryMass, const HxNucleon& first) {
  // Near the production threshold there is no room for strings: only diffraction.
  const double s0 = (primaryMomentum + first.Get4Momentum()).mag2();
  const double nucleonMass = first.GetDefinition()->GetPDGMass();
  IsSingleDiffractive = 0;
  if (Sqr(primaryMass + nucleonMass + thresholdMargin1) > s0) {
    IsSingleDiffractive = 1;
  }
  if (Sqr(primaryMass + nucleonMass + thresholdMargin2) > s0) {
    IsSingleDiffractive = 1;
  }
}

void HxQGSParticipants::AddDiffractiveInteraction(HxVSplitableHadron* projectile,
                                                  HxVSplitableHadron* target) {
  // The excitation's result is not used: a failed excitation leaves both hadrons unchanged
  // and the pair is still recorded as diffractive.
  if (CLHEP::HepRandom::getTheEngine()->flat() < 1.0) {
    theSingleDiffExcitation.ExciteParticipants(projectile, target);
  } else {
    theDiffExcitation.ExciteParticipants(projectile, target);
  }
  auto record = std::make_unique<HxInteractionContent>(projectile);
  record->SetTarget(target);
  record->SetNumberOfDiffractiveCollisions(1);
  theInteractions.push_back(record.get());
  record.release();
}

void HxQGSParticipants::AddSoftInteraction(HxVSplitableHadron* projectile,
                                           HxVSplitableHadron* target, int softCollisions) {
  target->IncrementCollisionCount(softCollisions);
  projectile->IncrementCollisionCount(softCollisions);
  auto record = std::make_unique<HxInteractionContent>(projectile);
  record->SetTarget(target);
  record->SetNumberOfSoftCollisions(softCollisions);
  theInteractions.push_back(record.get());
  record.release();
}

int HxQGSParticipants::SampleCutPomerons(const HxPomeronCrossSection& crossSection, double s,
                                         double impactParameter2) const {
  if (cutPomeronLimit <= 1) {
    return 1;
  }
  std::vector<double>& runningSum = cutPomeronSums;
  runningSum.resize(static_cast<std::size_t>(cutPomeronLimit));
  double sum = 0.0;
  for (int k = 1; k <= cutPomeronLimit; ++k) {
    sum += crossSection.GetCutPomeronProbability(s, impactParameter2, k);
    runningSum[static_cast<std::size_t>(k - 1)] = sum;
  }
  const double threshold = CLHEP::HepRandom::getTheEngine()->flat() * sum;
  for (int k = 1; k <= cutPomeronLimit; ++k) {
    if (runningSum[static_cast<std::size_t>(k - 1)] > threshold) {
      return k;
    }
  }
  // All probabilities zero (or not numbers): the interaction still carries one collision.
  return 1;
}

HxVSplitableHadron* HxQGSParticipants::SelectInteractions(const HxReactionProduct& primary) {
  HxV3DNucleus* nucleus = theNucleus;
  if (nucleus == nullptr) {
    throw HxHadronicException(kSourceFile, __LINE__,
                              "HxQGSParticipants::SelectInteractions: no target nucleus.");
  }
  HxNucleon* first = nucleus->StartLoop() ? nucleus->GetNextNucleon() : nullptr;
  if (first == nullptr) {
    throw HxHadronicException(kSourceFile, __LINE__,
                              "HxQGSParticipants::SelectInteractions: the target nucleus "
                              "has no nucleon.");
  }

  // A primary four-momentum with a NaN or infinite component makes s NaN or infinite for
  // every nucleon: the pomeron's probabilities are then NaN (or those of s0 for s = -inf), and
  // the search below could only run out of attempts or wound nucleons on meaningless odds.
  const CLHEP::Hep3Vector& momentum = primary.GetMomentum();
  if (!(std::isfinite(primary.GetTotalEnergy()) && std::isfinite(momentum.x()) &&
        std::isfinite(momentum.y()) && std::isfinite(momentum.z()))) {
    std::ostringstream message;
    message << "HxQGSParticipants::SelectInteractions: primary four-momentum (" << momentum.x()
            << ", " << momentum.y() << ", " << momentum.z() << "; " << primary.GetTotalEnergy()
            << ") MeV is not finite.";
    throw HxHadronicException(kSourceFile, __LINE__, message.str());
  }

  // Released to the caller at the end; deleted when an exception passes.
  auto projectile = std::make_unique<HxQGSMSplitableHadron>(primary, true);
  const HxPomeronCrossSection crossSection(primary.GetDefinition());
  const double outerRadius = nucleus->GetOuterRadius();

  const CLHEP::HepLorentzVector primaryMomentum(primary.GetMomentum(), primary.GetTotalEnergy());
  // 1.5 interactions per GeV of kinetic energy: at most floor(1.5 Tkin / GeV) + 1.
  const double maxInteractions = 1.5 * primary.GetKineticEnergy() / (1000. * CLHEP::MeV);
  ThresholdTest(primaryMomentum, primary.GetMass(), *first);

  DeleteInteractions();

  CLHEP::HepRandomEngine* engine = CLHEP::HepRandom::getTheEngine();
  const double discRadius = outerRadius + impactParameterMargin;
  int interactions = 0;
  int attempts = 0;
  while (theInteractions.empty()) {
    if (attempts == MaxImpactParameterAttempts) {
      std::ostringstream message;
      message << "HxQGSParticipants::SelectInteractions: no nucleon was wounded in "
              << MaxImpactParameterAttempts << " impact-parameter attempts.";
      throw HxHadronicException(kSourceFile, __LINE__, message.str());
    }
    ++attempts;

    // Uniform point of the unit disc by rejection from the square.
    double x = 0.0;
    double y = 0.0;
    do {
      x = 2. * engine->flat() - 1.;
      y = 2. * engine->flat() - 1.;
    } while (x * x + y * y > 1.);
    const double bx = x * discRadius;
    const double by = y * discRadius;
    nucleus->SetImpactParameter(bx, by);
    nucleus->StartLoop();
    HxQGSParticipants_NPart = 0;

    while (HxNucleon* nucleon = nucleus->GetNextNucleon()) {
      if (static_cast<double>(interactions) > maxInteractions) {
        break;
      }
      const CLHEP::HepLorentzVector& p = nucleon->Get4Momentum();
      const CLHEP::HepLorentzVector corrected(p.vect(), p.e() - nucleon->GetBindingEnergy());
      const double s = (primaryMomentum + corrected).mag2();
      const double impactParameter2 =
          Sqr(bx - nucleon->GetPosition().x()) + Sqr(by - nucleon->GetPosition().y());

      const double inelastic = crossSection.GetInelasticProbability(s, impactParameter2);
      if (!(engine->flat() < inelastic)) {
        continue;
      }

      nucleon->Set4Momentum(corrected);
      auto owned = std::make_unique<HxQGSMSplitableHadron>(*nucleon);
      theTargets.push_back(owned.get());
      HxVSplitableHadron* target = owned.release();
      ++HxQGSParticipants_NPart;
      nucleon->Hit(target);

      const double diffractive =
          crossSection.GetDiffractiveProbability(s, impactParameter2) / inelastic;
      const bool isDiffractive = engine->flat() < diffractive;
      if (isDiffractive || IsSingleDiffractive != 0) {
        AddDiffractiveInteraction(projectile.get(), target);
      } else {
        AddSoftInteraction(projectile.get(), target,
                           SampleCutPomerons(crossSection, s, impactParameter2));
      }
      ++interactions;
    }
  }
  BoundProjectileCollisions(projectile.get());
  return projectile.release();
}

void HxQGSParticipants::BoundProjectileCollisions(HxVSplitableHadron* projectile) {
  int softInteractions = 0;
  for (const HxInteractionContent* record : theInteractions) {
    softInteractions += record->GetNumberOfSoftCollisions() > 0 ? 1 : 0;
  }
  const int bound = std::max(MaxProjectileSoftCollisions, softInteractions);
  while (projectile->GetSoftCollisionCount() > bound) {
    // The first record of the largest count gives up one cut pomeron.
    HxInteractionContent* largest = nullptr;
    for (HxInteractionContent* record : theInteractions) {
      if (largest == nullptr ||
          record->GetNumberOfSoftCollisions() > largest->GetNumberOfSoftCollisions()) {
        largest = record;
      }
    }
    largest->SetNumberOfSoftCollisions(largest->GetNumberOfSoftCollisions() - 1);
    largest->GetTarget()->IncrementCollisionCount(-1);
    projectile->IncrementCollisionCount(-1);
  }
}

void HxQGSParticipants::BuildInteractions(const HxReactionProduct& primary) {
  // Owned here so that an exception from a split-up does not leak it.
  std::unique_ptr<HxVSplitableHadron> projectile(SelectInteractions(primary));

  for (HxInteractionContent* record : theInteractions) {
    if (record->GetProjectile() != nullptr) {
      record->GetProjectile()->SplitUp();
    }
    if (record->GetTarget() != nullptr) {
      record->GetTarget()->SplitUp();
    }
  }
  PerformSoftCollisions();
  PerformDiffractiveCollisions();

  DeleteInteractions();
  std::for_each(theTargets.begin(), theTargets.end(), DeleteSplitableHadron());
  theTargets.clear();
}

void HxQGSParticipants::AppendPair(HxParton* first, HxParton* second, int collisionType,
                                   int direction) {
  auto pair = std::make_unique<HxPartonPair>(first, second, collisionType, direction);
  thePartonPairs.push_back(pair.get());
  pair.release();
}

void HxQGSParticipants::PerformSoftCollisions() {
  // Soft records are consumed; the diffractive ones keep their order.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < theInteractions.size(); ++i) {
    HxInteractionContent* record = theInteractions[i];
    if (record->GetNumberOfSoftCollisions() == 0) {
      theInteractions[kept++] = record;
      continue;
    }
    HxVSplitableHadron* projectile = record->GetProjectile();
    HxVSplitableHadron* target = record->GetTarget();
    for (int pass = 0; pass < record->GetNumberOfSoftCollisions(); ++pass) {
      HxParton* targetParton = target->GetNextParton();
      HxParton* projectileAntiParton = projectile->GetNextAntiParton();
      AppendPair(targetParton, projectileAntiParton, HxPartonPair::SOFT, HxPartonPair::TARGET);
      HxParton* projectileParton = projectile->GetNextParton();
      HxParton* targetAntiParton = target->GetNextAntiParton();
      AppendPair(projectileParton, targetAntiParton, HxPartonPair::SOFT, HxPartonPair::PROJECTILE);
    }
    delete record;
  }
  theInteractions.resize(kept);
}

void HxQGSParticipants::PerformDiffractiveCollisions() {
  for (HxInteractionContent* record : theInteractions) {
    HxVSplitableHadron* projectile = record->GetProjectile();
    if (HxParton* parton = projectile->GetNextParton()) {
      AppendPair(parton, projectile->GetNextAntiParton(), HxPartonPair::DIFFRACTIVE,
                 HxPartonPair::PROJECTILE);
    }
    HxVSplitableHadron* target = record->GetTarget();
    if (HxParton* parton = target->GetNextParton()) {
      AppendPair(parton, target->GetNextAntiParton(), HxPartonPair::DIFFRACTIVE,
                 HxPartonPair::TARGET);
    }
  }
}
