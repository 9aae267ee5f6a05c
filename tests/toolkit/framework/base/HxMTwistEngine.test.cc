// The buffered Mersenne Twister gives CLHEP::MTwistEngine's numbers from any state, one at a time
// and in arrays.
#include "HxMTwistEngine.hh"

#include <CLHEP/Random/MTwistEngine.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <sstream>
#include <vector>

namespace {

// Crosses several blocks of 624, mixing single draws with arrays of sizes that end inside a
// block, at its end and beyond the next one.
void ExpectSameNumbers(CLHEP::HepRandomEngine& reference, HxMTwistEngine& engine, int count) {
  static constexpr int kSizes[] = {1, 7, 623, 624, 625, 1500};
  for (int i = 0; i < count; ++i) {
    if (i % 97 == 0) {
      const int size = kSizes[(i / 97) % 6];
      std::vector<double> a(size), b(size);
      reference.flatArray(size, a.data());
      engine.flatArray(size, b.data());
      ASSERT_EQ(a, b) << "array of " << size << " at draw " << i;
    }
    const double x = reference.flat();
    const double y = engine.flat();
    ASSERT_EQ(x, y) << "draw " << i;
    ASSERT_GT(y, 0.0);
    ASSERT_LT(y, 1.0);
  }
}

std::vector<unsigned long> ScrambledState(unsigned long count, std::uint64_t& s) {
  CLHEP::MTwistEngine source;
  std::vector<unsigned long> state = source.put();
  for (int i = 1; i <= HxMTwistEngine::kWords; ++i) {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    state[i] = static_cast<unsigned long>(s >> 32);
  }
  state.back() = count;
  return state;
}

} // namespace

TEST(HxMTwistEngine, SeededAsCLHEPsEngineGivesItsNumbers) {
  for (const long seed : {1L, 12345L, 987654321L}) {
    CLHEP::MTwistEngine reference(seed);
    HxMTwistEngine engine(seed);
    EXPECT_EQ(engine.getSeed(), reference.getSeed());
    ExpectSameNumbers(reference, engine, 3000);

    // CLHEP's reseeding depends on the state it starts from; both start from the same one.
    reference.setSeed(seed + 7, 0);
    engine.setSeed(seed + 7, 0);
    ExpectSameNumbers(reference, engine, 1000);
    const long seeds[] = {seed, 3, 0};
    reference.setSeeds(seeds, 0);
    engine.setSeeds(seeds, 0);
    ExpectSameNumbers(reference, engine, 1000);
  }
}

TEST(HxMTwistEngine, AnyVectorStateGivesCLHEPsNumbers) {
  // Counts at the block's ends and past them: CLHEP's engine twists at any count >= 624.
  std::uint64_t s = 99;
  for (const unsigned long count : {0UL, 1UL, 300UL, 623UL, 624UL, 700UL}) {
    const std::vector<unsigned long> state = ScrambledState(count, s);
    CLHEP::MTwistEngine reference;
    ASSERT_TRUE(reference.get(state));
    HxMTwistEngine engine;
    ASSERT_TRUE(engine.get(state)) << count;
    ExpectSameNumbers(reference, engine, 2000);
    EXPECT_EQ(engine.put(), reference.put()) << "after draws from count " << count;
  }
}

TEST(HxMTwistEngine, WordsSetDirectlyEqualTheVectorStateWithCount624) {
  std::uint64_t s = 7;
  const std::vector<unsigned long> state = ScrambledState(HxMTwistEngine::kWords, s);
  std::array<std::uint32_t, HxMTwistEngine::kWords> words{};
  for (int i = 0; i < HxMTwistEngine::kWords; ++i) {
    words[i] = static_cast<std::uint32_t>(state[i + 1]);
  }
  CLHEP::MTwistEngine reference;
  ASSERT_TRUE(reference.get(state));
  HxMTwistEngine engine(5);
  engine.flat();
  engine.SetWords(words);
  EXPECT_EQ(engine.put(), reference.put());
  ExpectSameNumbers(reference, engine, 1300);
}

TEST(HxMTwistEngine, StatesMoveBetweenTheEnginesEitherWay) {
  HxMTwistEngine engine(42);
  for (int i = 0; i < 1000; ++i) {
    engine.flat();
  }
  CLHEP::MTwistEngine reference;
  ASSERT_TRUE(reference.get(engine.put()));
  ExpectSameNumbers(reference, engine, 700);

  // Through CLHEP's text stream as well.
  std::stringstream text;
  engine.put(text);
  HxMTwistEngine restored;
  restored.get(text);
  EXPECT_EQ(restored.put(), engine.put());
  ExpectSameNumbers(reference, restored, 700);

  // A state that is not an MTwistEngine's is refused and leaves the engine as it was.
  const std::vector<unsigned long> before = engine.put();
  std::vector<unsigned long> foreign = before;
  foreign[0] += 1;
  EXPECT_FALSE(engine.get(foreign));
  foreign = before;
  foreign.pop_back();
  EXPECT_FALSE(engine.getState(foreign));
  EXPECT_EQ(engine.put(), before);
}

TEST(HxMTwistEngine, IntegerAndFloatDrawsAreCLHEPs) {
  CLHEP::MTwistEngine reference(77);
  HxMTwistEngine engine(77);
  for (int i = 0; i < 1500; ++i) {
    switch (i % 3) {
    case 0:
      ASSERT_EQ(static_cast<unsigned int>(reference), static_cast<unsigned int>(engine)) << i;
      break;
    case 1:
      ASSERT_EQ(static_cast<float>(reference), static_cast<float>(engine)) << i;
      break;
    default:
      ASSERT_EQ(reference.flat(), engine.flat()) << i;
    }
  }
}
