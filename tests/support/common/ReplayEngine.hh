// Base of the engines that replay prepared numbers, for the tests and the fuzzers: everything
// CLHEP asks of an engine besides flat() is a no-op, since a replayed sequence has no seed or
// state to save.
#ifndef HxTest_ReplayEngine_hh
#define HxTest_ReplayEngine_hh

#include <CLHEP/Random/RandomEngine.h>

#include <string>

namespace hxtest {

class ReplayEngine : public CLHEP::HepRandomEngine {
public:
  void flatArray(const int size, double* vect) override;
  void setSeed(long, int) override {}
  void setSeeds(const long*, int) override {}
  void saveStatus(const char[] = "Config.conf") const override {}
  void restoreStatus(const char[] = "Config.conf") override {}
  void showStatus() const override {}
  std::string name() const override;

protected:
  explicit ReplayEngine(std::string engineName);

private:
  std::string engineName;
};

} // namespace hxtest

#endif
