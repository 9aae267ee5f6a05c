// Fuzzes the driver's option parsing: arbitrary command lines, and arbitrary configuration
// files read through --config. Any outcome with an exit status is valid; a crash, a leak, an
// escaping exception or a "run" verdict with an unchecked value is a finding.
#include "FuzzEngine.hh"

#include "options/OptionParser.hh"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
// The configuration file of this process; written anew for every input.
struct ConfigFile {
  std::string path = "/tmp/hxqgs-fuzz-" + std::to_string(::getpid()) + ".toml";
  ~ConfigFile() { std::remove(path.c_str()); }
};

const std::string& ConfigPath() {
  static const ConfigFile file;
  return file.path;
}

// A run verdict's configuration holds checked values only.
void CheckRun(const hxqgs::OptionParser::Result& result) {
  const hxqgs::RunConfiguration& c = result.configuration;
  if (result.exitCode != 0) {
    hxfuzz::Finding("a run verdict with a non-zero exit status");
  }
  if (c.targetA < 1 || c.targetZ < 0 || c.targetZ > c.targetA) {
    hxfuzz::Finding("an unchecked nucleus reached the run configuration");
  }
  if (!(std::isfinite(c.plab) && c.plab > 0.)) {
    hxfuzz::Finding("an unchecked momentum reached the run configuration");
  }
  if (c.frame == hxqgs::RunConfiguration::Frame::Beams &&
      !(std::isfinite(c.projectileBeamMomentum) && c.projectileBeamMomentum > 0. &&
        std::isfinite(c.targetBeamMomentum) && c.targetBeamMomentum >= 0.)) {
    hxfuzz::Finding("unchecked beam momenta reached the run configuration");
  }
  if (c.stringsOnly && (c.decayAll || !c.stableCodes.empty())) {
    hxfuzz::Finding("a stable set at the string level");
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte chooses the mode; the rest is split at NUL bytes into arguments, or is the
  // body of a configuration file.
  if (size == 0) {
    return 0;
  }
  const bool asConfig = data[0] & 1;
  const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<std::string> args = {"hxqgs"};
  if (asConfig) {
    std::ofstream(ConfigPath(), std::ios::binary | std::ios::trunc) << body;
    args.push_back("--config");
    args.push_back(ConfigPath());
  } else {
    std::string current;
    for (const char ch : body) {
      if (ch == '\0') {
        args.push_back(current);
        current.clear();
      } else {
        current.push_back(ch);
      }
    }
    args.push_back(current);
  }
  std::vector<const char*> argv;
  for (const std::string& a : args) {
    argv.push_back(a.c_str());
  }
  std::ostringstream out;
  std::ostringstream err;
  const hxqgs::OptionParser::Result result =
      hxqgs::OptionParser::Parse(int(argv.size()), argv.data(), out, err);
  if (result.run) {
    CheckRun(result);
  } else if (result.exitCode != 0 && result.exitCode != hxqgs::OptionParser::BadInput) {
    hxfuzz::Finding("an exit status other than 0 or 2");
  } else if (result.exitCode == hxqgs::OptionParser::BadInput) {
    // Whatever the input, the refusal is one line of printable text.
    const std::string e = err.str();
    if (e.rfind("hxqgs: error: ", 0) != 0 || e.find('\n') != e.size() - 1) {
      hxfuzz::Finding("an error message that is not one 'hxqgs: error: ' line");
    }
    for (const char ch : e.substr(0, e.size() - 1)) {
      const auto b = static_cast<unsigned char>(ch);
      if (b < 0x20 || b == 0x7f) {
        hxfuzz::Finding("a control character of the input in an error message");
      }
    }
  }
  return 0;
}
