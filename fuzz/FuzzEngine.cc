/*
 * Turns the fuzzer's bytes into typed values and random numbers. Reads go through Byte, which
 * moves one position shared by the caller and the engine, so adding or reordering a read changes
 * what later ones see. The engine takes its seed from the input when built, replays up to the
 * scripted number of words, then continues from the seed.
 */
#include "FuzzEngine.hh"

#include "HxSplitMix64.hh"
#include "Hxcout.hh"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace hxfuzz {

std::uint8_t FuzzInput::Byte() {
  return pos < size ? data[pos++] : 0;
}

std::uint32_t FuzzInput::U32() {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    v = (v << 8) | Byte();
  }
  return v;
}

std::uint64_t FuzzInput::U64() {
  return (std::uint64_t(U32()) << 32) | U32();
}

int FuzzInput::Int(int lo, int hi) {
  // The 64-bit span keeps the full int range from overflowing. It needs lo <= hi: 1 to 9 gives 9,
  // and a word of 20 then gives 3.
  const std::uint64_t span = std::uint64_t(std::int64_t(hi) - lo) + 1;
  return int(std::int64_t(lo) + std::int64_t(U32() % span));
}

double FuzzInput::RawDouble() {
  const std::uint64_t bits = U64();
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

double FuzzInput::Double(double lo, double hi) {
  // Used-up input also lands here, as its zero byte is below 16, and gives 0.0 even when that lies
  // outside [lo, hi].
  if (Byte() < 16) {
    return RawDouble();
  }
  return lo + (hi - lo) * (U32() / 4294967296.0);
}

FuzzEngine::FuzzEngine(FuzzInput& input, std::size_t scripted)
    : ReplayEngine("FuzzEngine"), input(input), scripted(scripted), state(input.U64()) {}

double FuzzEngine::flat() {
  std::uint32_t bits;
  if (scripted > 0 && !input.Empty()) {
    --scripted;
    bits = input.U32();
  } else {
    bits = std::uint32_t(HxSplitMix64(state) >> 32);
  }
  return (double(bits) + 0.5) / 4294967296.0;
}

QuietHxcout::QuietHxcout() : previous(Hxcout.rdbuf(nullptr)) {}

QuietHxcout::~QuietHxcout() {
  Hxcout.clear();
  Hxcout.rdbuf(previous);
}

void Finding(const char* what) {
  std::fprintf(stderr, "FUZZ FINDING: %s\n", what);
  std::abort();
}

} // namespace hxfuzz
