// Participants of a photon-nucleus collision: one nucleon chosen at random, diffractive with
// a fixed probability.
#include "HxGammaParticipants.hh"

#include "HxHadronicException.hh"
#include "HxInteractionContent.hh"
#include "HxNucleon.hh"
#include "HxQGSMSplitableHadron.hh"
#include "HxReactionProduct.hh"
#include "HxV3DNucleus.hh"

#include <CLHEP/Random/Random.h>
#include <CLHEP/Random/RandomEngine.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

const char* const kSourceFile = "src/HxGammaParticipants";

// Fraction of photon-nucleon interactions taken as diffractive.
constexpr double kDiffractiveProbability = 0.06;

std::vector<HxNucleon>& NucleonsOf(HxV3DNucleus* nucleus) {
  if (nucleus == nullptr) {
    throw HxHadronicException(kSourceFile, __LINE__,
                              "HxGammaParticipants::SelectInteractions: no target nucleus.");
  }
  std::vector<HxNucleon>& nucleons = nucleus->GetNucleons();
  if (nucleons.empty()) {
    throw HxHadronicException(kSourceFile, __LINE__,
                              "HxGammaParticipants::SelectInteractions: the target nucleus "
                              "has no nucleon.");
  }
  return nucleons;
}

// Truncation of u * count; the bound guards against an engine that returns 1.
std::size_t NucleonIndex(double u, std::size_t count) {
  return std::min(static_cast<std::size_t>(u * static_cast<double>(count)), count - 1);
}

} // namespace

HxGammaParticipants::~HxGammaParticipants() = default;

HxVSplitableHadron* HxGammaParticipants::SelectInteractions(const HxReactionProduct& primary) {
  std::vector<HxNucleon>& nucleons = NucleonsOf(theNucleus);
  RequireValenceFlavours(primary, kSourceFile, "HxGammaParticipants");
  lastCollision = CollisionRecord();
  lastCollision.nucleusVelocity = theNucleus->GetVelocity();

  // Released to the caller at the end; deleted when an exception passes.
  auto projectile = std::make_unique<HxQGSMSplitableHadron>(primary, true);
  if (std::isnan(primary.GetTotalEnergy())) {
    throw HxHadronicException(kSourceFile, 49,
                              "HxGammaParticipants::SelectInteractions: primary nan energy.");
  }

  const CLHEP::HepLorentzVector primaryMomentum(primary.GetMomentum(), primary.GetTotalEnergy());
  ThresholdTest(primaryMomentum, primary.GetMass(), nucleons.front());

  DeleteInteractions();

  CLHEP::HepRandomEngine* engine = CLHEP::HepRandom::getTheEngine();
  HxNucleon& nucleon = nucleons[NucleonIndex(engine->flat(), nucleons.size())];
  HxVSplitableHadron* target = Wound(nucleon);
  const bool isDiffractive = engine->flat() < kDiffractiveProbability;
  if (isDiffractive || IsSingleDiffractive != 0) {
    AddDiffractiveInteraction(projectile.get(), target);
  } else {
    AddSoftInteraction(projectile.get(), target, 1);
  }
  // No impact parameter is sampled: the struck nucleon's transverse position stands for it.
  lastCollision.impactX = nucleon.GetPosition().x();
  lastCollision.impactY = nucleon.GetPosition().y();
  lastCollision.woundedNucleons = 1;
  return projectile.release();
}

HxVSplitableHadron* HxGammaParticipants::Wound(HxNucleon& nucleon) {
  auto owned = std::make_unique<HxQGSMSplitableHadron>(nucleon);
  theTargets.push_back(owned.get());
  HxVSplitableHadron* target = owned.release();
  nucleon.Hit(target);
  return target;
}
