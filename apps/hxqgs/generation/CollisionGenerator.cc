// One collision at a time, with the driver's bookkeeping of what came out.
#include "generation/CollisionGenerator.hh"

#include "HxGammaParticipants.hh"
#include "HxHadronicException.hh"
#include "HxPartonPair.hh"
#include "HxQGSParticipants.hh"

#include "HxExcitedString.hh"
#include "HxNucleon.hh"
#include "HxParticleDefinition.hh"
#include "HxParton.hh"
#include "HxPomeronCrossSection.hh"
#include "HxScopedEngine.hh"
#include "HxV3DNucleus.hh"

#include <cmath>
#include <vector>

namespace hxqgs {

CollisionGenerator::CollisionGenerator(const RunConfiguration& c)
    : configuration(c), seeder(c.seed) {
  // Every cut pomeron the pomeron model gives, and a disc as wide as its inelastic reach.
  constexpr int limit = HxQGSParticipants::NoCutPomeronLimit;
  constexpr auto disc = HxQGSParticipants::ImpactParameterDisc::PomeronReach;
  if (c.IsPhoton()) {
    participants = std::make_unique<HxGammaParticipants>(limit, disc);
  } else {
    participants = std::make_unique<HxQGSParticipants>(limit, disc);
    crossSection = std::make_unique<HxProductionCrossSection>(c.projectile);
  }
  // Velocity of the centre of mass of projectile and a nucleon at rest.
  boostToLab = c.plab / (c.elab + c.nucleonMass);
  CLHEP::HepLorentzVector beam(0.0, 0.0, c.plab, c.elab);
  beam.boostZ(-boostToLab);
  primary.SetDefinition(c.projectile);
  primary.SetMomentum(beam.vect());
  const HxPomeronCrossSection pomeron(c.projectile);
  inelasticCrossSection = pomeron.GetInelasticCrossSection(c.sqrtSNN * c.sqrtSNN);
}

CollisionGenerator::~CollisionGenerator() = default;

void CollisionGenerator::DrainPartonPairs() {
  while (participants->TakeNextPartonPair()) {
  }
}

CollisionEvent CollisionGenerator::Generate(std::uint64_t index) {
  const HxScopedEngine installed(engine);
  CollisionEvent ev;
  ev.index = index;
  ev.boostToLab = boostToLab;
  ev.projectileMomentum = CLHEP::HepLorentzVector(primary.GetMomentum(), primary.GetTotalEnergy());
  ev.nucleusA = configuration.targetA;
  ev.nucleusZ = configuration.targetZ;

  seeder.Seed(engine, index, EventSeeder::ModelStream, engineState);
  // Pairs left over from an earlier event would otherwise be taken for this one's.
  DrainPartonPairs();
  PrepareNucleus(ev);
  SampleProductionCrossSection(ev, index);
  if (!SelectAndSplit(ev)) {
    DrainPartonPairs();
    return ev;
  }
  RecordCollision(ev);
  BuildStrings(ev);
  return ev;
}

void CollisionGenerator::PrepareNucleus(CollisionEvent& ev) {
  participants->Init(configuration.targetA, configuration.targetZ);
  for (const HxNucleon& n : participants->GetWoundedNucleus()->GetNucleons()) {
    ev.nucleusMass += n.GetDefinition()->GetPDGMass() - n.GetBindingEnergy();
  }
  participants->DoLorentzBoost(CLHEP::Hep3Vector(0.0, 0.0, -boostToLab));
}

void CollisionGenerator::SampleProductionCrossSection(CollisionEvent& ev, std::uint64_t index) {
  if (!crossSection) {
    return;
  }
  // On its own stream and before the selection touches the nucleons.
  EventSeeder::Uniform u = seeder.MakeUniform(index, EventSeeder::CrossSectionStream);
  HxV3DNucleus& nucleus = *participants->GetWoundedNucleus();
  const double discRadius =
      nucleus.GetOuterRadius() + participants->GetImpactParameterMargin(primary);
  const HxProductionCrossSection::Sample s =
      crossSection->Draw(nucleus, ev.projectileMomentum, discRadius, u);
  ev.productionProbability = s.probability;
  ev.discRadius = s.discRadius;
}

bool CollisionGenerator::SelectAndSplit(CollisionEvent& ev) {
  try {
    participants->BuildInteractions(primary);
  } catch (const HxHadronicException& e) {
    ev.failed = true;
    ev.failure = e.GetMessage();
  } catch (const std::exception& e) {
    ev.failed = true;
    ev.failure = e.what();
  }
  return !ev.failed;
}

void CollisionGenerator::RecordCollision(CollisionEvent& ev) const {
  const HxQGSParticipants::CollisionRecord& record = participants->GetCollisionRecord();
  ev.impactX = record.impactX;
  ev.impactY = record.impactY;
  ev.softInteractions = record.softInteractions;
  ev.diffractiveInteractions = record.diffractiveInteractions;
  ev.cutPomerons = record.cutPomerons;
  ev.excitations = record.excitations;
  ev.kineticEnergyLimitReached = record.kineticEnergyLimitReached;
  for (const HxNucleon& n : participants->GetWoundedNucleus()->GetNucleons()) {
    if (n.AreYouHit()) {
      CollisionEvent::Nucleon w;
      w.pdg = n.GetDefinition()->GetPDGEncoding();
      w.momentum = n.Get4Momentum();
      w.position = n.GetPosition();
      w.bindingEnergy = n.GetBindingEnergy();
      ev.wounded.push_back(w);
    }
  }
}

namespace {

struct BuiltString {
  std::unique_ptr<HxExcitedString> string;
  int collisionType;
  int direction;
};

CollisionEvent::String Describe(const BuiltString& built) {
  const HxExcitedString& string = *built.string;
  CollisionEvent::String s;
  s.collisionType = built.collisionType;
  s.direction = built.direction;
  const HxParton* first = string.GetFirstParton();
  const HxParton* second = string.GetSecondParton();
  s.first = {first->GetPDGcode(), first->GetColour(), first->Get4Momentum()};
  s.second = {second->GetPDGcode(), second->GetColour(), second->Get4Momentum()};
  s.momentum = string.Get4Momentum();
  s.mass = string.GetMass();
  return s;
}

} // namespace

void CollisionGenerator::BuildStrings(CollisionEvent& ev) {
  // All strings first: the balance moves their partons together.
  std::vector<BuiltString> built;
  std::vector<HxStringMomentumBalance::Entry> entries;
  while (HxOwnedPartonPair pair = participants->TakeNextPartonPair()) {
    if (pair->GetParton1() == nullptr || pair->GetParton2() == nullptr) {
      ++ev.brokenPairs; // the partner that is there goes with the pair
      continue;
    }
    const bool soft = pair->GetCollisionType() == HxPartonPair::SOFT;
    built.push_back({soft ? softBuilder.BuildString(pair) : diffractiveBuilder.BuildString(pair),
                     pair->GetCollisionType(), pair->GetDirection()});
    entries.push_back(HxStringMomentumBalance::MakeEntry(built.back().string.get(), *pair));
    ev.rawStringMomentum += built.back().string->Get4Momentum();
  }
  if (configuration.balance) {
    ev.balanceApplied = true;
    ev.balanceStatus = balance.Balance(entries, ev.GetInitialMomentum()).status;
  }
  for (const BuiltString& b : built) {
    ev.strings.push_back(Describe(b));
    const CollisionEvent::String& s = ev.strings.back();
    if (!s.IsSoft() && s.direction == HxPartonPair::TARGET &&
        s.mass > configuration.nucleonMass + ExcitedMassMargin) {
      ++ev.targetExcited;
    }
  }
}

} // namespace hxqgs
