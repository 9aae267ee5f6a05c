// Test helpers: a CLHEP engine that replays a scripted sequence of numbers and fails the
// test when the script runs out, a fixture that installs it as the static engine, and a
// capture of what is written to Hxcout.
#ifndef HxTest_ScriptedEngine_hh
#define HxTest_ScriptedEngine_hh

#include "HxScopedEngine.hh"
#include "ReplayEngine.hh"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

namespace hxtest {

struct ScriptExhausted : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ScriptedEngine : public ReplayEngine {
public:
  ScriptedEngine() : ReplayEngine("ScriptedEngine") {}
  explicit ScriptedEngine(std::vector<double> script)
      : ReplayEngine("ScriptedEngine"), script(std::move(script)) {}

  // Replaces the remaining script and resets the draw count.
  void SetScript(std::vector<double> numbers);
  // Appends numbers to the script.
  void Append(std::initializer_list<double> numbers);
  // Number of draws since the last SetScript.
  std::size_t Draws() const { return next; }
  std::size_t Remaining() const { return next < script.size() ? script.size() - next : 0; }
  // A draw past the end of the script adds a test failure and throws ScriptExhausted, so that
  // a sampling loop fed by the script cannot spin for ever.
  bool Exhausted() const { return exhausted; }

  double flat() override;

private:
  std::vector<double> script;
  std::size_t next = 0;
  bool exhausted = false;
};

// Installs a ScriptedEngine as CLHEP's static engine for the duration of a test and puts
// the previous engine back afterwards.
class ScriptedEngineTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // Scripts the given numbers (resetting the count).
  void Script(std::vector<double> numbers) { engine.SetScript(std::move(numbers)); }
  std::size_t Draws() const { return engine.Draws(); }

  ScriptedEngine engine;

private:
  std::optional<HxScopedEngine> installed;
};

// Installs a seeded real engine (MixMax-free: a CLHEP MTwistEngine) as the static engine.
class SeededEngineTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  virtual long Seed() const { return 12345; }

private:
  std::unique_ptr<CLHEP::HepRandomEngine> engine;
  std::optional<HxScopedEngine> installed;
};

// Redirects Hxcout into a string for its lifetime.
class HxcoutCapture {
public:
  HxcoutCapture();
  ~HxcoutCapture();
  HxcoutCapture(const HxcoutCapture&) = delete;
  HxcoutCapture& operator=(const HxcoutCapture&) = delete;
  std::string str() const { return buffer.str(); }
  void clear() { buffer.str(""); }

private:
  std::ostringstream buffer;
  std::streambuf* previous;
};

} // namespace hxtest

#endif
