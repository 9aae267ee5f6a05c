// The driver's command line (and the same keys in a configuration file): parses, checks
// every value and the output paths, and gives either a run configuration or the exit status
// with its message. Nothing is created or written while parsing.
#ifndef HxOptionParser_hh
#define HxOptionParser_hh

#include "HxRunConfiguration.hh"

#include <ostream>
#include <string>
#include <vector>

class HxOptionParser {
public:
  static constexpr int BadInput = 2;

  struct Result {
    bool run = false; // false: exit at once with exitCode
    int exitCode = 0; // 0 after --help or --version, BadInput after an error
    HxRunConfiguration configuration;
    std::vector<std::string> warnings;
  };

  // Help and version go to out; errors to err as one "hxqgs: error: <option>: ..." line.
  // checkOutputs false skips the checks of the output paths (for callers that write none).
  static Result Parse(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                      bool checkOutputs = true);

  // Checks of single values, exposed for tests; each returns an empty string when the value
  // is good, else the message (without the "hxqgs: error: " prefix).
  static std::string CheckProjectile(const std::string& text, HxRunConfiguration& c);
  static std::string CheckTarget(const std::string& text, HxRunConfiguration& c);
  static std::string CheckOutputs(const HxRunConfiguration& c);
};

#endif
