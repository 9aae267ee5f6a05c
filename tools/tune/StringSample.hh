// The strings of a range of pp (or pbar p) collisions at one energy as the driver's generator
// makes and balances them, kept so that every set of fragmentation parameters meets the same
// events.
#ifndef hxtune_StringSample_hh
#define hxtune_StringSample_hh

#include "HxPomeronCrossSection.hh"
#include "HxStringEnds.hh"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hxtune {

class StringSample {
public:
  struct Beam {
    std::string projectile = "p"; // a name of the driver's --projectile (on a proton target)
    double sqrtS = 0.0;           // GeV
    std::uint64_t firstEvent = 0;
    std::uint64_t events = 0;
  };
  // The event by the model's interactions: soft (non-diffractive), or diffractive with one side
  // excited above its hadron's mass (single) or both (double); Failed when the model raised its
  // exception (no strings).
  enum class Kind : std::uint8_t { NonDiffractive, SingleDiffractive, DoubleDiffractive, Failed };
  static constexpr int NumberOfKinds = 4;
  struct Event {
    std::uint64_t index = 0;
    std::uint32_t first = 0; // strings[first, first + count)
    std::uint32_t count = 0;
    Kind kind = Kind::NonDiffractive;
    int cutPomerons = 0;
  };
  // A string's origin: EventKinematics' string kinds (soft, diffractive projectile or target).
  using StringKind = std::uint8_t;

  // Generates the events with the driver's generator (seed as --seed; pomeron constants in
  // place of the fitted ones when given). Throws std::invalid_argument for a beam the driver
  // refuses.
  StringSample(const Beam& beam, std::uint64_t seed,
               const std::optional<HxPomeronCrossSection::Parameters>& pomeron);

  const Beam& GetBeam() const { return beam; }
  const std::vector<Event>& GetEvents() const { return events; }
  const HxStringEnds* GetStrings(const Event& e) const { return strings.data() + e.first; }
  StringKind GetStringKind(const Event& e, std::uint32_t i) const { return kinds[e.first + i]; }

private:
  Beam beam;
  std::vector<Event> events;
  std::vector<HxStringEnds> strings;
  std::vector<StringKind> kinds;
};

} // namespace hxtune

#endif
