// The guard that lends an engine to CLHEP's static engine: nested guards, also for the engine
// already in place, leave every level as they found it.
#include "HxScopedEngine.hh"

#include <CLHEP/Random/MTwistEngine.h>
#include <CLHEP/Random/Random.h>

#include <gtest/gtest.h>

namespace {

CLHEP::HepRandomEngine* Current() {
  return CLHEP::HepRandom::getTheEngine();
}

TEST(HxScopedEngine, NestedGuardsRestoreEveryLevel) {
  CLHEP::HepRandomEngine* before = Current();
  CLHEP::MTwistEngine run, other;
  {
    const HxScopedEngine outer(run);
    EXPECT_EQ(Current(), &run);
    EXPECT_EQ(&outer.GetPrevious(), before);
    {
      // The engine in place already, as for an event inside a run's guard.
      const HxScopedEngine same(run);
      EXPECT_EQ(Current(), &run);
      {
        const HxScopedEngine inner(other);
        EXPECT_EQ(Current(), &other);
      }
      EXPECT_EQ(Current(), &run);
    }
    EXPECT_EQ(Current(), &run);
  }
  EXPECT_EQ(Current(), before);
}

// Code inside the guard that sets another engine without a guard of its own is undone too.
TEST(HxScopedEngine, RestoresAnEngineSetInsideIt) {
  CLHEP::HepRandomEngine* before = Current();
  CLHEP::MTwistEngine run, stray;
  {
    const HxScopedEngine guard(*before);
    CLHEP::HepRandom::setTheEngine(&stray);
  }
  EXPECT_EQ(Current(), before);
  {
    const HxScopedEngine guard(run);
    CLHEP::HepRandom::setTheEngine(&stray);
  }
  EXPECT_EQ(Current(), before);
}

} // namespace
