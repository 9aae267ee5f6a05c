// Installs a random engine as CLHEP's static engine for the lifetime of the guard and puts the
// engine it found back on destruction, so that no code path forgets to restore it.
#ifndef HxScopedEngine_hh
#define HxScopedEngine_hh

#include <CLHEP/Random/Random.h>
#include <CLHEP/Random/RandomEngine.h>

class HxScopedEngine {
public:
  // The engine must outlive the guard; guards nest (the innermost restores first). Setting
  // CLHEP's engine allocates, so an engine that is in place already is left alone, and so is
  // the one found when it is back in place: a guard per event inside a guard for a whole run
  // costs two pointer reads.
  explicit HxScopedEngine(CLHEP::HepRandomEngine& engine)
      : previous(CLHEP::HepRandom::getTheEngine()) {
    if (previous != &engine) {
      CLHEP::HepRandom::setTheEngine(&engine);
    }
  }
  ~HxScopedEngine() {
    if (CLHEP::HepRandom::getTheEngine() != previous) {
      CLHEP::HepRandom::setTheEngine(previous);
    }
  }
  HxScopedEngine(const HxScopedEngine&) = delete;
  HxScopedEngine& operator=(const HxScopedEngine&) = delete;

  CLHEP::HepRandomEngine& GetPrevious() const { return *previous; }

private:
  CLHEP::HepRandomEngine* previous;
};

#endif
