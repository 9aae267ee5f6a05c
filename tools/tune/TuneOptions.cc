// Parsing of the tool's command line.
#include "TuneOptions.hh"

#include "ParameterJson.hh"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <sstream>
#include <stdexcept>

namespace hxtune {

namespace {

// Turns the command line into samples, string masses, seed and pomeron constants. Parse lets CLI11
// collect the repeatable options as text, then splits each at its commas and converts the fields.
// Errors of either stage end in a message, an exit code and false; options may then be partly
// filled.
std::vector<std::string> Fields(const std::string& text) {
  std::vector<std::string> fields;
  std::istringstream in(text);
  // An empty field between commas is kept, but a trailing comma adds none: "p,900,0," gives three
  // fields.
  for (std::string f; std::getline(in, f, ',');) {
    fields.push_back(f);
  }
  return fields;
}

StringSample::Beam ParseSample(const std::string& text) {
  const std::vector<std::string> f = Fields(text);
  if (f.size() != 4) {
    throw std::invalid_argument("--sample " + text + ": projectile,sqrt_s,first_event,events");
  }
  StringSample::Beam beam;
  beam.projectile = f[0];
  // The conversions throw on text without a number or out of range; Parse catches that.
  beam.sqrtS = std::stod(f[1]);
  beam.firstEvent = std::stoull(f[2]);
  beam.events = std::stoull(f[3]);
  return beam;
}

std::pair<double, std::uint64_t> ParseString(const std::string& text) {
  const std::vector<std::string> f = Fields(text);
  // The size is tested first so that f[0] exists. The negated comparison also refuses NaN, which
  // "<= 0" would let through.
  if (f.size() != 2 || !(std::stod(f[0]) > 0.0)) {
    throw std::invalid_argument("--string " + text + ": mass_GeV,strings");
  }
  return {std::stod(f[0]), std::stoull(f[1])};
}

} // namespace

bool TuneOptions::Parse(int argc, char** argv, TuneOptions& options, int& exitCode,
                        std::ostream& out, std::ostream& err) {
  CLI::App app("Model values of measured pp multiplicities for fragmentation parameters read, "
               "one JSON request per line, from standard input.",
               "hxqgs_tune");
  std::vector<std::string> samples, strings;
  std::string pomeron;
  app.add_option("--sample", samples, "projectile,sqrt_s_GeV,first_event,events (repeatable)");
  app.add_option("--string", strings, "mass_GeV,strings: quark-antiquark strings at rest");
  app.add_option("--seed", options.seed, "run seed of the events (as hxqgs --seed)");
  app.add_option("--pomeron", pomeron, "pomeron constants as a JSON object (GeV units)");
  try {
    app.parse(argc, argv);
    for (const std::string& s : samples) {
      options.samples.push_back(ParseSample(s));
    }
    for (const std::string& s : strings) {
      options.strings.push_back(ParseString(s));
    }
    // Without the option the optional stays empty, and the fitted constants hold.
    if (!pomeron.empty()) {
      options.pomeron = ParameterJson::Pomeron(nlohmann::json::parse(pomeron));
    }
  } catch (const CLI::ParseError& e) {
    // This handler must precede the general one, as ParseError is a std::exception too. A request
    // for help also lands here: exit prints it to out and returns 0.
    exitCode = app.exit(e, out, err);
    return false;
  } catch (const std::exception& e) {
    err << "hxqgs_tune: error: " << e.what() << "\n";
    exitCode = 2;
    return false;
  }
  return true;
}

} // namespace hxtune
