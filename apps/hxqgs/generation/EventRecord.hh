// Binary record of one collision, for handing events between the processes of a parallel run:
// every field as its exact bytes (doubles bit for bit), so that a parent accumulating decoded
// records gets the same sums as from the events themselves. Records are framed by their
// length; machines of one run must share byte order and type sizes.
#ifndef hxqgs_EventRecord_hh
#define hxqgs_EventRecord_hh

#include "generation/CollisionEvent.hh"

#include <cstddef>
#include <cstdint>
#include <string>

namespace hxqgs {

class EventRecord {
public:
  // Bytes of the length in front of every record.
  static constexpr std::size_t HeaderSize = sizeof(std::uint32_t);

  // Appends the framed record of the event (length, then the fields) to buffer.
  static void Append(const CollisionEvent& event, std::string& buffer);
  // The length of the record framed at data (at least HeaderSize bytes there).
  static std::size_t FramedSize(const char* data);
  // The event of one record without its frame; throws std::runtime_error when the bytes are
  // not exactly one record.
  static CollisionEvent Decode(const char* data, std::size_t size);
  // The same into event, reset first (CollisionEvent::Reset), so that a merge decoding one
  // record after another into one event reuses the storage of its lists.
  static void Decode(const char* data, std::size_t size, CollisionEvent& event);
};

} // namespace hxqgs

#endif
