// Seeding of the per-event engines from (run seed, event index, stream).
#include "generation/EventSeeder.hh"

#include <CLHEP/Random/MTwistEngine.h>

#include <stdexcept>
#include <vector>

namespace hxqgs {

std::uint64_t EventSeeder::Key(std::uint64_t eventIndex, std::uint64_t stream) const {
  // Each component goes through a full mixing step before the next is folded in, so that
  // neighbouring seeds, indices and streams give unrelated keys.
  std::uint64_t state = runSeed;
  std::uint64_t key = SplitMix64(state);
  state = key ^ eventIndex;
  key = SplitMix64(state);
  state = key ^ stream;
  return SplitMix64(state);
}

void EventSeeder::Seed(CLHEP::MTwistEngine& engine, std::uint64_t eventIndex,
                       std::uint64_t stream) const {
  std::vector<unsigned long> state;
  Seed(engine, eventIndex, stream, state);
}

void EventSeeder::Seed(CLHEP::MTwistEngine& engine, std::uint64_t eventIndex, std::uint64_t stream,
                       std::vector<unsigned long>& state) const {
  // The engine's vector state: [engine id, mt[0..623], count]. Keeping the id from the engine
  // itself and setting the count to 624 makes the first draw regenerate the whole block. Every
  // word but the id is overwritten, so a buffer read from any MTwistEngine serves.
  static constexpr std::size_t kWords = 624;
  if (state.size() != kWords + 2) {
    state = engine.put();
  }
  if (state.size() != kWords + 2) {
    throw std::logic_error("EventSeeder: unexpected MTwistEngine state size");
  }
  std::uint64_t s = Key(eventIndex, stream);
  for (std::size_t i = 0; i < kWords; i += 2) {
    const std::uint64_t word = SplitMix64(s);
    state[1 + i] = static_cast<unsigned long>(word & 0xffffffffULL);
    state[2 + i] = static_cast<unsigned long>(word >> 32);
  }
  state[kWords + 1] = kWords;
  if (!engine.get(state)) {
    throw std::logic_error("EventSeeder: MTwistEngine refused its state");
  }
}

double EventSeeder::Uniform::operator()() {
  return HxUnitInterval(HxSplitMix64(state));
}

} // namespace hxqgs
