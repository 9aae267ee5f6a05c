// One request of the tuning script: a set of fragmentation parameters, the rows to compute and
// whether to add the diagnostics, run over every sample and string mass the tool holds.
//
// Request (one JSON object): {"lund": {...}, "rows": [{"id", "projectile", "sqrt_s", "quantity",
// "class", ...}], "diagnostics": false}. A row is computed on every sample of its beam (several
// samples of one beam hold different event ranges; the caller adds their sums). Answer:
// {"lund": the parameters in full, "samples": [{"projectile", "sqrt_s", "first_event",
// "events", "fragmented", "failed": {...}, "first_failure", "fragmentation": {counts}, "rows":
// [...], "diagnostics"}], "strings": [...], "seconds"}.
#ifndef hxtune_Evaluation_hh
#define hxtune_Evaluation_hh

#include "SingleStrings.hh"
#include "StringSample.hh"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <vector>

namespace hxtune {

class Evaluation {
public:
  Evaluation(const std::vector<StringSample>& samples, const std::vector<SingleStrings>& strings,
             std::uint64_t seed)
      : samples(samples), strings(strings), seed(seed) {}

  // Throws std::invalid_argument, nlohmann's exceptions or HxHadronicException for a bad
  // request.
  nlohmann::json Run(const nlohmann::json& request) const;

private:
  nlohmann::json RunSample(const StringSample& sample, const HxLundParameters& parameters,
                           const nlohmann::json& rows, bool diagnostics) const;

  const std::vector<StringSample>& samples;
  const std::vector<SingleStrings>& strings;
  std::uint64_t seed;
};

} // namespace hxtune

#endif
