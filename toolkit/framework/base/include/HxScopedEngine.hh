// Installs a random engine as CLHEP's static engine for the lifetime of the guard and puts the
// engine it found back on destruction, so that no code path forgets to restore it.
#ifndef HxScopedEngine_hh
#define HxScopedEngine_hh

#include <CLHEP/Random/Random.h>
#include <CLHEP/Random/RandomEngine.h>

class HxScopedEngine {
public:
  // The engine must outlive the guard; guards nest (the innermost restores first).
  explicit HxScopedEngine(CLHEP::HepRandomEngine& engine)
      : previous(CLHEP::HepRandom::getTheEngine()) {
    CLHEP::HepRandom::setTheEngine(&engine);
  }
  ~HxScopedEngine() { CLHEP::HepRandom::setTheEngine(previous); }
  HxScopedEngine(const HxScopedEngine&) = delete;
  HxScopedEngine& operator=(const HxScopedEngine&) = delete;

  CLHEP::HepRandomEngine& GetPrevious() const { return *previous; }

private:
  CLHEP::HepRandomEngine* previous;
};

#endif
