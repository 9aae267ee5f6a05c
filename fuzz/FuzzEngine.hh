// Fuzzing helpers: an engine that replays numbers taken from the fuzzer's input and then goes
// on with a seeded generator, and a reader of typed values from the input.
#ifndef HxFuzz_FuzzEngine_hh
#define HxFuzz_FuzzEngine_hh

#include "HxScopedEngine.hh"
#include "ReplayEngine.hh"

#include <cstddef>
#include <cstdint>
#include <string>

namespace hxfuzz {

// Reads values from the fuzzer's bytes; past the end it yields zeros.
class FuzzInput {
public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}
  std::uint8_t Byte();
  std::uint32_t U32();
  std::uint64_t U64();
  int Int(int lo, int hi); // in [lo, hi]
  // Any double bit pattern: NaN, infinities, subnormals, huge and tiny values.
  double RawDouble();
  // Mostly physical values in [lo, hi], sometimes a raw pattern.
  double Double(double lo, double hi);
  bool Empty() const { return pos >= size; }
  std::size_t Left() const { return pos < size ? size - pos : 0; }

private:
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos = 0;
};

// Values in the open interval (0, 1), like CLHEP's own engines: first from the input, then from
// a splitmix64 stream seeded by the input, so that sampling loops always end.
class FuzzEngine : public hxtest::ReplayEngine {
public:
  FuzzEngine(FuzzInput& input, std::size_t scripted);
  double flat() override;

private:
  FuzzInput& input;
  std::size_t scripted;
  std::uint64_t state;
};

// Silences Hxcout for the lifetime of the guard (the library's diagnostics are expected).
class QuietHxcout {
public:
  QuietHxcout();
  ~QuietHxcout();
  QuietHxcout(const QuietHxcout&) = delete;
  QuietHxcout& operator=(const QuietHxcout&) = delete;

private:
  std::streambuf* previous;
};

// Aborts with a message: a fuzzer finding.
[[noreturn]] void Finding(const char* what);

} // namespace hxfuzz

#endif
