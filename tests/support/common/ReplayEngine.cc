// Base of the replaying engines; the library of test support that the fuzzers link too.
#include "ReplayEngine.hh"

#include <utility>

namespace hxtest {

ReplayEngine::ReplayEngine(std::string engineName) : engineName(std::move(engineName)) {}

void ReplayEngine::flatArray(const int size, double* vect) {
  for (int i = 0; i < size; ++i) {
    vect[i] = flat();
  }
}

std::string ReplayEngine::name() const {
  return engineName;
}

} // namespace hxtest
