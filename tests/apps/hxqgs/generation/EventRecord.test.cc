// Binary event records: every field survives the trip bit for bit, and damaged records are
// refused rather than misread.
#include "generation/EventRecord.hh"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace hxqgs {

namespace {

// An event with every field away from its default, the vectors with more than one element.
CollisionEvent Filled() {
  // The values need not form a possible collision, since the record has to carry fields as they
  // are, whatever they mean together. What matters is that they differ from the defaults: a field
  // left out by the writer or the reader would come back as its default and fail the first round
  // trip.
  CollisionEvent e;
  // All eight bytes differ, so a lost, swapped or narrowed byte changes the value.
  e.index = 0x0123456789abcdefULL;
  e.boostToLab = 0.9999999999123;
  e.projectileMomentum.set(1.5, -2.25, 9.87654321e4, 1.0e5);
  e.impactX = 1.25e-12;
  e.impactY = -3.5e-13;
  e.nucleusA = 208;
  e.nucleusZ = 82;
  e.nucleusMass = 193.7e3;
  // The loop index enters several values, so the elements differ from each other and a decoder
  // that swapped them or filled one twice would be noticed.
  for (int k = 0; k < 2; ++k) {
    CollisionEvent::Nucleon n;
    n.pdg = k == 0 ? 2212 : 2112;
    n.momentum.set(10.0 + k, -20.0, -3.0e3 - k, 3.1e3);
    n.position.set(1.0e-12, -2.0e-12 * k, 3.0e-12);
    n.bindingEnergy = -7.5 - k;
    e.wounded.push_back(n);
  }
  for (int k = 0; k < 3; ++k) {
    CollisionEvent::String s;
    s.collisionType = k == 0 ? 1 : 2;
    s.direction = k == 1 ? -1 : 1;
    s.first = {2, 1, CLHEP::HepLorentzVector(1.0, 2.0, 3.0 + k, 40.0)};
    s.second = {2101, -1, CLHEP::HepLorentzVector(-1.0, -2.0, -3.0, 50.0 + k)};
    s.momentum = s.first.momentum + s.second.momentum;
    // Set by hand, not computed from the momentum: the stored mass has to come back as written, a
    // negative one included, so a decoder may not derive it again from the four-momentum.
    s.mass = k == 2 ? -12.5 : 88.25;
    s.fate = k == 0 ? CollisionEvent::Fate::Unsaved : CollisionEvent::Fate::Fragmented;
    e.strings.push_back(s);
  }
  // Deliberately not the sum of the strings above, whose px adds up to 0 and not 1.5; recomputing
  // this field while decoding would show.
  e.rawStringMomentum = CLHEP::HepLorentzVector(1.5, -2.25, 1e5, 1.25e5);
  e.balanceApplied = true;
  e.balanceStatus = HxStringMomentumBalance::Status::NoSolution;
  // Some of these counts are equal, such as brokenPairs and targetExcited, so the plain round trip
  // could not tell them swapped. The field table can, because it sets one of them to 0 while the
  // other stays 1.
  e.softInteractions = 3;
  e.diffractiveInteractions = 2;
  e.cutPomerons = 7;
  e.brokenPairs = 1;
  e.targetExcited = 1;
  e.diffractivePtRedraws = 2;
  e.diffractiveCollinearPts = 1;
  e.diffractiveOffShell = 3;
  e.excitations = 2;
  e.kineticEnergyLimitReached = true;
  e.productionProbability = 0.625;
  e.discRadius = 8.6e-12;
  e.hadronLevel = true;
  for (int k = 0; k < 3; ++k) {
    CollisionEvent::Hadron h;
    h.pdg = k == 0 ? 113 : 211 * (k == 1 ? 1 : -1);
    h.charge = k == 0 ? 0 : (k == 1 ? 1 : -1);
    h.baryonNumber = k - 1;
    // The first hadron names string 2 and its daughters string 1, which no real decay chain would
    // do. The record stores these indices without relating them to each other.
    h.string = k == 0 ? 2 : 1;
    h.parent = k == 0 ? -1 : 0;
    h.decayed = k == 0;
    h.mass = 775.0 + k;
    h.momentum.set(1.0 + k, 2.0, -3.0e4 * k, 3.1e4);
    e.hadrons.push_back(h);
  }
  e.remnantMomentum.set(-1.0, 2.0, -1.9e5, 1.95e5);
  // Filled by position, in the order the members are declared: 18 values, none of them zero,
  // because the table below resets these members to zero one at a time. Reordering the members
  // shifts the values silently, and a member added at the end would keep its default here without
  // an error from the compiler.
  e.fragmentation = {2, 9, 1, 3, 1, 4, 5, 2, 1, 6, 2.5e-13, 3, 1, 2, 0.04, 5, 7, 1};
  e.decays = {7, 15, 1, 2};
  e.failed = true;
  // The length is given because construction from a plain C string would stop at the embedded zero
  // byte. The 30 bytes are the 29 characters written plus the literal's own terminating zero, so
  // the message also ends in a zero byte. The damaged-record test counts back over the same 30
  // bytes.
  e.failure = std::string("a message with a \0 byte and \xff", 30);
  return e;
}

// Returns the payload without its header, which is the form Decode takes. On the way it checks
// that the size in the header counts the payload alone. The check is an EXPECT because a fatal
// gtest assertion cannot be used in a function that returns a value.
std::string Record(const CollisionEvent& e) {
  std::string framed;
  EventRecord::Append(e, framed);
  EXPECT_EQ(EventRecord::FramedSize(framed.data()), framed.size() - EventRecord::HeaderSize);
  return framed.substr(EventRecord::HeaderSize);
}

CollisionEvent RoundTrip(const CollisionEvent& e) {
  const std::string r = Record(e);
  return EventRecord::Decode(r.data(), r.size());
}

TEST(EventRecord, EveryFieldRoundTripsExactlyAndReachesTheRecord) {
  using Change = std::function<void(CollisionEvent&)>;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each row changes one field to a value other than the one in Filled. Nothing ties the table to
  // the struct, so a new field of the event needs both a value there and a row here. The NaN row
  // passes only if the event comparison takes two NaN masses as equal.
  const std::vector<std::pair<const char*, Change>> fields = {
      {"index", [](auto& e) { e.index = ~e.index; }},
      {"boostToLab", [](auto& e) { e.boostToLab = std::nextafter(e.boostToLab, 2.0); }},
      {"projectileMomentum", [](auto& e) { e.projectileMomentum.setE(-0.0); }},
      {"impactX", [](auto& e) { e.impactX = std::nextafter(e.impactX, 1.0); }},
      {"impactY", [](auto& e) { e.impactY = 0.0; }},
      {"nucleusA", [](auto& e) { e.nucleusA = 12; }},
      {"nucleusZ", [](auto& e) { e.nucleusZ = -1; }},
      {"nucleusMass", [](auto& e) { e.nucleusMass *= 3.0; }},
      {"wounded count", [](auto& e) { e.wounded.pop_back(); }},
      {"wounded pdg", [](auto& e) { e.wounded[1].pdg = 2212; }},
      {"wounded momentum", [](auto& e) { e.wounded[1].momentum.setPy(1e-300); }},
      {"wounded position", [](auto& e) { e.wounded[0].position.setZ(-5.0); }},
      {"wounded binding", [](auto& e) { e.wounded[0].bindingEnergy = 0.0; }},
      {"no strings", [](auto& e) { e.strings.clear(); }},
      {"string type", [](auto& e) { e.strings[2].collisionType = 1; }},
      {"string direction", [](auto& e) { e.strings[2].direction = -1; }},
      {"first pdg", [](auto& e) { e.strings[1].first.pdg = -3; }},
      {"first colour", [](auto& e) { e.strings[1].first.colour = -1; }},
      {"first momentum", [](auto& e) { e.strings[1].first.momentum.setPx(7.0); }},
      {"second pdg", [](auto& e) { e.strings[0].second.pdg = 1103; }},
      {"second colour", [](auto& e) { e.strings[0].second.colour = 1; }},
      {"second momentum", [](auto& e) { e.strings[0].second.momentum.setPz(7.0); }},
      {"string momentum", [](auto& e) { e.strings[0].momentum.setE(1e308); }},
      {"string mass NaN", [nan](auto& e) { e.strings[0].mass = nan; }},
      {"rawStringMomentum", [](auto& e) { e.rawStringMomentum.setE(0.0); }},
      {"balanceApplied", [](auto& e) { e.balanceApplied = false; }},
      {"balanceStatus",
       [](auto& e) { e.balanceStatus = HxStringMomentumBalance::Status::Balanced; }},
      {"softInteractions", [](auto& e) { e.softInteractions = 0; }},
      {"diffractiveInteractions", [](auto& e) { e.diffractiveInteractions = 0; }},
      {"cutPomerons", [](auto& e) { e.cutPomerons = 400; }},
      {"brokenPairs", [](auto& e) { e.brokenPairs = 0; }},
      {"targetExcited", [](auto& e) { e.targetExcited = 0; }},
      {"diffractivePtRedraws", [](auto& e) { e.diffractivePtRedraws = 0; }},
      {"diffractiveCollinearPts", [](auto& e) { e.diffractiveCollinearPts = 0; }},
      {"diffractiveOffShell", [](auto& e) { e.diffractiveOffShell = 0; }},
      {"excitations", [](auto& e) { e.excitations = 0; }},
      {"kineticEnergyLimitReached", [](auto& e) { e.kineticEnergyLimitReached = false; }},
      {"productionProbability", [](auto& e) { e.productionProbability = -1.0; }},
      {"discRadius", [](auto& e) { e.discRadius = 0.0; }},
      {"string fate", [](auto& e) { e.strings[1].fate = CollisionEvent::Fate::Photon; }},
      {"hadronLevel", [](auto& e) { e.hadronLevel = false; }},
      {"no hadrons", [](auto& e) { e.hadrons.clear(); }},
      {"hadron pdg", [](auto& e) { e.hadrons[2].pdg = 22; }},
      {"hadron charge", [](auto& e) { e.hadrons[2].charge = 2; }},
      {"hadron baryon number", [](auto& e) { e.hadrons[1].baryonNumber = -1; }},
      {"hadron string", [](auto& e) { e.hadrons[1].string = 0; }},
      {"hadron parent", [](auto& e) { e.hadrons[2].parent = 1; }},
      {"hadron decayed", [](auto& e) { e.hadrons[0].decayed = false; }},
      {"hadron mass", [](auto& e) { e.hadrons[0].mass = 770.0; }},
      {"hadron momentum", [](auto& e) { e.hadrons[1].momentum.setPy(-2.0); }},
      {"remnantMomentum", [](auto& e) { e.remnantMomentum.setPx(1.0); }},
      {"fragmented strings", [](auto& e) { e.fragmentation.strings = 0; }},
      {"fragmentation hadrons", [](auto& e) { e.fragmentation.hadrons = 0; }},
      {"two-hadron strings", [](auto& e) { e.fragmentation.twoHadron = 0; }},
      {"restarts", [](auto& e) { e.fragmentation.restarts = 0; }},
      {"fallbacks", [](auto& e) { e.fragmentation.fallbacks = 0; }},
      {"light with string", [](auto& e) { e.fragmentation.lightWithString = 0; }},
      {"light with remnant", [](auto& e) { e.fragmentation.lightWithRemnant = 0; }},
      {"light pairs", [](auto& e) { e.fragmentation.lightPairs = 0; }},
      {"unsaved", [](auto& e) { e.fragmentation.unsaved = 0; }},
      {"slow z envelopes", [](auto& e) { e.fragmentation.zSlowEnvelopes = 0; }},
      {"worst imbalance", [](auto& e) { e.fragmentation.worstImbalance = 0.0; }},
      {"light with event", [](auto& e) { e.fragmentation.lightWithEvent = 0; }},
      {"light baryon pairs", [](auto& e) { e.fragmentation.lightBaryonPairs = 0; }},
      {"rescaled events", [](auto& e) { e.fragmentation.rescaledEvents = 0; }},
      {"largest rescaling", [](auto& e) { e.fragmentation.largestRescaling = 0.0; }},
      {"channels closed", [](auto& e) { e.fragmentation.channelsClosed = 0; }},
      {"mass redraws", [](auto& e) { e.fragmentation.massRedraws = 0; }},
      {"mass fallbacks", [](auto& e) { e.fragmentation.massFallbacks = 0; }},
      {"decays", [](auto& e) { e.decays.decays = 0; }},
      {"daughters", [](auto& e) { e.decays.daughters = 0; }},
      {"closed channels", [](auto& e) { e.decays.closedChannels = 0; }},
      {"closed daughter channels", [](auto& e) { e.decays.closedDaughterChannels = 0; }},
      {"failed", [](auto& e) { e.failed = false; }},
      {"failure", [](auto& e) { e.failure.clear(); }},
  };
  const CollisionEvent base = Filled();
  // Fatal, because the rows below are judged against this event and would say nothing if it did
  // not survive by itself.
  ASSERT_EQ(RoundTrip(base), base);
  // The opposite extreme: no nucleons, strings or hadrons and an empty message, so the counts and
  // the length are zero.
  EXPECT_EQ(RoundTrip(CollisionEvent()), CollisionEvent());
  const std::string baseRecord = Record(base);
  for (const auto& [name, change] : fields) {
    CollisionEvent e = base;
    change(e);
    // If the comparison overlooked the field, the round-trip check two lines down would pass even
    // for a decoder that lost the change, so the test stops here.
    ASSERT_NE(e, base) << name << ": the change is not seen by the comparison";
    EXPECT_NE(Record(e), baseRecord) << name << " is not in the record";
    EXPECT_EQ(RoundTrip(e), e) << name;
  }
  // Bit for bit, beyond what == sees: the sign of zero.
  CollisionEvent negativeZero = base;
  // The -0.0 energy in the table replaces 1.0e5, so a decoder that dropped the sign would still
  // pass there; it takes signbit to notice.
  negativeZero.impactY = -0.0;
  EXPECT_TRUE(std::signbit(RoundTrip(negativeZero).impactY));
}

TEST(EventRecord, RecordsFollowEachOtherInOneBuffer) {
  CollisionEvent a = Filled();
  CollisionEvent b;
  b.index = 5;
  std::string buffer;
  EventRecord::Append(a, buffer);
  EventRecord::Append(b, buffer);
  // FramedSize takes a pointer to the start of a header, not to the payload. With a first payload
  // of n bytes, the second header starts at HeaderSize + n. The pointer taken there is into the
  // buffer, which must not grow while it is in use.
  const std::size_t first = EventRecord::FramedSize(buffer.data());
  const char* second = buffer.data() + EventRecord::HeaderSize + first;
  EXPECT_EQ(EventRecord::Decode(buffer.data() + EventRecord::HeaderSize, first), a);
  EXPECT_EQ(EventRecord::Decode(second + EventRecord::HeaderSize, EventRecord::FramedSize(second)),
            b);
  // Into one event, as the merge decodes them: nothing of the full event stays in the other.
  CollisionEvent reused;
  // The full event has to come first: its nucleons, strings, hadrons and message are what could be
  // left behind when the nearly empty one is decoded over it. In the reverse order leftovers would
  // go unnoticed.
  EventRecord::Decode(buffer.data() + EventRecord::HeaderSize, first, reused);
  EXPECT_EQ(reused, a);
  EventRecord::Decode(second + EventRecord::HeaderSize, EventRecord::FramedSize(second), reused);
  EXPECT_EQ(reused, b);
}

TEST(EventRecord, DamagedRecordsAreRefused) {
  const std::string good = Record(Filled());
  // Offset of the count of wounded nucleons: index, boost, 4-vector, x, y, A, Z, mass.
  const std::size_t woundedCount = 8 + 8 + 32 + 8 + 8 + 4 + 4 + 8;
  // Offset of the failed flag: the last 8 + 30 bytes are the message, before them the flag.
  const std::size_t flag = good.size() - 30 - 8 - 1;
  // Offset of a string's fate: where the records of two fates differ.
  CollisionEvent other = Filled();
  other.strings[1].fate = CollisionEvent::Fate::OneHadron;
  const std::string changed = Record(other);
  // Finding the offset by comparison avoids spelling out the layout of a string. It needs both
  // records to be equally long, which holds as long as a fate takes the same space whatever its
  // value.
  const std::size_t fate = static_cast<std::size_t>(
      std::mismatch(good.begin(), good.end(), changed.begin()).first - good.begin());
  // The count of eight 0xff bytes is 2^64 - 1 when read as unsigned, so multiplying it by an
  // element size would wrap around. The byte 5 must stay outside the fates the decoder knows;
  // adding a fate can call for a larger value.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", std::string()},
      {"truncated by one byte", good.substr(0, good.size() - 1)},
      {"half", good.substr(0, good.size() / 2)},
      {"trailing byte", good + '\0'},
      {"huge count", std::string(good).replace(woundedCount, 8, std::string(8, '\xff'))},
      {"flag neither 0 nor 1", std::string(good).replace(flag, 1, "\x02")},
      {"no such fate", std::string(good).replace(fate, 1, "\x05")},
  };
  for (const auto& [name, bytes] : cases) {
    // The exception type matters: a std::length_error or std::bad_alloc from sizing a vector by a
    // damaged count is not a std::runtime_error and would fail here, so the count has to be
    // refused before memory is requested for it.
    EXPECT_THROW(EventRecord::Decode(bytes.data(), bytes.size()), std::runtime_error) << name;
  }
}

} // namespace

} // namespace hxqgs
