// MT19937 with CLHEP::MTwistEngine's numbers, converted a block at a time.
#include "HxMTwistEngine.hh"

#include <CLHEP/Random/MTwistEngine.h>
#include <CLHEP/Random/engineIDulong.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kShift = 397; // M of MT19937
constexpr std::uint32_t kMatrix = 0x9908b0dfU;
constexpr std::uint32_t kUpper = 0x80000000U;
constexpr std::uint32_t kLower = 0x7fffffffU;

std::uint32_t Twisted(std::uint32_t upper, std::uint32_t lower, std::uint32_t shifted) {
  const std::uint32_t y = (upper & kUpper) | (lower & kLower);
  return shifted ^ (y >> 1) ^ ((y & 1U) != 0 ? kMatrix : 0U);
}

std::uint32_t Tempered(std::uint32_t w) {
  std::uint32_t y = w ^ (w >> 11);
  y ^= (y << 7) & 0x9d2c5680U;
  y ^= (y << 15) & 0xefc60000U;
  return y ^ (y >> 18);
}

// CLHEP's offset that keeps a draw away from 0: 2^-54 - 2^-100.
const double kOffset = std::ldexp(1.0, -54) - std::ldexp(1.0, -100);

} // namespace

HxMTwistEngine::HxMTwistEngine() {
  CopyFrom(CLHEP::MTwistEngine());
}

HxMTwistEngine::HxMTwistEngine(long seed) {
  CopyFrom(CLHEP::MTwistEngine(seed));
}

HxMTwistEngine::~HxMTwistEngine() = default;

void HxMTwistEngine::flatArray(const int size, double* vect) {
  int done = 0;
  while (done < size) {
    if (next == kWords) {
      NextBlock();
    }
    const int take = std::min(size - done, kWords - next);
    std::copy_n(numbers.begin() + next, take, vect + done);
    next += take;
    done += take;
  }
}

void HxMTwistEngine::NextBlock() {
  for (int i = 0; i < kWords - kShift; ++i) {
    words[i] = Twisted(words[i], words[i + 1], words[i + kShift]);
  }
  for (int i = kWords - kShift; i < kWords - 1; ++i) {
    words[i] = Twisted(words[i], words[i + 1], words[i + kShift - kWords]);
  }
  words[kWords - 1] = Twisted(words[kWords - 1], words[0], words[kShift - 1]);
  ConvertWords();
  next = 0;
}

void HxMTwistEngine::ConvertWords() {
  // Both products are exact (integers below 2^32 times powers of two) and the sums are made in
  // CLHEP's order, so every double is its double. The tempered word goes through a signed
  // 32-bit integer, y - 2^31 + 2^31 exactly, which the processor converts four or eight at once.
  for (int i = 0; i < kWords; ++i) {
    const std::uint32_t w = words[i];
    const auto low = static_cast<std::int32_t>(w >> 11);
    const auto centred = static_cast<std::int32_t>(Tempered(w) ^ kUpper);
    const double y = static_cast<double>(centred) + 0x1p31;
    numbers[i] = (static_cast<double>(low) * 0x1p-53 + y * 0x1p-32) + kOffset;
  }
}

std::uint32_t HxMTwistEngine::TakeTempered() {
  if (next == kWords) {
    NextBlock();
  }
  return Tempered(words[next++]);
}

HxMTwistEngine::operator float() {
  return static_cast<float>(static_cast<double>(TakeTempered()) * 0x1p-32);
}

HxMTwistEngine::operator unsigned int() {
  return TakeTempered();
}

void HxMTwistEngine::SetWords(const std::array<std::uint32_t, kWords>& newWords) {
  words = newWords;
  next = kWords;
}

std::vector<unsigned long> HxMTwistEngine::put() const {
  std::vector<unsigned long> v;
  v.reserve(kVectorStateSize);
  v.push_back(CLHEP::engineIDulong<CLHEP::MTwistEngine>());
  for (const std::uint32_t w : words) {
    v.push_back(w);
  }
  v.push_back(static_cast<unsigned long>(next));
  return v;
}

bool HxMTwistEngine::get(const std::vector<unsigned long>& v) {
  if (v.empty() || v[0] != CLHEP::engineIDulong<CLHEP::MTwistEngine>()) {
    return false;
  }
  return getState(v);
}

bool HxMTwistEngine::getState(const std::vector<unsigned long>& v) {
  if (v.size() != kVectorStateSize) {
    return false;
  }
  for (int i = 0; i < kWords; ++i) {
    words[i] = static_cast<std::uint32_t>(v[i + 1]);
  }
  // CLHEP's engine twists at any count of 624 or more.
  const unsigned long count = v[kWords + 1];
  next = count >= static_cast<unsigned long>(kWords) ? kWords : static_cast<int>(count);
  if (next < kWords) {
    ConvertWords();
  }
  return true;
}

void HxMTwistEngine::CopyFrom(const CLHEP::MTwistEngine& engine) {
  getState(engine.put());
  theSeed = engine.getSeed();
}

void HxMTwistEngine::CopyTo(CLHEP::MTwistEngine& engine) const {
  engine.get(put());
}

// The seldom used operations run on a CLHEP engine in this one's state; those that change it
// bring the state back. CLHEP's seeding starts from the engine's current state too.
template <class Operation> void HxMTwistEngine::ThroughCLHEP(Operation&& operation) {
  CLHEP::MTwistEngine engine;
  CopyTo(engine);
  operation(engine);
  CopyFrom(engine);
}

template <class Operation> void HxMTwistEngine::ThroughCLHEP(Operation&& operation) const {
  CLHEP::MTwistEngine engine;
  CopyTo(engine);
  operation(engine);
}

void HxMTwistEngine::setSeed(long seed, int k) {
  ThroughCLHEP([&](CLHEP::MTwistEngine& e) { e.setSeed(seed, k); });
}

void HxMTwistEngine::setSeeds(const long* seeds, int k) {
  ThroughCLHEP([&](CLHEP::MTwistEngine& e) { e.setSeeds(seeds, k); });
}

void HxMTwistEngine::saveStatus(const char filename[]) const {
  ThroughCLHEP([&](CLHEP::MTwistEngine& e) { e.saveStatus(filename); });
}

void HxMTwistEngine::restoreStatus(const char filename[]) {
  ThroughCLHEP([&](CLHEP::MTwistEngine& e) { e.restoreStatus(filename); });
}

void HxMTwistEngine::showStatus() const {
  ThroughCLHEP([](CLHEP::MTwistEngine& e) { e.showStatus(); });
}

std::ostream& HxMTwistEngine::put(std::ostream& os) const {
  ThroughCLHEP([&](CLHEP::MTwistEngine& e) { e.put(os); });
  return os;
}

std::istream& HxMTwistEngine::get(std::istream& is) {
  ThroughCLHEP([&](CLHEP::MTwistEngine& e) { e.get(is); });
  return is;
}

std::istream& HxMTwistEngine::getState(std::istream& is) {
  ThroughCLHEP([&](CLHEP::MTwistEngine& e) { e.getState(is); });
  return is;
}
