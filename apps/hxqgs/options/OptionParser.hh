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
  // control characters and invalid UTF-8 escaped.
  static Result Parse(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
  // The form whose last argument once chose the checks of the output paths (OutputPaths'
  // now); kept for the Python module's calls until its bridge no longer passes it.
  static Result Parse(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                      bool /*checkOutputs*/) {
    return Parse(argc, argv, out, err);
  }

  // Checks of single values, exposed for tests; on success they fill their part of c.
  static Check CheckProjectile(const std::string& text, RunConfiguration& c);
  static Check CheckTarget(const std::string& text, RunConfiguration& c);
};

} // namespace hxqgs

#endif
