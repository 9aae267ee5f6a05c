// One collision at a time, with the driver's bookkeeping of what came out.
#include "generation/CollisionGenerator.hh"

#include "generation/EventKinematics.hh"

#include "HxGammaParticipants.hh"
#include "HxHadronicException.hh"
#include "HxPartonPair.hh"
#include "HxQGSParticipants.hh"

#include "HxExcitedString.hh"
#include "HxHadron.hh"
#include "HxNucleon.hh"
#include "HxParticleDefinition.hh"
#include "HxParton.hh"
#include "HxPomeronCrossSection.hh"
#include "HxV3DNucleus.hh"

#include <CLHEP/Units/PhysicalConstants.h>

#include <cmath>
#include <vector>

namespace hxqgs {

// Turns an event index into one recorded collision, and on request into its hadrons. The
// constructor settles what all events share: the participants' model, the beam in the model's
// frame and the optional tools, whose null pointers later switch steps off. Generate then runs the
// steps in a fixed order, each reading what earlier ones left in the event, in the participants or
// in the scratch lists. The nucleus is recorded before the strings because the balance needs the
// wounded nucleons, and a model failure ends the event before any string is built.
CollisionGenerator::CollisionGenerator(const RunConfiguration& c)
    : configuration(c), seeder(c.seed) {
  // Every cut pomeron the pomeron model gives, and a disc as wide as its inelastic reach.
  constexpr int limit = HxQGSParticipants::NoCutPomeronLimit;
  constexpr auto disc = HxQGSParticipants::ImpactParameterDisc::PomeronReach;
  // For a photon crossSection stays null, which is what SampleProductionCrossSection and
  // HasProductionCrossSection test.
  if (c.IsPhoton()) {
    participants = std::make_unique<HxGammaParticipants>(limit, disc);
  } else {
    participants = std::make_unique<HxQGSParticipants>(limit, disc);
    crossSection = std::make_unique<HxProductionCrossSection>(c.projectile);
  }
  boostToLab = EventKinematics::ModelFrameVelocity(c);
  CLHEP::HepLorentzVector beam(0.0, 0.0, c.plab, c.elab);
  // The boost by minus the frame's velocity makes beam and target nucleon meet with opposite
  // momenta. With p = 4, E = 5 and M = 3 the velocity is 4 / 8 = 0.5, the beam's pz becomes 1.155
  // * (4 - 0.5 * 5) = 1.73 and a nucleon at rest gets -1.155 * 0.5 * 3 = -1.73.
  beam.boostZ(-boostToLab);
  primary.SetDefinition(c.projectile);
  primary.SetMomentum(beam.vect());
  const HxPomeronCrossSection pomeron(c.projectile);
  inelasticCrossSection = pomeron.GetInelasticCrossSection(c.sqrtSNN * c.sqrtSNN);
  // The two are made together: Generate tests only fragmentation, while MakeHadrons uses both.
  if (!c.stringsOnly) {
    fragmentation = std::make_unique<HxEventFragmentation>();
    decayer = std::make_unique<HxDecayer>(StableSet(c));
  }
}

HxStableSet CollisionGenerator::StableSet(const RunConfiguration& c) {
  HxStableSet set = c.decayAll ? HxStableSet::DecayAll() : HxStableSet::Default();
  for (const int code : c.stableCodes) {
    // Added on top of either base set, so a listed code is kept even with decayAll.
    set.Keep(code);
  }
  return set;
}

// Defined here because the header only forward-declares HxQGSParticipants, and deleting through
// its unique_ptr needs the complete type.
CollisionGenerator::~CollisionGenerator() = default;

void CollisionGenerator::DrainPartonPairs() {
  // Taking a pair passes its ownership to a temporary, which deletes it at once; a null pair ends
  // the loop.
  while (participants->TakeNextPartonPair()) {
  }
}

CollisionEvent CollisionGenerator::Generate(std::uint64_t index) {
  CollisionEvent ev;
  Generate(index, ev);
  return ev;
}

void CollisionGenerator::Generate(std::uint64_t index, CollisionEvent& ev) {
  // Comes before anything that draws, and its scope covers every return and any exception that
  // passes through.
  const HxScopedEngine installed(engine);
  ev.Reset();
  ev.index = index;
  ev.boostToLab = boostToLab;
  ev.projectileMomentum = CLHEP::HepLorentzVector(primary.GetMomentum(), primary.GetTotalEnergy());
  ev.nucleusA = configuration.targetA;
  ev.nucleusZ = configuration.targetZ;

  seeder.Seed(engine, index, EventSeeder::ModelStream);
  // Pairs left over from an earlier event would otherwise be taken for this one's.
  DrainPartonPairs();
  PrepareNucleus();
  SampleProductionCrossSection(ev, index);
  const bool built = SelectAndSplit(ev);
  // Runs for a failed event too, which therefore still gets its nucleusMass. It has to precede
  // BuildStrings, whose balance target sums the projectile and the wounded nucleons.
  RecordNucleus(ev);
  if (!built) {
    DrainPartonPairs();
    return;
  }
  RecordCollision(ev);
  BuildStrings(ev);
  if (fragmentation) {
    MakeHadrons(ev);
  }
}

void CollisionGenerator::PrepareNucleus() {
  participants->Init(configuration.targetA, configuration.targetZ);
  // The nucleus is built first and then set moving along -z, against the beam, so both the
  // cross-section sample and the selection see it in the model's frame.
  participants->DoLorentzBoost(CLHEP::Hep3Vector(0.0, 0.0, -boostToLab));
}

void CollisionGenerator::SampleProductionCrossSection(CollisionEvent& ev, std::uint64_t index) {
  if (!crossSection) {
    // The event keeps its defaults, a probability of -1 and a radius of 0, which mark the sample
    // as not computed.
    return;
  }
  // On its own stream and before the selection touches the nucleons.
  EventSeeder::Uniform u = seeder.MakeUniform(index, EventSeeder::CrossSectionStream);
  HxV3DNucleus& nucleus = *participants->GetWoundedNucleus();
  // A nucleus reaching out to 7 fm with a margin of 2 fm gives a disc of 9 fm.
  const double discRadius =
      nucleus.GetOuterRadius() + participants->GetImpactParameterMargin(primary);
  const HxProductionCrossSection::Sample s =
      crossSection->Draw(nucleus, ev.projectileMomentum, discRadius, u);
  ev.productionProbability = s.probability;
  ev.discRadius = s.discRadius;
}

bool CollisionGenerator::SelectAndSplit(CollisionEvent& ev) {
  try {
    // Inside the try block, so that an HxHadronicException thrown by the hook is handled just like
    // one from BuildInteractions.
    if (modelHook) {
      modelHook(ev.index);
    }
    participants->BuildInteractions(primary);
  } catch (const HxHadronicException& e) {
    ev.failed = true;
    ev.failure = e.GetMessage();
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
  ev.diffractivePtRedraws = record.diffractiveSplits.ptRedraws;
  ev.diffractiveCollinearPts = record.diffractiveSplits.collinearPts;
  ev.diffractiveOffShell = record.diffractiveSplits.offShell;
}

// One pass over the nucleons: the nucleus's mass (the selection changes no nucleon's type or
// binding energy, so summing after it gives the same) and, unless the model failed, the
// wounded nucleons.
void CollisionGenerator::RecordNucleus(CollisionEvent& ev) const {
  for (const HxNucleon& n : participants->GetWoundedNucleus()->GetNucleons()) {
    // Adds to the zero left by Reset. Nucleons of 938 and 940 MeV, each bound by 8 MeV, give 930 +
    // 932 = 1862 MeV.
    ev.nucleusMass += n.GetDefinition()->GetPDGMass() - n.GetBindingEnergy();
    if (n.AreYouHit() && !ev.failed) {
      CollisionEvent::Nucleon& w = ev.wounded.emplace_back();
      w.pdg = n.GetDefinition()->GetPDGEncoding();
      w.momentum = n.Get4Momentum();
      w.position = n.GetPosition();
      w.bindingEnergy = n.GetBindingEnergy();
    }
  }
}

void CollisionGenerator::BuildStrings(CollisionEvent& ev) {
  // All strings first: the balance moves their partons together.
  built.clear();
  entries.clear();
  while (HxOwnedPartonPair pair = participants->TakeNextPartonPair()) {
    if (pair->GetParton1() == nullptr || pair->GetParton2() == nullptr) {
      ++ev.brokenPairs; // the partner that is there goes with the pair
      continue;
    }
    const bool soft = pair->GetCollisionType() == HxPartonPair::SOFT;
    std::unique_ptr<HxExcitedString> string =
        soft ? softBuilder.BuildString(pair) : diffractiveBuilder.BuildString(pair);
    // Taken before the balance can move the partons; this copy is what the event records when the
    // balance is off or does not end as Balanced.
    const CLHEP::HepLorentzVector momentum = string->Get4Momentum();
    ev.rawStringMomentum += momentum;
    // The raw pointer has to be taken before the next line moves the string into built. The move
    // changes the owner, not the string's address, even when built grows.
    entries.push_back(HxStringMomentumBalance::MakeEntry(string.get(), *pair));
    built.push_back({std::move(string), pair->GetCollisionType(), pair->GetDirection(), momentum});
  }
  // Only a successful balance moves partons; otherwise the strings are as built.
  bool moved = false;
  if (configuration.balance) {
    ev.balanceApplied = true;
    ev.balanceStatus = balance.Balance(entries, ev.GetInitialMomentum(), balanceWorkspace).status;
    moved = ev.balanceStatus == HxStringMomentumBalance::Status::Balanced;
  }
  // With a nucleon mass of 938 MeV the threshold is 1063 MeV: a diffractive target string of 1100
  // MeV counts as excited, one of 1000 MeV does not. A space-like sum has a negative mass and
  // never counts.
  const double excitedMass = configuration.nucleonMass + ExcitedMassMargin;
  for (const BuiltString& b : built) {
    CollisionEvent::String& s = ev.strings.emplace_back();
    s.collisionType = b.collisionType;
    s.direction = b.direction;
    const HxParton* first = b.string->GetFirstParton();
    const HxParton* second = b.string->GetSecondParton();
    s.first = {first->GetPDGcode(), first->GetColour(), first->Get4Momentum()};
    s.second = {second->GetPDGcode(), second->GetColour(), second->Get4Momentum()};
    s.momentum = moved ? b.string->Get4Momentum() : b.momentum;
    s.mass = s.momentum.m(); // HxExcitedString::GetMass of that sum
    if (!s.IsSoft() && s.direction == HxPartonPair::TARGET && s.mass > excitedMass) {
      ++ev.targetExcited;
    }
  }
  // The strings, and with them their partons, go now; the lists keep their storage.
  entries.clear();
  built.clear();
}

// The strings as the event ends, the spectators as the remnant that light strings may exchange
// momentum with; a failure of fragmentation or of a decay fails the event, which then holds
// nothing.
void CollisionGenerator::MakeHadrons(CollisionEvent& ev) {
  stringEnds.clear();
  fragmentedStrings.clear();
  for (std::size_t i = 0; i < ev.strings.size(); ++i) {
    const CollisionEvent::String& s = ev.strings[i];
    if (IsUnexcitedPhoton(s)) {
      continue;
    }
    stringEnds.push_back({{s.first.pdg, s.first.momentum}, {s.second.pdg, s.second.momentum}});
    // Keeps position j here matched to stringEnds[j]. If string 1 of 0, 1, 2 is an unexcited
    // photon, the list is 0, 2, and AddUnexcitedPhotons later makes it 0, 2, 1.
    fragmentedStrings.push_back(static_cast<int>(i));
  }
  // Both counters are reset for each event, because RecordHadrons copies their totals as this
  // event's own.
  fragmentation->ResetStatistics();
  decayer->ResetCounts();
  try {
    // The spectators' momentum rests on the nucleus mass and wounded nucleons recorded earlier.
    // With no spectators there is no remnant to exchange momentum with, so the other overload is
    // used.
    if (ev.GetSpectatorNucleons() > 0) {
      fragmentation->Fragment(stringEnds, ev.GetSpectatorMomentum(), fragmented);
    } else {
      fragmentation->Fragment(stringEnds, fragmented);
    }
    // After Fragment, which fills the result, and before Decay, so that the photons stand ahead of
    // the decay products.
    AddUnexcitedPhotons(ev);
    decayer->Decay(fragmented.hadrons);
  } catch (const HxHadronicException& e) {
    ev.failed = true;
    ev.failure = e.GetMessage();
    ev.wounded.clear();
    ev.strings.clear();
    // Leaves before RecordHadrons, so hadronLevel stays false and the hadron list empty.
    return;
  }
  RecordHadrons(ev);
}

bool CollisionGenerator::IsUnexcitedPhoton(const CollisionEvent::String& s) const {
  return configuration.IsPhoton() &&
         EventKinematics::KindOf(s) == EventKinematics::DiffractiveProjectile &&
         std::abs(s.mass) < UnexcitedPhotonMass;
}

// The photons behind the strings' hadrons, each its string's one particle.
void CollisionGenerator::AddUnexcitedPhotons(const CollisionEvent& ev) {
  for (std::size_t i = 0; i < ev.strings.size(); ++i) {
    if (IsUnexcitedPhoton(ev.strings[i])) {
      // The photon's index and the start of its half-open range: behind 12 hadrons it sits at 12
      // with the range 12 to 13.
      const int at = static_cast<int>(fragmented.hadrons.size());
      fragmented.hadrons.push_back(HxHadron{configuration.projectile, 0.0, ev.strings[i].momentum,
                                            HxHadron::FROM_STRING, false});
      fragmented.strings.push_back(
          {at, at + 1, HxEventFragmentation::Outcome::OneHadron, HxEventFragmentation::NO_PARTNER});
      fragmentedStrings.push_back(static_cast<int>(i));
    }
  }
}

void CollisionGenerator::RecordHadrons(CollisionEvent& ev) const {
  using Outcome = HxEventFragmentation::Outcome;
  ev.hadronLevel = true;
  // Without spectators Fragment was given no remnant, so zero is recorded rather than whatever the
  // reused result holds.
  ev.remnantMomentum =
      ev.GetSpectatorNucleons() > 0 ? fragmented.remnant : CLHEP::HepLorentzVector();
  ev.hadrons.resize(fragmented.hadrons.size());
  for (std::size_t j = 0; j < fragmented.strings.size(); ++j) {
    const HxEventFragmentation::StringHadrons& range = fragmented.strings[j];
    const int i = fragmentedStrings[j];
    CollisionEvent::String& s = ev.strings[static_cast<std::size_t>(i)];
    // Position is tested first because photons carry the outcome OneHadron too. They were appended
    // behind the fragmented strings, so with two entries in stringEnds, j = 2 is a photon.
    s.fate = j >= stringEnds.size()                 ? CollisionEvent::Fate::Photon
             : range.outcome == Outcome::Fragmented ? CollisionEvent::Fate::Fragmented
             : range.outcome == Outcome::OneHadron  ? CollisionEvent::Fate::OneHadron
                                                    : CollisionEvent::Fate::Unsaved;
    // Marks only the strings' own hadrons; decay products lie outside these ranges and get their
    // string in the next loop.
    for (int k = range.begin; k < range.end; ++k) {
      ev.hadrons[static_cast<std::size_t>(k)].string = i;
    }
  }
  for (std::size_t k = 0; k < fragmented.hadrons.size(); ++k) {
    const HxHadron& from = fragmented.hadrons[k];
    CollisionEvent::Hadron& h = ev.hadrons[k];
    const HxParticleDefinition& definition = *from.definition;
    h.pdg = definition.GetPDGEncoding();
    // Whole charges: rounded by hand, std::lround costs a tenth of this loop.
    const double charge = definition.GetPDGCharge() / CLHEP::eplus;
    // The cast truncates toward zero, so the half must carry the charge's sign: 0.999 becomes
    // 1.499 and gives 1, -0.999 becomes -1.499 and gives -1. Adding +0.5 to the latter would give
    // 0.
    h.charge = static_cast<int>(charge + (charge < 0.0 ? -0.5 : 0.5));
    h.baryonNumber = definition.GetBaryonNumber();
    h.parent = from.parent;
    if (from.parent >= 0) {
      // Relies on a parent standing before its products. If hadron 2 is from string 1, its product
      // 5 takes 1 from it, and a product 9 of hadron 5 then takes 1 in turn.
      h.string = ev.hadrons[static_cast<std::size_t>(from.parent)].string;
    }
    h.decayed = from.decayed;
    h.mass = from.mass;
    h.momentum = from.momentum;
  }
  ev.fragmentation = fragmentation->GetStatistics();
  ev.decays = decayer->GetCounts();
}

} // namespace hxqgs
