// splitmix64, the small counter-based generator behind the driver's per-event keys and the
// side streams that must not touch the model's engine.
#ifndef HxSplitMix64_hh
#define HxSplitMix64_hh

#include <cstdint>

// splitmix64 (Steele, Lea, Flood, OOPSLA 2014; constants of Vigna's reference implementation):
// the state advances by a fixed odd increment, and each output is a mix of the state alone, so
// that the n-th output (n = 1, 2, ...) from a state s is HxSplitMix64Output(s + n * gamma).
constexpr std::uint64_t HxSplitMix64Gamma = 0x9e3779b97f4a7c15ULL;

inline std::uint64_t HxSplitMix64Output(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// One step: advances the state and returns the mixed output.
inline std::uint64_t HxSplitMix64(std::uint64_t& state) {
  state += HxSplitMix64Gamma;
  return HxSplitMix64Output(state);
}

// The top 53 bits of a 64-bit word as a number in [0, 1).
inline double HxUnitInterval(std::uint64_t bits) {
  return static_cast<double>(bits >> 11) * 0x1p-53;
}

#endif
