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
#include "detail/HxSoftFractionSampler.hh"

#include <CLHEP/Random/Random.h>
#include <CLHEP/Random/RandomEngine.h>
#include <CLHEP/Units/SystemOfUnits.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <stdexcept>

std::int32_t HxQGSParticipants_NPart = 0;

namespace {

const char* const kSourceFile = "src/HxQGSParticipants";

double Sqr(double x) {
  return x * x;
}

// A primary four-momentum with a NaN or infinite component makes s NaN or infinite for every
// nucleon: the pomeron's probabilities are then NaN (or those of s0 for s = -inf), and the
// search for wounded nucleons could only run out of attempts or wound them on meaningless odds.
void RequireFiniteMomentum(const HxReactionProduct& primary) {
  const CLHEP::Hep3Vector& momentum = primary.GetMomentum();
  if (std::isfinite(primary.GetTotalEnergy()) && std::isfinite(momentum.x()) &&
      std::isfinite(momentum.y()) && std::isfinite(momentum.z())) {
    return;
  }
  std::ostringstream message;
  message << "HxQGSParticipants::SelectInteractions: primary four-momentum (" << momentum.x()
          << ", " << momentum.y() << ", " << momentum.z() << "; " << primary.GetTotalEnergy()
          << ") MeV is not finite.";
  throw HxHadronicException(kSourceFile, __LINE__, message.str());
}

} // namespace

HxQGSParticipants::HxQGSParticipants(int cutPomeronLimit, ImpactParameterDisc disc)
    : theSingleDiffExcitation(600. * CLHEP::MeV, 250. * CLHEP::MeV, 250. * CLHEP::MeV),
      thresholdMargin1(0. * CLHEP::MeV), thresholdMargin2(3000. * CLHEP::MeV),
      impactParameterMargin(1.5 * CLHEP::fermi), cutPomeronLimit(cutPomeronLimit), disc(disc) {
  if (cutPomeronLimit < 1) {
    throw std::invalid_argument("HxQGSParticipants: the cut-pomeron limit must be at least 1");
  }
}

HxQGSParticipants::HxQGSParticipants(const HxQGSParticipants& right)
    : HxVParticipants(),
      theSingleDiffExcitation(600. * CLHEP::MeV, 250. * CLHEP::MeV, 250. * CLHEP::MeV),
      IsSingleDiffractive(right.IsSingleDiffractive), thresholdMargin1(right.thresholdMargin1),
      thresholdMargin2(right.thresholdMargin2), impactParameterMargin(right.impactParameterMargin),
      cutPomeronLimit(right.cutPomeronLimit), disc(right.disc),
      pomeronParameters(right.pomeronParameters) {}

