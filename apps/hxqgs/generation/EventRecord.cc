// Binary records of collisions.
#include "generation/EventRecord.hh"

#include <cstring>
#include <limits>
#include <stdexcept>
#include <type_traits>

namespace hxqgs {

namespace {

// Turns a collision event into a length-framed run of bytes and back. The field lists are
// templates over an archive, and three archives walk them: Sizer adds up the bytes, Writer copies
// the fields out, and Reader copies them in and checks them. Append runs Sizer first, makes room
// in the buffer, then runs Writer over the same event; Decode runs Reader over one record's bytes.
// The bytes carry no names or tags, so the order and type of the fields are the format itself, and
// a change to either makes earlier records unreadable.
template <class Archive, class Statistics> void FragmentationFields(Archive& a, Statistics& f) {
  a(f.strings);
  a(f.hadrons);
  a(f.twoHadron);
  a(f.restarts);
  a(f.fallbacks);
  a(f.lightWithString);
  a(f.lightWithRemnant);
  a(f.lightPairs);
  a(f.unsaved);
  a(f.zSlowEnvelopes);
  a(f.worstImbalance);
  a(f.lightWithEvent);
  a(f.lightBaryonPairs);
  a(f.rescaledEvents);
  a(f.largestRescaling);
  a(f.channelsClosed);
  a(f.massRedraws);
  a(f.massFallbacks);
}

// The model's part of an event: the beam, the nucleus and the strings.
template <class Archive, class Event> void CollisionFields(Archive& a, Event& e) {
  a(e.index);
  a(e.boostToLab);
  a(e.projectileMomentum);
  a(e.impactX);
  a(e.impactY);
  a(e.nucleusA);
  a(e.nucleusZ);
  a(e.nucleusMass);
  a.Sequence(e.wounded, [&a](auto& n) {
    a(n.pdg);
    a(n.momentum);
    a(n.position);
    a(n.bindingEnergy);
  });
  a.Sequence(e.strings, [&a](auto& s) {
    a(s.collisionType);
    a(s.direction);
    // The pointer deduces its constness from the string, so one body serves both the const event
    // being written and the one being filled.
    for (auto* p : {&s.first, &s.second}) {
      a(p->pdg);
      a(p->colour);
      a(p->momentum);
    }
    a(s.momentum);
    a(s.mass);
    a(s.fate);
  });
}

// The counts of the model's selection and split-up, the balance and the cross-section sample.
template <class Archive, class Event> void CountFields(Archive& a, Event& e) {
  a(e.rawStringMomentum);
  a(e.balanceApplied);
  a(e.balanceStatus);
  a(e.softInteractions);
  a(e.diffractiveInteractions);
  a(e.cutPomerons);
  a(e.brokenPairs);
  a(e.targetExcited);
  a(e.diffractivePtRedraws);
  a(e.diffractiveCollinearPts);
  a(e.diffractiveOffShell);
  a(e.excitations);
  a(e.kineticEnergyLimitReached);
  a(e.productionProbability);
  a(e.discRadius);
}

// The hadrons of fragmentation and decays, with their counts.
template <class Archive, class Event> void HadronFields(Archive& a, Event& e) {
  a(e.hadronLevel);
  a.Sequence(e.hadrons, [&a](auto& h) {
    a(h.pdg);
    a(h.charge);
    a(h.baryonNumber);
    a(h.string);
    a(h.parent);
    a(h.decayed);
    a(h.mass);
    a(h.momentum);
  });
  a(e.remnantMomentum);
  FragmentationFields(a, e.fragmentation);
  a(e.decays.decays);
  a(e.decays.daughters);
  a(e.decays.closedChannels);
  a(e.decays.closedDaughterChannels);
}

// The one list of what a record holds, in its order. A field added to CollisionEvent is added
// to one of the lists above, and to the round-trip test's table of fields.
template <class Archive, class Event> void Fields(Archive& a, Event& e) {
  CollisionFields(a, e);
  CountFields(a, e);
  HadronFields(a, e);
  a(e.failed);
  a(e.failure);
}

// Bytes of a record, from the same list of fields as the writer, so that the record is
// written into storage of its exact size without growing a buffer piece by piece.
class Sizer {
public:
  template <class T>
  std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>> operator()(const T&) {
    bytes += sizeof(T);
  }
  // Sizes here must match what Writer puts out, which is one byte for a flag. A size too small
  // would let Writer run past its storage; one too large would leave bytes that Decode refuses as
  // trailing.
  void operator()(const bool&) { bytes += 1; }
  void operator()(const HxStringMomentumBalance::Status&) { bytes += sizeof(std::int32_t); }
  void operator()(const CollisionEvent::Fate&) { bytes += 1; }
  void operator()(const CLHEP::HepLorentzVector&) { bytes += 4 * sizeof(double); }
  void operator()(const CLHEP::Hep3Vector&) { bytes += 3 * sizeof(double); }
  // A 64-bit count, then the characters without a terminator: "abc" takes 8 + 3 = 11 bytes, an
  // empty string 8.
  void operator()(const std::string& s) { bytes += sizeof(std::uint64_t) + s.size(); }
  template <class T, class F> void Sequence(const std::vector<T>& items, F each) {
    bytes += sizeof(std::uint64_t);
    for (const T& item : items) {
      each(item);
    }
  }
  std::size_t bytes = 0;
};

// Writes through a bare cursor without bounds checks, so the storage must already have the size
// that Sizer found for the same, unchanged event.
class Writer {
public:
  explicit Writer(char* to) : at(to) {}

