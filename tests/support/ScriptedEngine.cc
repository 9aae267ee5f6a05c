/*
 * Replays a prepared number sequence as a CLHEP engine, and swaps engines or Hxcout's buffer in
 * temporarily. TearDown releases the installed engine while the fixture still owns it.
 */
#include "ScriptedEngine.hh"

#include "Hxcout.hh"

#include <CLHEP/Random/MTwistEngine.h>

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
  // The refused draw counts too: a fourth draw on three numbers leaves Draws() at 4.
  ++next;
  exhausted = true;
  ADD_FAILURE() << "ScriptedEngine: script of " << script.size()
                << " numbers exhausted (one more draw requested)";
  throw ScriptExhausted("scripted random sequence exhausted");
}

void ScriptedEngineTest::SetUp() {
  installed.emplace(engine);
}

void ScriptedEngineTest::TearDown() {
  installed.reset();
}

void SeededEngineTest::SetUp() {
  engine = std::make_unique<CLHEP::MTwistEngine>(Seed());
  installed.emplace(*engine);
}

void SeededEngineTest::TearDown() {
  installed.reset();
}

// buffer is declared before previous, so it exists when Hxcout receives its streambuf.
HxcoutCapture::HxcoutCapture() : previous(Hxcout.rdbuf(buffer.rdbuf())) {}

HxcoutCapture::~HxcoutCapture() {
  Hxcout.rdbuf(previous);
}

} // namespace hxtest
