#include "ScriptedEngine.hh"

#include "Hxcout.hh"

#include <CLHEP/Random/MTwistEngine.h>
#include <CLHEP/Random/Random.h>

namespace hxtest {

void ScriptedEngine::SetScript(std::vector<double> numbers) {
  script = std::move(numbers);
  next = 0;
  exhausted = false;
}

void ScriptedEngine::Append(std::initializer_list<double> numbers) {
  script.insert(script.end(), numbers.begin(), numbers.end());
}

double ScriptedEngine::flat() {
  if (next < script.size()) {
    return script[next++];
  }
  ++next;
  exhausted = true;
  ADD_FAILURE() << "ScriptedEngine: script of " << script.size()
                << " numbers exhausted (one more draw requested)";
  throw ScriptExhausted("scripted random sequence exhausted");
}

void ScriptedEngine::flatArray(const int size, double* vect) {
  for (int i = 0; i < size; ++i) {
    vect[i] = flat();
  }
}

void ScriptedEngineTest::SetUp() {
  previous = CLHEP::HepRandom::getTheEngine();
  CLHEP::HepRandom::setTheEngine(&engine);
}

void ScriptedEngineTest::TearDown() {
  CLHEP::HepRandom::setTheEngine(previous);
}

void SeededEngineTest::SetUp() {
  previous = CLHEP::HepRandom::getTheEngine();
  engine = std::make_unique<CLHEP::MTwistEngine>(Seed());
  CLHEP::HepRandom::setTheEngine(engine.get());
}

void SeededEngineTest::TearDown() {
  CLHEP::HepRandom::setTheEngine(previous);
}

HxcoutCapture::HxcoutCapture() : previous(Hxcout.rdbuf(buffer.rdbuf())) {}

HxcoutCapture::~HxcoutCapture() {
  Hxcout.rdbuf(previous);
}

} // namespace hxtest
