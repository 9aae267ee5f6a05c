// Per-event seeding: splitmix64 itself, and engines that depend on (seed, index, stream) only.
#include "generation/EventSeeder.hh"

#include "HxMTwistEngine.hh"

#include <CLHEP/Random/MTwistEngine.h>

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace hxqgs {

namespace {

std::vector<double> Draws(CLHEP::HepRandomEngine& e, int n) {
  std::vector<double> v;
  for (int i = 0; i < n; ++i) {
    v.push_back(e.flat());
  }
  return v;
}

TEST(EventSeeder, SplitMix64MatchesTheReferenceSequence) {
  // Published output of the reference implementation started from 1234567.
  std::uint64_t state = 1234567;
  for (std::uint64_t expected :
       {6457827717110365317ULL, 3203168211198807973ULL, 9817491932198370423ULL,
        4593380528125082431ULL, 16408922859458223821ULL}) {
    EXPECT_EQ(EventSeeder::SplitMix64(state), expected);
  }
}

// The twister's 624 words are the low and high halves of the first 312 outputs of splitmix64
// started from the key, in order, whichever version of the fill this processor runs.
TEST(EventSeeder, TheStateHoldsSplitMix64FromTheKey) {
  const EventSeeder seeder(42);
  CLHEP::MTwistEngine e;
  for (std::uint64_t index : {0ULL, 17ULL, ~0ULL}) {
    seeder.Seed(e, index, EventSeeder::CrossSectionStream);
    const std::vector<unsigned long> state = e.put();
    ASSERT_EQ(state.size(), 626u);
    std::uint64_t s = seeder.Key(index, EventSeeder::CrossSectionStream);
    for (std::size_t i = 0; i < 624; i += 2) {
      const std::uint64_t word = EventSeeder::SplitMix64(s);
      ASSERT_EQ(state[1 + i], word & 0xffffffffULL) << index << " word " << i;
      ASSERT_EQ(state[2 + i], word >> 32) << index << " word " << i + 1;
    }
    EXPECT_EQ(state[625], 624u); // the first draw regenerates the block
  }
}

TEST(EventSeeder, SameTripleSameSequenceWhateverCameBefore) {
  const EventSeeder seeder(42);
  CLHEP::MTwistEngine a;
  CLHEP::MTwistEngine b(987654);
  for (int i = 0; i < 1000; ++i) {
    b.flat(); // b has a history, a has none
  }
  seeder.Seed(a, 17, EventSeeder::ModelStream);
  seeder.Seed(b, 17, EventSeeder::ModelStream);
  EXPECT_EQ(Draws(a, 2000), Draws(b, 2000)); // past one whole block of the twister
}

// The driver's buffered engine, seeded from its words, draws what CLHEP's engine seeded through
// its vector state draws.
TEST(EventSeeder, TheDriversEngineDrawsWhatCLHEPsDraws) {
  const EventSeeder seeder(42);
  CLHEP::MTwistEngine reference;
  HxMTwistEngine engine(3);
  engine.flat();
  for (std::uint64_t index : {0ULL, 5ULL, ~0ULL}) {
    seeder.Seed(reference, index, EventSeeder::ModelStream);
    seeder.Seed(engine, index, EventSeeder::ModelStream);
    EXPECT_EQ(engine.put(), reference.put());
    EXPECT_EQ(Draws(engine, 1500), Draws(reference, 1500)) << index;
  }
}

TEST(EventSeeder, NeighbouringSeedsIndicesAndStreamsGiveUnrelatedEngines) {
  std::set<double> firsts;
  std::set<std::uint64_t> keys;
  CLHEP::MTwistEngine e;
  for (std::uint64_t seed : {0ULL, 1ULL, 2ULL}) {
    for (std::uint64_t index : {0ULL, 1ULL, 2ULL, 1ULL << 40}) {
      for (std::uint64_t stream : {0ULL, 1ULL}) {
        const EventSeeder seeder(seed);
        EXPECT_TRUE(keys.insert(seeder.Key(index, stream)).second);
        seeder.Seed(e, index, stream);
        firsts.insert(e.flat());
      }
    }
  }
  EXPECT_EQ(firsts.size(), keys.size());
}

TEST(EventSeeder, UniformStreamIsInTheUnitIntervalWithTheRightMean) {
  EventSeeder::Uniform u = EventSeeder(5).MakeUniform(3, 1);
  const int n = 100000;
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    const double x = u();
    ASSERT_GE(x, 0.0);
    ASSERT_LT(x, 1.0);
    sum += x;
  }
  // Mean 1/2, standard error 1/sqrt(12 n): within five of them.
  EXPECT_NEAR(sum / n, 0.5, 5.0 / std::sqrt(12.0 * n));
}

} // namespace

} // namespace hxqgs