  template <class T>
  std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>> operator()(const T& v) {
    Put(&v, sizeof(T));
  }
  void operator()(const bool& b) { (*this)(static_cast<std::uint8_t>(b ? 1 : 0)); }
  void operator()(const HxStringMomentumBalance::Status& s) {
    (*this)(static_cast<std::int32_t>(s));
  }
  void operator()(const CollisionEvent::Fate& f) { (*this)(static_cast<std::uint8_t>(f)); }
  void operator()(const CLHEP::HepLorentzVector& p) {
    // Copied out by component, in the order Reader hands them to set, so that the class's own
    // memory layout stays out of the record.
    const double x[4] = {p.px(), p.py(), p.pz(), p.e()};
    Put(x, sizeof(x));
  }
  void operator()(const CLHEP::Hep3Vector& v) {
    const double x[3] = {v.x(), v.y(), v.z()};
    Put(x, sizeof(x));
  }
  void operator()(const std::string& s) {
    (*this)(static_cast<std::uint64_t>(s.size()));
    Put(s.data(), s.size());
  }
  template <class T, class F> void Sequence(const std::vector<T>& items, F each) {
    (*this)(static_cast<std::uint64_t>(items.size()));
    for (const T& item : items) {
      each(item);
    }
  }

private:
  void Put(const void* from, std::size_t n) {
    // Fields are packed without padding, so a double after a one-byte flag may start at an odd
    // address; a byte copy has no alignment requirement.
    std::memcpy(at, from, n);
    at += n;
  }

  char* at;
};

// Reads from bytes it does not own, checking each length against what is left. Its overloads take
// non-const references, so a field of a type without one fails to compile instead of being
// converted.
class Reader {
public:
  Reader(const char* d, std::size_t n) : data(d), left(n) {}

