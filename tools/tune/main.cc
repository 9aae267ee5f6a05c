// hxqgs_tune: the model's values of measured pp multiplicities for the fragmentation parameters
// of each request, on samples of the driver's events generated once (tools/tune_fragmentation.py
// drives it).
#include "Evaluation.hh"
#include "TuneOptions.hh"

#include "Hxcout.hh"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
  // The protocol owns standard output; the model's diagnostics go to standard error.
  Hxcout.rdbuf(std::cerr.rdbuf());
  hxtune::TuneOptions options;
  int exitCode = 0;
  if (!hxtune::TuneOptions::Parse(argc, argv, options, exitCode, std::cout, std::cerr)) {
    return exitCode;
  }
  std::vector<hxtune::StringSample> samples;
  std::vector<hxtune::SingleStrings> strings;
  try {
    for (const hxtune::StringSample::Beam& beam : options.samples) {
      samples.emplace_back(beam, options.seed, options.pomeron);
    }
  } catch (const std::exception& e) {
    std::cerr << "hxqgs_tune: error: " << e.what() << "\n";
    return 2;
  }
  for (const auto& [mass, number] : options.strings) {
    strings.emplace_back(mass, number);
  }
  const hxtune::Evaluation evaluation(samples, strings, options.seed);
  // Ready: the caller may start sending requests.
  std::cout << "{\"ready\": true}" << std::endl;
  for (std::string line; std::getline(std::cin, line);) {
    if (line.empty()) {
      continue;
    }
    try {
      std::cout << evaluation.Run(nlohmann::json::parse(line)).dump() << std::endl;
    } catch (const std::exception& e) {
      std::cout << nlohmann::json{{"error", e.what()}}.dump() << std::endl;
    }
  }
  return 0;
}
