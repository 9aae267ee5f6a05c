// Seeding of the per-event engines from (run seed, event index, stream).
#include "generation/EventSeeder.hh"

#include "HxMTwistEngine.hh"

#include <CLHEP/Random/MTwistEngine.h>

#include <algorithm>
#include <array>

#include <stdexcept>
#include <vector>

namespace hxqgs {

namespace {

constexpr std::size_t kStateWords = 624; // the Mersenne Twister's

// On x86-64 with GCC the fill below is also built for AVX2 and for AVX-512, whose 64-bit
// multiply vectorises splitmix64 (0.65 us a state in plain x86-64, 0.16 with AVX-512); the
// processor picks its version when the program loads.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define HX_SEEDER_CLONES                                                                           \
  __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define HX_SEEDER_CLONES
#endif

// The words of a Mersenne-Twister state as splitmix64 started from key gives them: output k
// (counting from 0) is the mix of key + (k + 1) * gamma, which is what k + 1 steps leave in
// the state, and gives the low and the high half of word pair k. Written so, the outputs do
// not depend on one another.
HX_SEEDER_CLONES void FillStateWords(std::uint64_t key, std::uint32_t* words) {
  for (std::size_t k = 0; k < kStateWords / 2; ++k) {
    const std::uint64_t word = HxSplitMix64Output(key + (k + 1) * HxSplitMix64Gamma);
    words[2 * k] = static_cast<std::uint32_t>(word & 0xffffffffULL);
    words[2 * k + 1] = static_cast<std::uint32_t>(word >> 32);
  }
}

} // namespace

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
  // The engine's vector state: [engine id, mt[0..623], count]. Keeping the id from the engine
  // itself and setting the count to 624 makes the first draw regenerate the whole block.
  std::vector<unsigned long> state = engine.put();
  if (state.size() != kStateWords + 2) {
    throw std::logic_error("EventSeeder: unexpected MTwistEngine state size");
  }
  std::array<std::uint32_t, kStateWords> words;
  FillStateWords(Key(eventIndex, stream), words.data());
  std::copy(words.begin(), words.end(), state.begin() + 1);
  state[kStateWords + 1] = kStateWords;
  if (!engine.get(state)) {
    throw std::logic_error("EventSeeder: MTwistEngine refused its state");
  }
}

void EventSeeder::Seed(HxMTwistEngine& engine, std::uint64_t eventIndex,
                       std::uint64_t stream) const {
  static_assert(HxMTwistEngine::kWords == kStateWords, "one Mersenne-Twister state");
  std::array<std::uint32_t, kStateWords> words;
  FillStateWords(Key(eventIndex, stream), words.data());
  engine.SetWords(words);
}

double EventSeeder::Uniform::operator()() {
  return HxUnitInterval(HxSplitMix64(state));
}

} // namespace hxqgs
