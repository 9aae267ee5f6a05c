// The driver's command line (and the same keys in a configuration file, which the command line
// overrides): parses, checks every value and the output paths, and gives either a run
// configuration or the exit status with its message. Nothing is created or written while
// parsing.
#ifndef hxqgs_OptionParser_hh
#define hxqgs_OptionParser_hh

#include "options/Check.hh"
#include "options/ExitCode.hh"
#include "options/RunConfiguration.hh"

#include <cstddef>
#include <ostream>
#include <string>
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
  // control characters and invalid UTF-8 escaped. checkOutputs false skips the checks of the
  // output paths (for callers that write none).
  static Result Parse(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                      bool checkOutputs = true);

  // Checks of single values, exposed for tests; on success they fill their part of c.
  static Check CheckProjectile(const std::string& text, RunConfiguration& c);
  static Check CheckTarget(const std::string& text, RunConfiguration& c);
  // The output directory and the HepMC3 file: usable, not clashing with each other or with the
  // run's own outputs, short enough, nothing replaced without --force.
  static Check CheckOutputs(const RunConfiguration& c);
};

} // namespace hxqgs

#endif
