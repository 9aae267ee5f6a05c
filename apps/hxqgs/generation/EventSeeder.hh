// Per-event random streams: every (run seed, event index, stream) triple gets its own
// well-mixed 64-bit key (splitmix64), from which a Mersenne-Twister state is filled, so that
// any event can be regenerated alone and a run split into parts gives the same events.
#ifndef hxqgs_EventSeeder_hh
#define hxqgs_EventSeeder_hh

#include "HxSplitMix64.hh"

#include <cstdint>

class HxMTwistEngine;
namespace CLHEP {
class MTwistEngine;
}

namespace hxqgs {

class EventSeeder {
public:
  // Stream 0 drives the model; stream 1 the driver's own estimate of the cross section.
  enum Stream : std::uint64_t { ModelStream = 0, CrossSectionStream = 1 };

  explicit EventSeeder(std::uint64_t runSeed) : runSeed(runSeed) {}

  // One step of splitmix64 (HxSplitMix64): advances the state and returns the mixed output.
  static std::uint64_t SplitMix64(std::uint64_t& state) { return HxSplitMix64(state); }

  std::uint64_t Key(std::uint64_t eventIndex, std::uint64_t stream) const;
  // Replaces the whole state of the engine by one derived from the key of (index, stream).
  // The driver's engine, HxMTwistEngine, takes the words directly; CLHEP's through its vector
  // state; both then draw the same numbers.
  void Seed(HxMTwistEngine& engine, std::uint64_t eventIndex, std::uint64_t stream) const;
  void Seed(CLHEP::MTwistEngine& engine, std::uint64_t eventIndex, std::uint64_t stream) const;

  // A small uniform generator on one stream, for draws that must not touch the model's engine.
  class Uniform {
  public:
    explicit Uniform(std::uint64_t key) : state(key) {}
    // In [0, 1), 53 random bits.
    double operator()();

  private:
    std::uint64_t state;
  };
  Uniform MakeUniform(std::uint64_t eventIndex, std::uint64_t stream) const {
    return Uniform(Key(eventIndex, stream));
  }

  std::uint64_t GetRunSeed() const { return runSeed; }

private:
  std::uint64_t runSeed;
};

} // namespace hxqgs

#endif
