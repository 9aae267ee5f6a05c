// Record of one collision.
#include "generation/CollisionEvent.hh"

#include <cmath>
#include <utility>

namespace hxqgs {

namespace {

// Compares collision records for exact equality, empties one for reuse, and derives the kind of
// event and the momentum sums from its contents. The overloads of Same compare library and
// statistics types member by member, and the equality operators of the nested records build on
// them up to the comparison of whole events. No tolerance is applied: a difference in the last bit
// makes two events unequal. The sums are recomputed from the lists at each call, so they follow
// any change to them.
bool Same(const CLHEP::HepLorentzVector& a, const CLHEP::HepLorentzVector& b) {
  return a.px() == b.px() && a.py() == b.py() && a.pz() == b.pz() && a.e() == b.e();
}

bool Same(const CLHEP::Hep3Vector& a, const CLHEP::Hep3Vector& b) {
  return a.x() == b.x() && a.y() == b.y() && a.z() == b.z();
}

// A counter added to the statistics takes part in the comparison of events only once it is listed
// here.
bool Same(const HxFragmentationStatistics& a, const HxFragmentationStatistics& b) {
  return a.strings == b.strings && a.hadrons == b.hadrons && a.twoHadron == b.twoHadron &&
         a.restarts == b.restarts && a.fallbacks == b.fallbacks &&
         a.lightWithString == b.lightWithString && a.lightWithRemnant == b.lightWithRemnant &&
         a.lightPairs == b.lightPairs && a.unsaved == b.unsaved &&
         a.zSlowEnvelopes == b.zSlowEnvelopes && a.worstImbalance == b.worstImbalance &&
         a.lightWithEvent == b.lightWithEvent && a.lightBaryonPairs == b.lightBaryonPairs &&
         a.rescaledEvents == b.rescaledEvents && a.largestRescaling == b.largestRescaling &&
         a.channelsClosed == b.channelsClosed && a.massRedraws == b.massRedraws &&
         a.massFallbacks == b.massFallbacks;
}

bool Same(const HxDecayer::Counts& a, const HxDecayer::Counts& b) {
  return a.decays == b.decays && a.daughters == b.daughters &&
         a.closedChannels == b.closedChannels &&
         a.closedDaughterChannels == b.closedDaughterChannels;
}

} // namespace

bool CollisionEvent::Parton::operator==(const Parton& o) const {
  return pdg == o.pdg && colour == o.colour && Same(momentum, o.momentum);
}

// Two NaN masses count as equal. NaN differs from itself under ==, so an event holding such a
// string would otherwise be unequal to its own copy. The momentum has no such exception.
bool CollisionEvent::String::operator==(const String& o) const {
  return collisionType == o.collisionType && direction == o.direction && first == o.first &&
         second == o.second && Same(momentum, o.momentum) &&
         (mass == o.mass || (std::isnan(mass) && std::isnan(o.mass))) && fate == o.fate;
}

bool CollisionEvent::Hadron::operator==(const Hadron& o) const {
  return pdg == o.pdg && charge == o.charge && baryonNumber == o.baryonNumber &&
         string == o.string && parent == o.parent && decayed == o.decayed && mass == o.mass &&
         Same(momentum, o.momentum);
}

bool CollisionEvent::Nucleon::operator==(const Nucleon& o) const {
  return pdg == o.pdg && Same(momentum, o.momentum) && Same(position, o.position) &&
         bindingEnergy == o.bindingEnergy;
}

// Keeps the memory of the lists, so that a record reused for many events need not allocate them
// afresh each time. They have to be moved out before the assignment, which would replace them with
// empty ones.
void CollisionEvent::Reset() {
  // Every field from a default-built event, so that none added later is forgotten; the lists
  // are moved out and back in, emptied.
  std::vector<Nucleon> keptWounded = std::move(wounded);
  std::vector<String> keptStrings = std::move(strings);
  std::vector<Hadron> keptHadrons = std::move(hadrons);
  std::string keptFailure = std::move(failure);
  *this = CollisionEvent();
  // Clearing a vector destroys its elements but leaves its capacity.
  keptWounded.clear();
  keptStrings.clear();
  keptHadrons.clear();
  keptFailure.clear();
  wounded = std::move(keptWounded);
  strings = std::move(keptStrings);
  hadrons = std::move(keptHadrons);
  failure = std::move(keptFailure);
}

double CollisionEvent::GetImpactParameter() const {
  return std::hypot(impactX, impactY);
}

// False when the balance did not run, whatever the status says. Any status other than the two
// named here counts as a failure, including one added later.
bool CollisionEvent::BalanceFailed() const {
  using Status = HxStringMomentumBalance::Status;
  return balanceApplied && balanceStatus != Status::Unchanged && balanceStatus != Status::Balanced;
}

// The mixed case has to be tested first: 3 soft and 1 diffractive interactions would otherwise be
// reported as all soft.
CollisionEvent::Kind CollisionEvent::GetKind() const {
  if (softInteractions > 0 && diffractiveInteractions > 0) {
    return Kind::Mixed;
  }
  if (softInteractions > 0) {
    return Kind::AllSoft;
  }
  if (diffractiveInteractions > 0) {
    return Kind::AllDiffractive;
  }
  return Kind::None;
}

// The projectile and the wounded nucleons alone; spectators are left out, since
// GetSpectatorMomentum accounts for them. Without wounded nucleons this is the projectile's
// momentum.
CLHEP::HepLorentzVector CollisionEvent::GetInitialMomentum() const {
  CLHEP::HepLorentzVector p = projectileMomentum;
  for (const Nucleon& n : wounded) {
    p += n.momentum;
  }
  return p;
}

// The vector starts at zero, which is also the result for an event without strings.
CLHEP::HepLorentzVector CollisionEvent::GetStringMomentum() const {
  CLHEP::HepLorentzVector p;
  for (const String& s : strings) {
    p += s.momentum;
  }
  return p;
}

CLHEP::HepLorentzVector CollisionEvent::GetSpectatorMomentum() const {
  // With no nucleon left the result is exactly zero; the subtraction below could leave a remainder
  // from rounding or from the nuclear binding.
  if (GetSpectatorNucleons() <= 0) {
    return CLHEP::HepLorentzVector();
  }
  // The whole nucleus at rest in the laboratory, with the energy as the last component.
  CLHEP::HepLorentzVector p(0.0, 0.0, 0.0, nucleusMass);
  // The opposite of the boost to the laboratory brings it into the frame of the nucleons' momenta,
  // and this has to precede the subtraction.
  p.boostZ(-boostToLab);
  // What the wounded nucleons do not carry stays with the spectators, including the recoil against
  // their momenta.
  for (const Nucleon& n : wounded) {
    p -= n.momentum;
  }
  return p;
}

// Unlike Reset, this does not pick up new fields by itself: one that is not added to the list is
// ignored by the comparison.
bool CollisionEvent::operator==(const CollisionEvent& o) const {
  return index == o.index && boostToLab == o.boostToLab &&
         Same(projectileMomentum, o.projectileMomentum) && impactX == o.impactX &&
         impactY == o.impactY && nucleusA == o.nucleusA && nucleusZ == o.nucleusZ &&
         nucleusMass == o.nucleusMass && wounded == o.wounded && strings == o.strings &&
         Same(rawStringMomentum, o.rawStringMomentum) && balanceApplied == o.balanceApplied &&
         balanceStatus == o.balanceStatus && softInteractions == o.softInteractions &&
         diffractiveInteractions == o.diffractiveInteractions && cutPomerons == o.cutPomerons &&
         excitations == o.excitations && kineticEnergyLimitReached == o.kineticEnergyLimitReached &&
         brokenPairs == o.brokenPairs && targetExcited == o.targetExcited &&
         diffractivePtRedraws == o.diffractivePtRedraws &&
         diffractiveCollinearPts == o.diffractiveCollinearPts &&
         diffractiveOffShell == o.diffractiveOffShell &&
         productionProbability == o.productionProbability && discRadius == o.discRadius &&
         hadronLevel == o.hadronLevel && hadrons == o.hadrons &&
         Same(remnantMomentum, o.remnantMomentum) && Same(fragmentation, o.fragmentation) &&
         Same(decays, o.decays) && failed == o.failed && failure == o.failure;
}

} // namespace hxqgs
