// One configured collision generator of the driver behind the package's Generator: events as
// the fields of the Python Event, runs as the driver's summary.
#ifndef HxGeneratorCore_hh
#define HxGeneratorCore_hh

#include "generation/CollisionGenerator.hh"
#include "options/OptionParser.hh"

#include <pybind11/pybind11.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class HxGeneratorCore {
public:
  // A failed collision or a generator that could not be set up; becomes hxqgs.HadronicError.
  class Failure : public std::runtime_error {
  public:
    Failure(const std::string& message, std::optional<std::uint64_t> index)
        : std::runtime_error(message), index(index) {}
    std::optional<std::uint64_t> index;
  };

  // A refused value raises ValueError naming its Python parameter.
  explicit HxGeneratorCore(const hxqgs::OptionParser::Collision& collision);
  ~HxGeneratorCore();
  HxGeneratorCore(const HxGeneratorCore&) = delete;
  HxGeneratorCore& operator=(const HxGeneratorCore&) = delete;

  // The fields of collision index, its arrays read-only; raises Failure when it failed.
  pybind11::dict Event(std::uint64_t index);
  // The driver's summary of n events from first; no file is written.
  pybind11::dict Run(std::uint64_t n, std::uint64_t first);
  pybind11::dict Description() const;

  const std::vector<std::string>& GetWarnings() const { return warnings; }
  const std::string& GetCommandLine() const { return configuration.commandLine; }

private:
  // Called with the GIL held; gives it up while the model runs.
  hxqgs::CollisionEvent Generate(std::uint64_t index);
  double InelasticCrossSection() const;

  hxqgs::RunConfiguration configuration;
  std::vector<std::string> warnings;
  std::unique_ptr<hxqgs::CollisionGenerator> generator;
};

#endif