  template <class T>
  std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>> operator()(T& v) {
    Take(&v, sizeof(T));
  }
  void operator()(CLHEP::HepLorentzVector& p) {
    double x[4];
    Take(x, sizeof(x));
    p.set(x[0], x[1], x[2], x[3]);
  }
  void operator()(CLHEP::Hep3Vector& v) {
    double x[3];
    Take(x, sizeof(x));
    v.set(x[0], x[1], x[2]);
  }
  void operator()(bool& b) {
    // Read as an integer first, because a bool holding a byte other than 0 or 1 would be undefined
    // behaviour.
    std::uint8_t v = 0;
    (*this)(v);
    if (v > 1) {
      throw std::runtime_error("event record: corrupt flag");
    }
    b = v == 1;
  }
  void operator()(HxStringMomentumBalance::Status& s) {
    std::int32_t v = 0;
    (*this)(v);
    // Checked while still an integer, so that an unknown number never becomes a status.
    if (v < 0 || v >= HxStringMomentumBalance::NumberOfStatuses) {
      throw std::runtime_error("event record: corrupt balance status");
    }
    s = static_cast<HxStringMomentumBalance::Status>(v);
  }
  void operator()(CollisionEvent::Fate& f) {
    std::uint8_t v = 0;
    (*this)(v);
    if (v >= CollisionEvent::NumberOfFates) {
      throw std::runtime_error("event record: corrupt string fate");
    }
    f = static_cast<CollisionEvent::Fate>(v);
  }
  void operator()(std::string& s) {
    // Count has already ensured that n bytes remain, so the copy and the cursor steps below stay
    // inside the record.
    const std::size_t n = Count(1);
    s.assign(data, n);
    data += n;
    left -= n;
  }
  template <class T, class F> void Sequence(std::vector<T>& items, F each) {
    // Every element takes at least one byte: a count beyond the bytes left is corrupt, and
    // is refused before anything is allocated for it.
    items.resize(Count(1));
    for (T& item : items) {
      each(item);
    }
  }
  std::size_t Left() const { return left; }

private:
  void Take(void* to, std::size_t n) {
    if (n > left) {
      throw std::runtime_error("event record: truncated");
    }
    std::memcpy(to, data, n);
    data += n;
    left -= n;
  }
  std::size_t Count(std::size_t minimumBytesEach) {
    std::uint64_t n = 0;
    Take(&n, sizeof(n));
    // Dividing the bytes left, instead of multiplying the count, cannot overflow for a huge count.
    // The eight bytes of the count are already taken off: with 20 left and one byte each, 20
    // passes and 21 is refused.
    if (n > left / minimumBytesEach) {
      throw std::runtime_error("event record: corrupt length");
    }
    return static_cast<std::size_t>(n);
  }

  const char* data;
  std::size_t left;
};

} // namespace

// Existing contents of the buffer stay in front. An event of 100 bytes lengthens it by 104: four
// for the length, which reads 100, then the fields.
void EventRecord::Append(const CollisionEvent& event, std::string& buffer) {
  Sizer sizer;
  Fields(sizer, event);
  // Tested before the buffer is touched, so a refused event leaves it as it was; the frame's
  // length has only 32 bits.
  if (sizer.bytes > std::numeric_limits<std::uint32_t>::max()) {
    throw std::runtime_error("event record: an event of more than 4 GiB");
  }
  const auto length = static_cast<std::uint32_t>(sizer.bytes);
  const std::size_t start = buffer.size();
  // Growing may move the storage, so the start is kept as an offset and pointers are taken only
  // afterwards.
  buffer.resize(start + HeaderSize + sizer.bytes);
  std::memcpy(&buffer[start], &length, HeaderSize);
  Writer w(&buffer[start + HeaderSize]);
  Fields(w, event);
}

// The result leaves out the header itself: the next record starts HeaderSize plus this many bytes
// further on.
std::size_t EventRecord::FramedSize(const char* data) {
  std::uint32_t n = 0;
  std::memcpy(&n, data, HeaderSize);
  return n;
}

CollisionEvent EventRecord::Decode(const char* data, std::size_t size) {
  CollisionEvent event;
  Decode(data, size, event);
  return event;
}

// The data must start after the frame's header. If this throws, the event is left partly filled,
// with the fields read before the fault.
void EventRecord::Decode(const char* data, std::size_t size, CollisionEvent& event) {
  event.Reset();
  Reader r(data, size);
  Fields(r, event);
  // Too few bytes already throw inside Reader; this catches the opposite case, such as 110 bytes
  // given for a record of 100.
  if (r.Left() != 0) {
    throw std::runtime_error("event record: trailing bytes");
  }
}

} // namespace hxqgs
