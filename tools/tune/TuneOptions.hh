// The tool's command line: the samples to generate, the string masses, the seed and the pomeron
// constants.
//   hxqgs_tune --sample p,900,0,20000 [--sample ...] [--string 91.2,20000 ...] [--seed 1]
//              [--pomeron '{"delta": 0.16, ...}']
#ifndef hxtune_TuneOptions_hh
#define hxtune_TuneOptions_hh

#include "StringSample.hh"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace hxtune {

class TuneOptions {
public:
  std::vector<StringSample::Beam> samples;
  std::vector<std::pair<double, std::uint64_t>> strings; // mass (GeV), number
  std::uint64_t seed = 1;
  std::optional<HxPomeronCrossSection::Parameters> pomeron;

  // Fills options; false (with the message written to err, or the help to out) when the tool
  // should stop: exitCode then says how.
  static bool Parse(int argc, char** argv, TuneOptions& options, int& exitCode, std::ostream& out,
                    std::ostream& err);
};

} // namespace hxtune

#endif
