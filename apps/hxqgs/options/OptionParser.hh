// The driver's command line (and the same keys in a configuration file, which the command line
// overrides): parses, checks every value, and gives either a run configuration or the exit
// status with its message. Nothing is created or written while parsing; the output paths are
// checked on the file system by OutputPaths.
#ifndef hxqgs_OptionParser_hh
#define hxqgs_OptionParser_hh

#include "options/Check.hh"
#include "options/ExitCode.hh"
#include "options/RunConfiguration.hh"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace hxqgs {

class OptionParser {
public:
  static constexpr int BadInput = ExitCode::BadInput;
  // A configuration file holds a few lines; anything larger is not one.
  static constexpr std::size_t MaximumConfigSize = 1 << 20;

  struct Result {
    bool run = false; // false: exit at once with exitCode
    int exitCode = 0; // 0 after --help or --version, BadInput after an error
    RunConfiguration configuration;
    std::vector<std::string> warnings;
  };

  // Help and version go to out; errors to err as one "hxqgs: error: <option>: ..." line, its
  // control characters and invalid UTF-8 escaped.
  static Result Parse(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

  // A run's collision as typed values rather than option texts, for callers without a command
  // line (the Python module). An empty field takes the option's default.
  struct Collision {
    std::optional<std::string> projectile; // a name, an alias or a PDG code, as --projectile
    std::optional<std::string> target;     // a symbol or A,Z, as --target
    std::optional<std::pair<std::uint64_t, std::uint64_t>> nucleus; // A and Z, instead of target
    std::optional<double> plab;                                     // GeV/c
    std::optional<double> sqrtSNN;                                  // GeV
    std::optional<std::uint64_t> seed;
    std::optional<bool> balance;
    std::optional<std::string> frame; // as --frame: target, nn or P1,P2 (GeV/c)
    std::optional<bool> stringsOnly;
    std::optional<std::string> stable; // as --stable: codes or names, comma-separated
    std::optional<bool> decayAll;
  };

  // The configuration of that collision, checked as the options are and refused with their
  // messages ("--plab: ..."); the event range and the outputs keep their defaults, and the
  // equivalent command line is recorded. On success result.run is true.
  static Check Configure(const Collision& collision, Result& result);

  // Checks of single values, exposed for tests and typed callers; on success they fill their
  // part of c.
  static Check CheckProjectile(const std::string& text, RunConfiguration& c);
  static Check CheckTarget(const std::string& text, RunConfiguration& c);
  static Check CheckNucleus(std::uint64_t A, std::uint64_t Z, RunConfiguration& c);
  // --frame: target, nn, or two beams P1,P2 (GeV/c per nucleon), which also set plab; the
  // projectile and the target must be checked before.
  static Check CheckFrame(const std::string& text, RunConfiguration& c);
  // --stable: particles by code or name, comma-separated; fills stableCodes.
  static Check CheckStable(const std::string& text, RunConfiguration& c);
  // events from firstEvent, as --events and --first-event.
  static Check CheckEvents(std::uint64_t events, std::uint64_t firstEvent, RunConfiguration& c);
};

} // namespace hxqgs

#endif
