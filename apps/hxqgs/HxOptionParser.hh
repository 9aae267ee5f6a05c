// The driver's command line (and the same keys in a configuration file, which the command line
// overrides): parses, checks every value and the output paths, and gives either a run
// configuration or the exit status with its message. Nothing is created or written while
// parsing.
#ifndef HxOptionParser_hh
#define HxOptionParser_hh

#include "HxCheck.hh"
#include "HxExitCode.hh"
#include "HxRunConfiguration.hh"

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

class HxOptionParser {
public:
  static constexpr int BadInput = HxExitCode::BadInput;
  // A configuration file holds a few lines; anything larger is not one.
  static constexpr std::size_t MaximumConfigSize = 1 << 20;

  struct Result {
    bool run = false; // false: exit at once with exitCode
    int exitCode = 0; // 0 after --help or --version, BadInput after an error
    HxRunConfiguration configuration;
    std::vector<std::string> warnings;
  };

  // Help and version go to out; errors to err as one "hxqgs: error: <option>: ..." line, its
  // control characters and invalid UTF-8 escaped. checkOutputs false skips the checks of the
  // output paths (for callers that write none).
  static Result Parse(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                      bool checkOutputs = true);

  // Checks of single values, exposed for tests; on success they fill their part of c.
  static HxCheck CheckProjectile(const std::string& text, HxRunConfiguration& c);
  static HxCheck CheckTarget(const std::string& text, HxRunConfiguration& c);
  // The output directory and the HepMC3 file: usable, not clashing with each other or with the
  // run's own outputs, short enough, nothing replaced without --force.
  static HxCheck CheckOutputs(const HxRunConfiguration& c);
};

#endif