HxQGSParticipants::~HxQGSParticipants() {
  DeleteInteractions();
  std::for_each(theTargets.begin(), theTargets.end(), DeleteSplitableHadron());
  theTargets.clear();
  // A pair does not own its partons; untaken ones have no other owner.
  while (TakeNextPartonPair()) {
  }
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

std::vector<HxPartonPair*> HxQGSParticipants::GetPartonPairs() const {
  return std::vector<HxPartonPair*>(
      thePartonPairs.begin() + static_cast<std::ptrdiff_t>(nextPairIndex), thePartonPairs.end());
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
  const bool excited = CLHEP::HepRandom::getTheEngine()->flat() < 1.0
                           ? theSingleDiffExcitation.ExciteParticipants(projectile, target)
                           : theDiffExcitation.ExciteParticipants(projectile, target);
  lastCollision.excitations += excited ? 1 : 0;
  ++lastCollision.diffractiveInteractions;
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
  ++lastCollision.softInteractions;
  lastCollision.cutPomerons += softCollisions;
  auto record = std::make_unique<HxInteractionContent>(projectile);
  record->SetTarget(target);
  record->SetNumberOfSoftCollisions(softCollisions);
  theInteractions.push_back(record.get());
  record.release();
}

int HxQGSParticipants::SampleCutPomerons(const HxPomeronCrossSection& crossSection,
                                         const HxPomeronCrossSection::Profile& profile) {
  if (cutPomeronLimit <= 1) {
    return 1;
  }
  if (cutPomeronLimit == NoCutPomeronLimit) {
    // The limit of the rule below for a limit without end: the last running sum becomes the
    // non-diffractive probability, so the sums can stop as soon as the threshold is passed.
    const double total = crossSection.GetNonDiffractiveProbability(profile);
    const double threshold = CLHEP::HepRandom::getTheEngine()->flat() * total;
    if (!(total > 0.0)) {
      return 1;
    }
    const double tail = CutPomeronTail * total;
    // Beyond the Poisson mean of the more strongly absorbed state the terms of both states fall.
    const HxPomeronCrossSection::Parameters& par = crossSection.GetParameters();
    const double lastMode = 2.0 * std::max(par.strength[0], par.strength[1]) * profile.pomeron;
    HxPomeronCrossSection::CutPomeronSeries terms(crossSection, profile);
    double sum = 0.0;
    double previous = 0.0;
    for (int k = 1;; ++k) {
      const double term = terms.Next();
      sum += term;
      // Past the last mode, a falling term that no longer counts against the tail ends the sums
      // whatever rounding has left of the remainder; before it, the two states' terms may dip
      // that low between their modes (a weak state's few pomerons, a strong state's many).
      const bool exhausted =
          total - sum < tail || (k > lastMode && term < previous && term < 1e-3 * tail);
      if (sum > threshold || exhausted || k == NoCutPomeronLimit) {
        return k;
      }
      previous = term;
    }
  }
  std::vector<double>& runningSum = cutPomeronSums;
  runningSum.resize(static_cast<std::size_t>(cutPomeronLimit));
  HxPomeronCrossSection::CutPomeronSeries terms(crossSection, profile);
  double sum = 0.0;
  for (int k = 1; k <= cutPomeronLimit; ++k) {
    sum += terms.Next();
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

bool HxQGSParticipants::HasValenceFlavours(const HxParticleDefinition* type) const {
  if (type == nullptr) {
    return false;
  }
  const int code = type->GetPDGEncoding();
  if (type->GetBaryonNumber() != 0) {
    return flavourTables.GetSPBaryon(code) != nullptr;
  }
  if (std::abs(code) == 22) {
    return true;
  }
  // A meson's quark and antiquark are the hundreds and tens digits of its code; a lepton or a
  // gauge boson has no such digits and would give partons of code 0.
  const int magnitude = std::abs(code);
  const int hundreds = magnitude / 100;
  const int tens = (magnitude / 10) % 10;
  return magnitude <= 999 && hundreds >= 1 && hundreds <= 5 && tens >= 1 && tens <= 5;
}

void HxQGSParticipants::RequireValenceFlavours(const HxReactionProduct& primary,
                                               const char* sourceFile, const char* caller) const {
  const HxParticleDefinition* type = primary.GetDefinition();
  if (HasValenceFlavours(type)) {
    return;
  }
  std::ostringstream message;
  message << caller << "::SelectInteractions: ";
  if (type == nullptr) {
    message << "the primary has no particle type (PDG code 0)";
  } else {
    message << "the primary " << type->GetParticleName() << " (PDG code " << type->GetPDGEncoding()
            << ")";
  }
  message << " has no valence flavours to split into.";
  throw HxHadronicException(sourceFile, __LINE__, message.str());
}

double HxQGSParticipants::DiscS(const CLHEP::HepLorentzVector& primaryMomentum, double nucleonMass,
                                const CLHEP::Hep3Vector& velocity) {
  // A nucleon at rest in the nucleus frame: its mass times the nucleus's four-velocity.
  CLHEP::HepLorentzVector nucleon(0.0, 0.0, 0.0, nucleonMass);
  if (velocity.mag2() > 0.0) {
    nucleon.boost(velocity);
  }
  return (primaryMomentum + nucleon).mag2();
}

double HxQGSParticipants::DiscMargin(const HxPomeronCrossSection& crossSection, double s) const {
  if (disc == ImpactParameterDisc::Fixed) {
    return impactParameterMargin;
  }
  const double reach2 = crossSection.GetInelasticReach2(s, DiscReachProbability);
  return std::max(impactParameterMargin, std::sqrt(reach2));
}

double HxQGSParticipants::GetImpactParameterMargin(const HxReactionProduct& primary) const {
  if (theNucleus == nullptr || theNucleus->GetNucleons().empty()) {
    throw HxHadronicException(kSourceFile, __LINE__,
                              "HxQGSParticipants::GetImpactParameterMargin: no target nucleon.");
  }
  if (disc == ImpactParameterDisc::Fixed) {
    return impactParameterMargin;
  }
  const double s = DiscS(CLHEP::HepLorentzVector(primary.GetMomentum(), primary.GetTotalEnergy()),
                         theNucleus->GetNucleons().front().GetDefinition()->GetPDGMass(),
                         theNucleus->GetVelocity());
  // The selection's margin for the same species and s, when it has one: the same number without
  // the reach's Newton solves (a caller asking before every collision would pay them each time).
  if (lastReach.projectile == primary.GetDefinition() && lastReach.s == s) {
    return lastReach.margin;
  }
  return DiscMargin(GetPomeronCrossSection(primary.GetDefinition()), s);
}

void HxQGSParticipants::SetPomeronParameters(
    const std::optional<HxPomeronCrossSection::Parameters>& parameters) {
  // Checked before anything is kept; the kept reach and ceiling table belong to the old ones.
  if (parameters) {
    HxPomeronCrossSection check(*parameters);
  }
  pomeronParameters = parameters;
  lastReach = ReachOfLastSelection();
  ceilingSpecies = nullptr;
}

HxPomeronCrossSection
HxQGSParticipants::GetPomeronCrossSection(const HxParticleDefinition* species) const {
  return pomeronParameters ? HxPomeronCrossSection(*pomeronParameters)
                           : HxPomeronCrossSection(species);
}

// What every step of one selection reads; fixed for the collision except the interaction count.
struct HxQGSParticipants::Selection {
  Selection(HxV3DNucleus& target, const HxReactionProduct& primary, HxVSplitableHadron* hadron,
            const HxPomeronCrossSection& pomeron)
      : nucleus(target), projectile(hadron), species(primary.GetDefinition()),
        crossSection(pomeron), outerRadius(target.GetOuterRadius()),
        primaryMomentum(primary.GetMomentum(), primary.GetTotalEnergy()),
        motion(target.GetVelocity()) {}

  HxV3DNucleus& nucleus;
  HxVSplitableHadron* const projectile;
  const HxParticleDefinition* const species;
  const HxPomeronCrossSection crossSection;
  const double outerRadius; // mm
  const CLHEP::HepLorentzVector primaryMomentum;
  const HxNucleon::NucleusMotion motion;
  double maxInteractions = 0.0;
  double discRadius = 0.0; // mm
  CLHEP::HepRandomEngine* engine = nullptr;
  int interactions = 0;
};

namespace {

// 1.5 interactions per GeV of kinetic energy: at most floor(1.5 Tkin / GeV) + 1. The kinetic
// energy is the projectile's in the rest frame of the nucleus, whatever frame the collision is
// computed in.
double MaxInteractions(const HxReactionProduct& primary,
                       const CLHEP::HepLorentzVector& primaryMomentum,
                       const CLHEP::Hep3Vector& velocity) {
  const bool atRest = velocity.x() == 0.0 && velocity.y() == 0.0 && velocity.z() == 0.0;
  double kineticEnergy = primary.GetKineticEnergy();
  if (!atRest) {
    CLHEP::HepLorentzVector inNucleusFrame = primaryMomentum;
    inNucleusFrame.boost(-velocity);
    kineticEnergy = inNucleusFrame.e() - primary.GetMass();
  }
  return 1.5 * kineticEnergy / (1000. * CLHEP::MeV);
}

} // namespace

HxNucleon& HxQGSParticipants::CheckSelectionInputs(const HxReactionProduct& primary) {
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
  RequireValenceFlavours(primary, kSourceFile, "HxQGSParticipants");

  RequireFiniteMomentum(primary);
  return *first;
}

HxVSplitableHadron* HxQGSParticipants::SelectInteractions(const HxReactionProduct& primary) {
  HxNucleon& first = CheckSelectionInputs(primary);
  HxV3DNucleus& nucleus = *theNucleus;
  const CLHEP::Hep3Vector velocity = nucleus.GetVelocity();
  lastCollision = CollisionRecord();
  lastCollision.nucleusVelocity = velocity;

  // Released to the caller at the end; deleted when an exception passes.
  auto projectile = std::make_unique<HxQGSMSplitableHadron>(primary, true);
  // A beam of one energy splits its projectiles with the same few fraction samplers.
  if (samplerCache == nullptr) {
    samplerCache = std::make_shared<HxSoftFractionSamplerCache>();
  }
  projectile->SetSamplerCache(samplerCache);
  Selection selection(nucleus, primary, projectile.get(),
                      GetPomeronCrossSection(primary.GetDefinition()));
  selection.maxInteractions = MaxInteractions(primary, selection.primaryMomentum, velocity);
  ThresholdTest(selection.primaryMomentum, primary.GetMass(), first);

  DeleteInteractions();

  selection.engine = CLHEP::HepRandom::getTheEngine();
  selection.discRadius = selection.outerRadius + SelectionMargin(selection, primary, first);
  lastCollision.discRadius = selection.discRadius;
  if (boundedSelection) {
    PrepareWalk(selection);
  } else {
    walk.bounded = false;
  }
  const int attempts = TryUntilWounded(selection);
  lastCollision.impactX = nucleus.GetImpactParameterX();
  lastCollision.impactY = nucleus.GetImpactParameterY();
  lastCollision.impactParameterAttempts = attempts;
  lastCollision.woundedNucleons = HxQGSParticipants_NPart;
  return projectile.release();
}

double HxQGSParticipants::SelectionMargin(const Selection& selection,
                                          const HxReactionProduct& primary,
                                          const HxNucleon& first) {
  if (disc != ImpactParameterDisc::PomeronReach) {
    return impactParameterMargin;
  }
  // The driver's collisions share one s and species: the reach's Newton solves run once.
  const double s = DiscS(selection.primaryMomentum, first.GetDefinition()->GetPDGMass(),
                         selection.nucleus.GetVelocity());
  if (!(lastReach.projectile == primary.GetDefinition() && lastReach.s == s)) {
    lastReach = {primary.GetDefinition(), s, DiscMargin(selection.crossSection, s)};
  }
  return lastReach.margin;
}

int HxQGSParticipants::TryUntilWounded(Selection& selection) {
  int attempts = 0;
  while (theInteractions.empty()) {
    if (attempts == MaxImpactParameterAttempts) {
      std::ostringstream message;
      message << "HxQGSParticipants::SelectInteractions: no nucleon was wounded in "
              << MaxImpactParameterAttempts << " impact-parameter attempts.";
      throw HxHadronicException(kSourceFile, __LINE__, message.str());
    }
    ++attempts;
    TryImpactParameter(selection);
  }
  return attempts;
}

void HxQGSParticipants::PrepareWalk(const Selection& selection) {
  const std::vector<HxNucleon>& nucleons = selection.nucleus.GetNucleons();
  const std::size_t size = nucleons.size();
  walk.first = nucleons.data();
  walk.size = size;
  walk.positions.resize(size);
  walk.s.resize(size);
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  bool numbers = true;
  for (std::size_t i = 0; i < size; ++i) {
    const HxNucleon& nucleon = nucleons[i];
    walk.positions[i] = {nucleon.GetPosition().x(), nucleon.GetPosition().y()};
    const double s =
        (selection.primaryMomentum + nucleon.GetBoundMomentum(selection.motion)).mag2();
    walk.s[i] = s;
    low = std::min(low, s);
    high = std::max(high, s);
    numbers = numbers && !std::isnan(s);
  }
  walk.bounded = numbers && size > 0 && CoverWithCeilingTable(selection, low, high);
}

bool HxQGSParticipants::CoverWithCeilingTable(const Selection& selection, double low, double high) {
  const bool sameSpecies = ceilingSpecies == selection.species;
  if (sameSpecies && ceilingTable.Covers(low) && ceilingTable.Covers(high)) {
    return true;
  }
  // The collisions of a run share species and energy and differ by the nucleons' Fermi motion
  // alone: a table a little wider than the first collision's range, widened to take in the
  // later ones that reach beyond it, is built a few times per run. A range apart from the kept
  // one (another energy) starts afresh.
  if (sameSpecies && low <= ceilingTable.GetSHigh() && high >= ceilingTable.GetSLow()) {
    low = std::min(low, ceilingTable.GetSLow());
    high = std::max(high, ceilingTable.GetSHigh());
  }
  const double widening = 0.125 * (high - low) + 0x1p-20 * std::abs(high);
  ceilingTable = HxPomeronCrossSection::InelasticCeilingTable(selection.crossSection,
                                                              low - widening, high + widening);
  ceilingSpecies = selection.species;
  return ceilingTable.Covers(low) && ceilingTable.Covers(high);
}

void HxQGSParticipants::TryImpactParameter(Selection& selection) {
  // Uniform point of the unit disc by rejection from the square.
  double x = 0.0;
  double y = 0.0;
  do {
    x = 2. * selection.engine->flat() - 1.;
    y = 2. * selection.engine->flat() - 1.;
  } while (x * x + y * y > 1.);
  const double bx = x * selection.discRadius;
  const double by = y * selection.discRadius;
  selection.nucleus.SetImpactParameter(bx, by);
  selection.nucleus.StartLoop();
  HxQGSParticipants_NPart = 0;

  // Nucleons the walk meets at their place in the array are read from it.
  const std::size_t prepared = walk.bounded ? walk.size : 0;
  const HxNucleon* const first = walk.first;
  auto capped = [&selection] {
    return static_cast<double>(selection.interactions) > selection.maxInteractions;
  };
  bool limitReached = capped();
  std::size_t index = 0;
  while (HxNucleon* nucleon = selection.nucleus.GetNextNucleon()) {
    if (limitReached) {
      lastCollision.kineticEnergyLimitReached = true;
      break;
    }
    if (index < prepared && nucleon == first + index) {
      const Position& at = walk.positions[index];
      const double impactParameter2 = Sqr(bx - at.x) + Sqr(by - at.y);
      const double u = selection.engine->flat();
      // Most nucleons are decided here, without their eikonal: u at or above the ceiling is
      // at or above the probability that the full computation would give.
      if (!(u >= ceilingTable.At(impactParameter2))) {
        DecideExactly(selection, *nucleon, walk.s[index], impactParameter2, u);
        limitReached = capped();
      }
    } else {
      VisitNucleon(selection, *nucleon, bx, by);
      limitReached = capped();
    }
    ++index;
  }
}

void HxQGSParticipants::VisitNucleon(Selection& selection, HxNucleon& nucleon, double bx,
                                     double by) {
  const double impactParameter2 =
      Sqr(bx - nucleon.GetPosition().x()) + Sqr(by - nucleon.GetPosition().y());
  const double u = selection.engine->flat();
  const double s = (selection.primaryMomentum + nucleon.GetBoundMomentum(selection.motion)).mag2();
  DecideExactly(selection, nucleon, s, impactParameter2, u);
}

void HxQGSParticipants::DecideExactly(Selection& selection, HxNucleon& nucleon, double s,
                                      double impactParameter2, double u) {
  const HxPomeronCrossSection& crossSection = selection.crossSection;
  const HxPomeronCrossSection::Profile profile =
      crossSection.GetProfile(crossSection.GetEikonal(s), impactParameter2);
  const HxPomeronCrossSection::Probabilities odds =
      crossSection.GetInelasticAndDiffractive(profile);
  if (!(u < odds.inelastic)) {
    return;
  }
  RecordInteraction(selection, nucleon, odds, profile);
}

void HxQGSParticipants::RecordInteraction(Selection& selection, HxNucleon& nucleon,
                                          const HxPomeronCrossSection::Probabilities& odds,
                                          const HxPomeronCrossSection::Profile& profile) {
  nucleon.Set4Momentum(nucleon.GetBoundMomentum(selection.motion));
  auto owned = std::make_unique<HxQGSMSplitableHadron>(nucleon);
  theTargets.push_back(owned.get());
  HxVSplitableHadron* target = owned.release();
  ++HxQGSParticipants_NPart;
  nucleon.Hit(target);

  const double diffractive = odds.diffractive / odds.inelastic;
  const bool isDiffractive = selection.engine->flat() < diffractive;
  if (isDiffractive || IsSingleDiffractive != 0) {
    AddDiffractiveInteraction(selection.projectile, target);
  } else {
    AddSoftInteraction(selection.projectile, target,
                       SampleCutPomerons(selection.crossSection, profile));
  }
  ++selection.interactions;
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
  CountDiffractiveSplits(projectile.get());
  for (const HxVSplitableHadron* target : theTargets) {
    CountDiffractiveSplits(target);
  }
  PerformSoftCollisions();
  PerformDiffractiveCollisions();

  DeleteInteractions();
  std::for_each(theTargets.begin(), theTargets.end(), DeleteSplitableHadron());
  theTargets.clear();
}

void HxQGSParticipants::CountDiffractiveSplits(const HxVSplitableHadron* hadron) {
  // The selection makes every hadron of a collision an HxQGSMSplitableHadron.
  if (const auto* split = dynamic_cast<const HxQGSMSplitableHadron*>(hadron)) {
    lastCollision.diffractiveSplits += split->GetDiffractiveSplitCounts();
  }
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
