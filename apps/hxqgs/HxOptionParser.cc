// Command-line and configuration-file options of the driver, and their checks.
#include "HxOptionParser.hh"

#include "HxElementTable.hh"
#include "HxEventLoop.hh"
#include "HxProjectileTable.hh"

#include "HxParticleDefinition.hh"
#include "HxParticleTable.hh"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>

#include <unistd.h>

#ifndef HXQGS_VERSION
// Fallback for builds that don't define the version themselves; it only supplies the text printed
// by --version.
#define HXQGS_VERSION "0.0.0"
#endif

namespace fs = std::filesystem;

namespace {

// A finite decimal number, the whole text and nothing else.
bool ParseNumber(const std::string& text, double& value) {
  // strtod skips leading blanks, so the end-of-text test below would accept " 5"; the first
  // character is tested here instead. Empty text is refused too.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) {
    return false;
  }
  // strtod sets errno on a range error but never clears it, so a stale ERANGE would reject a good
  // number.
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // Three separate refusals: trailing characters ("50GeV" stops at the G), values outside the
  // range of a double ("1e400"), and the words "inf" and "nan", which strtod accepts.
  if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(v)) {
    return false;
  }
  // strtod also reads hexadecimal numbers; a user writing "0x10" GeV most likely erred.
  if (text.find_first_of("xX") != std::string::npos) {
    // Without this test "0x10" would pass as 16.
    return false;
  }
  value = v;
  return true;
}

// A whole number from 0 to 2^64 - 1: digits only, an optional leading '+'.
bool ParseUnsigned(const std::string& text, std::uint64_t& value) {
  // Skips one leading '+', so "+5" gives 5, while "+" alone leaves no digits and is refused below.
  const std::size_t start = (!text.empty() && text[0] == '+') ? 1 : 0;
  // The digits-only test must come before strtoull, which accepts "-1" and wraps it to 2^64 - 1.
  if (text.size() == start || text.find_first_not_of("0123456789", start) != std::string::npos) {
    return false;
  }
  errno = 0;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(text.c_str() + start, &end, 10);
  // Digits alone can still be too large: 18446744073709551616 is 2^64 and ends here with ERANGE.
  // The caller's value is left untouched on failure.
  if (errno == ERANGE || *end != '\0') {
    return false;
  }
  value = static_cast<std::uint64_t>(v);
  return true;
}

std::string Quote(const std::string& s) {
  return "'" + s + "'";
}

// Takes the internal MeV value, so 3000 gives "3". Ten significant digits keep 1e9 GeV written out
// as 1000000000, where the stream's default of six would give 1e+09.
std::string FormatGeV(double valueMeV) {
  std::ostringstream os;
  os.precision(10);
  os << valueMeV / CLHEP::GeV;
  return os.str();
}

// Needs the projectile mass, nucleon mass and both names already in c, so CheckProjectile and
// CheckTarget must have run. Returns an empty string on success. With both texts empty, the
// momentum and energy option already in c stay as they are.
std::string CheckEnergy(const std::string& plabText, const std::string& sqrtText,
                        HxRunConfiguration& c, std::vector<std::string>& warnings) {
  const double m = c.projectileMass;
  const double M = c.nucleonMass;
  // The allowed range is defined in beam momentum; its ends are converted with the actual masses,
  // so the limits on the centre-of-mass energy shift with projectile and target.
  const double minimumSqrtS =
      HxRunConfiguration::SqrtSFromMomentum(HxRunConfiguration::MinimumMomentum, m, M);
  const double maximumSqrtS =
      HxRunConfiguration::SqrtSFromMomentum(HxRunConfiguration::MaximumMomentum, m, M);
  if (!sqrtText.empty()) {
    c.energyOption = "sqrt-snn";
    double v = 0.0;
    if (!ParseNumber(sqrtText, v)) {
      return "--sqrt-snn: expected the centre-of-mass energy per nucleon pair in GeV, a "
             "number, got " +
             Quote(sqrtText);
    }
    const double sqrtS = v * CLHEP::GeV;
    // The negated comparisons also refuse a NaN. This check has to precede the conversion:
    // MomentumFromSqrtS returns -1 below threshold, and the clamp after it would turn that into
    // the minimum momentum.
    if (!(sqrtS >= minimumSqrtS) || !(sqrtS <= maximumSqrtS)) {
      return "--sqrt-snn: accepts " + FormatGeV(minimumSqrtS) + " to " + FormatGeV(maximumSqrtS) +
             " GeV for a " + c.projectileName + " beam on " + c.targetName + " (beam momenta " +
             FormatGeV(HxRunConfiguration::MinimumMomentum) + " to " +
             FormatGeV(HxRunConfiguration::MaximumMomentum) + " GeV/c per nucleon), got " +
             sqrtText;
    }
    c.plab = HxRunConfiguration::MomentumFromSqrtS(sqrtS, m, M);
    // Rounding can put a value given exactly at the limit a hair below it.
    c.plab = std::max(c.plab, HxRunConfiguration::MinimumMomentum);
  } else if (!plabText.empty()) {
    c.energyOption = "plab";
    double v = 0.0;
    if (!ParseNumber(plabText, v)) {
      return "--plab: expected the beam momentum per nucleon in GeV/c, a number, got " +
             Quote(plabText);
    }
    // The option is in GeV/c and the configuration in MeV, so --plab 100 is stored as 100000.
    const double p = v * CLHEP::GeV;
    if (!(p >= HxRunConfiguration::MinimumMomentum) ||
        !(p <= HxRunConfiguration::MaximumMomentum)) {
      return "--plab: accepts beam momenta from " + FormatGeV(HxRunConfiguration::MinimumMomentum) +
             " to " + FormatGeV(HxRunConfiguration::MaximumMomentum) +
             " GeV/c per nucleon (the model's range), got " + plabText;
    }
    c.plab = p;
  }
  // Runs once plab is final, whether it came from either option or is the default, so that the lab
  // energy, the centre-of-mass energy and the rapidity agree with it.
  c.DeriveKinematics();
  // Low but allowed momenta only add a warning; the run goes ahead.
  if (c.plab < HxRunConfiguration::RecommendedMomentum) {
    warnings.push_back("a beam momentum of " + FormatGeV(c.plab) +
                       " GeV/c per nucleon is below the " +
                       FormatGeV(HxRunConfiguration::RecommendedMomentum) +
                       " GeV/c from which the QGS model is meant to apply");
  }
  return {};
}

// The nearest existing ancestor of a path (the path itself when it exists).
fs::path ExistingAncestor(fs::path p) {
  std::error_code ec;
  // Made absolute first, so that a relative name such as "a/b" climbs to the current directory
  // instead of ending in an empty path.
  p = fs::absolute(p, ec);
  while (!p.empty() && !fs::exists(p, ec)) {
    const fs::path parent = p.parent_path();
    // The root is its own parent; without this exit the loop would never end if even the root
    // could not be examined.
    if (parent == p) {
      break;
    }
    p = parent;
  }
  return p;
}

// Creating an entry in a directory needs both write and search permission, hence the two bits.
// access() tests them for the real user of the process.
bool Writable(const fs::path& p) {
  return ::access(p.c_str(), W_OK | X_OK) == 0;
}

// The command line as recorded, without the number of jobs: runs that differ only in it
// give the same events and must give the same files.
std::string JoinCommandLine(int argc, const char* const* argv) {
  std::string line;
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i] != nullptr ? argv[i] : "";
    // The separate form, "--jobs 4", takes up two arguments, so the value is skipped along with
    // its option. Index 0 is the program name and is always kept.
    if (i > 0 && (a == "--jobs" || a == "-j")) {
      ++i;
      continue;
    }
    // The joined forms, "--jobs=4" and "-j4", are one argument, so nothing more is skipped.
    if (i > 0 && (a.rfind("--jobs=", 0) == 0 || (a.rfind("-j", 0) == 0 && a.size() > 2))) {
      continue;
    }
    if (!line.empty()) {
      line += ' ';
    }
    // Plain words are copied as they are. An empty argument must be quoted, or it would vanish
    // from the recorded line.
    if (!a.empty() && a.find_first_of(" \t\n'\"\\$`") == std::string::npos) {
      line += a;
    } else {
      // Single quotes, with embedded ones written as '\''.
      line += '\'';
      for (char ch : a) {
        // A quote can't be escaped inside single quotes, so it closes them, adds an escaped quote
        // and reopens them: it's becomes 'it'\''s'.
        line += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
      }
      line += '\'';
    }
  }
  return line;
}

} // namespace

// Fills name, PDG code, definition and mass together, and only after both lookups succeed. The
// name stored is the one in the projectile table, so giving a PDG code or a name leads to the same
// record.
std::string HxOptionParser::CheckProjectile(const std::string& text, HxRunConfiguration& c) {
  const HxProjectileTable::Projectile* p = HxProjectileTable::Find(text);
  if (p == nullptr) {
    return "--projectile: unknown or unsupported particle " + Quote(text) + "; accepts " +
           HxProjectileTable::AcceptedNames() + ", or their PDG codes";
  }
  // The projectile table and the particle catalogue are separate lists, so an accepted name may
  // still have no definition to take the mass from.
  const HxParticleDefinition* def = HxParticleTable::GetParticleTable()->FindParticle(p->pdgCode);
  if (def == nullptr) {
    return "--projectile: " + Quote(text) + " (PDG code " + std::to_string(p->pdgCode) +
           ") is missing from the particle catalogue";
  }
  c.projectileName = p->name;
  c.projectilePdg = p->pdgCode;
  c.projectile = def;
  c.projectileMass = def->GetPDGMass();
  return {};
}

std::string HxOptionParser::CheckTarget(const std::string& text, HxRunConfiguration& c) {
  const std::string accepts = "; accepts an element symbol from H to U (its most abundant "
                              "isotope) or the mass number and charge as A,Z such as 208,82";
  // A comma selects the A,Z form; without one the whole text is looked up as an element symbol.
  const std::size_t comma = text.find(',');
  if (comma == std::string::npos) {
    const HxElementTable::Element* e = HxElementTable::FindBySymbol(text);
    if (e == nullptr) {
      return "--target: unknown element " + Quote(text) + accepts;
    }
    c.targetA = e->A;
    c.targetZ = e->Z;
  } else {
    std::uint64_t a = 0;
    std::uint64_t z = 0;
    // Splitting at the first comma leaves "82,1" as the charge of "208,82,1", which the
    // digits-only parser refuses, as it does an empty half.
    if (!ParseUnsigned(text.substr(0, comma), a) || !ParseUnsigned(text.substr(comma + 1), z)) {
      return "--target: " + Quote(text) + " is not of the form A,Z" + accepts;
    }
    // The range is checked on the 64-bit values, before the casts to int below could cut them. It
    // also keeps A from being zero, by which the mean mass is divided.
    if (a < 1 || a > static_cast<std::uint64_t>(HxRunConfiguration::MaximumMassNumber)) {
      return "--target: mass number A = " + std::to_string(a) + " out of range 1 to " +
             std::to_string(HxRunConfiguration::MaximumMassNumber) + accepts;
    }
    // Z = 0 is allowed, so "1,0" is a single neutron. Z no greater than A also keeps the neutron
    // number from going negative.
    if (z > a) {
      return "--target: charge Z = " + std::to_string(z) +
             " exceeds mass number A = " + std::to_string(a) + accepts;
    }
    c.targetA = static_cast<int>(a);
    c.targetZ = static_cast<int>(z);
  }
  // Looked up again by charge because the A,Z form has no symbol yet. The result reads "Pb-208",
  // or "A1Z0" style where the table has no element of that charge.
  const HxElementTable::Element* e = HxElementTable::FindByZ(c.targetZ);
  if (e != nullptr) {
    c.targetName = std::string(e->symbol) + "-" + std::to_string(c.targetA);
  } else {
    c.targetName = "A" + std::to_string(c.targetA) + "Z" + std::to_string(c.targetZ);
  }
  const HxParticleTable* table = HxParticleTable::GetParticleTable();
  const HxParticleDefinition* proton = table->FindParticle(2212);
  const HxParticleDefinition* neutron = table->FindParticle(2112);
  if (proton == nullptr || neutron == nullptr) {
    return "--target: the particle catalogue lacks the proton or the neutron";
  }
  // Mean mass of the free nucleons weighted by their numbers, with no binding energy taken off.
  // For 208,82 that is (82 x 938.27 + 126 x 939.57) / 208, about 939.06 MeV.
  c.nucleonMass =
      (c.targetZ * proton->GetPDGMass() + (c.targetA - c.targetZ) * neutron->GetPDGMass()) /
      c.targetA;
  return {};
}

// Only inspects the file system and returns the first problem found, or an empty string. It reads
// the output directory, the HepMC3 path and the force flag, which must be set in c beforehand.
std::string HxOptionParser::CheckOutputs(const HxRunConfiguration& c) {
  std::error_code ec;
  if (c.outputDirectory.empty()) {
    return "--output: expected a directory name";
  }
  const fs::path out(c.outputDirectory);
  const bool outExists = fs::exists(out, ec);
  if (outExists) {
    if (!fs::is_directory(out, ec)) {
      return "--output: " + Quote(c.outputDirectory) + " exists and is not a directory";
    }
    if (!fs::is_empty(out, ec) && !c.force) {
      return "--output: directory " + Quote(c.outputDirectory) +
             " exists and is not empty; accepts a new or empty directory, or give --force "
             "to write into it";
    }
    // Checked even with --force, which permits writing among existing files but can't supply
    // missing permissions.
    if (!Writable(out)) {
      return "--output: directory " + Quote(c.outputDirectory) + " is not writable";
    }
  } else {
    // For a new directory, what counts is the place where creation would start: for /data/x/y with
    // only /data present, /data must be a writable directory.
    const fs::path ancestor = ExistingAncestor(out);
    if (!fs::is_directory(ancestor, ec)) {
      return "--output: cannot create " + Quote(c.outputDirectory) + ": " +
             Quote(ancestor.string()) + " is not a directory";
    }
    if (!Writable(ancestor)) {
      return "--output: cannot create " + Quote(c.outputDirectory) + ": " +
             Quote(ancestor.string()) + " is not writable";
    }
  }
  if (!c.hepmcPath.empty()) {
    const fs::path file(c.hepmcPath);
    if (fs::is_directory(file, ec)) {
      return "--hepmc: " + Quote(c.hepmcPath) + " is a directory; accepts a file name";
    }
    fs::path dir = file.parent_path();
    // A bare file name has an empty parent path, which would not count as an existing directory;
    // "." stands for the current one.
    if (dir.empty()) {
      dir = ".";
    }
    // The output directory is created just before the run, so a file in it is fine.
    const bool inOutput = fs::weakly_canonical(fs::absolute(dir, ec), ec) ==
                          fs::weakly_canonical(fs::absolute(out, ec), ec);
    // Only the output directory itself is excused from existing. A subdirectory of it that isn't
    // there yet is refused like any other absent directory.
    if (!inOutput) {
      if (!fs::is_directory(dir, ec)) {
        return "--hepmc: directory " + Quote(dir.string()) + " of " + Quote(c.hepmcPath) +
               " does not exist";
      }
      if (!Writable(dir)) {
        return "--hepmc: directory " + Quote(dir.string()) + " is not writable";
      }
    }
    if (fs::exists(file, ec) && !c.force) {
      return "--hepmc: file " + Quote(c.hepmcPath) +
             " exists; accepts a new file, or give --force to overwrite it";
    }
  }
  return {};
}

// Collects the options as text, then checks them in a fixed order, writing each accepted value
// into the configuration. The first error is printed and ends the parsing with run still false.
HxOptionParser::Result HxOptionParser::Parse(int argc, const char* const* argv, std::ostream& out,
                                             std::ostream& err, bool checkOutputs) {
  Result result;
  HxRunConfiguration& c = result.configuration;

  CLI::App app{"Simulates collisions of a hadron or photon with a nucleus in the Quark-Gluon "
               "String model and summarises the strings that come out.",
               "hxqgs"};
  app.set_version_flag("--version", std::string("hxqgs ") + HXQGS_VERSION);
  app.set_config("--config", "",
                 "Reads options from a TOML or INI file; its keys are the long option names "
                 "(projectile = \"pi-\", plab = 50, quiet = true)",
                 false)
      ->type_name("FILE");
  app.allow_config_extras(false);
  app.get_formatter()->column_width(26);

  // Values are held as text, not numbers, so that the checks below apply their own strict parsing
  // and word their own messages.
  std::string projectile = "p";
  std::string target = "Pb";
  // An empty text means the option was not given, which is how CheckEnergy chooses between the two
  // energies and the default.
  std::string plab;
  std::string sqrtSnn;
  std::string events = "10000";
  std::string firstEvent = "0";
  std::string seed = "1";
  std::string jobs;
  std::string output = c.outputDirectory;
  std::string hepmc;
  bool noPlots = false;

  app.add_option("--projectile", projectile,
                 "Projectile by name or PDG code: " + HxProjectileTable::AcceptedNames())
      ->type_name("NAME")
      ->capture_default_str();
  app.add_option("--target", target,
                 "Target nucleus: element symbol H to U (most abundant isotope) or A,Z (208,82)")
      ->type_name("SYMBOL|A,Z")
      ->capture_default_str();
  // plab starts empty, so no default can be captured for the help text; the 100 is written into
  // the description by hand.
  CLI::Option* plabOption =
      app.add_option("--plab", plab, "Beam momentum per nucleon in the lab, 3 to 1e9 GeV/c [100]")
          ->type_name("GEV");
  CLI::Option* sqrtOption =
      app.add_option("--sqrt-snn", sqrtSnn,
                     "Centre-of-mass energy per nucleon pair, GeV (instead of --plab)")
          ->type_name("GEV");
  // Giving both energies is a parse error, so CheckEnergy never has to rank them.
  plabOption->excludes(sqrtOption);
  app.add_option("-n,--events", events, "Number of collisions to simulate")
      ->type_name("N")
      ->capture_default_str();
  app.add_option("--first-event", firstEvent,
                 "Index of the first event; events are numbered from 0 and each depends only "
                 "on the seed and its index, so runs can be split")
      ->type_name("N")
      ->capture_default_str();
  app.add_option("--seed", seed, "Seed of the run, 0 to 2^64-1")
      ->type_name("N")
      ->capture_default_str();
  app.add_option("-j,--jobs", jobs,
                 "Worker processes generating events; the outputs are the same for any number "
                 "[every core this process may use]")
      ->type_name("N");
  app.add_option("-o,--output", output, "Directory for summary, histograms and plots")
      ->type_name("DIR")
      ->capture_default_str();
  app.add_option("--hepmc", hepmc, "Also write the events as HepMC3 ASCII to this file")
      ->type_name("FILE");
  // The flags --quiet and --force are written straight into the configuration during parsing;
  // CheckOutputs later relies on the second.
  app.add_flag("--quiet", c.quiet, "No progress line and no summary table");
  app.add_flag("--force", c.force,
               "Write into a non-empty output directory and overwrite an existing HepMC3 file");
  app.add_flag("--no-plots", noPlots, "Do not run the plot script at the end");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports --help and --version by exceptions too, with exit code 0. These print to out
    // and end without a run, but are not errors.
    if (e.get_exit_code() == 0) {
      app.exit(e, out, err);
      result.exitCode = 0;
    } else {
      // CLI11's messages on configuration files do not say which option they concern.
      const std::string name = e.get_name();
      const std::string prefix = (name == "FileError" || name == "ConfigError") ? "--config: " : "";
      err << "hxqgs: error: " << prefix << e.what() << "\nRun with --help for more information.\n";
      result.exitCode = BadInput;
    }
    return result;
  }

  auto fail = [&](const std::string& message) {
    err << "hxqgs: error: " << message << "\n";
    result.exitCode = BadInput;
    return result;
  };

  // Projectile and target come before the energy because its limits depend on their masses.
  std::string message = CheckProjectile(projectile, c);
  if (!message.empty()) {
    return fail(message);
  }
  message = CheckTarget(target, c);
  if (!message.empty()) {
    return fail(message);
  }
  message = CheckEnergy(plab, sqrtSnn, c, result.warnings);
  if (!message.empty()) {
    return fail(message);
  }
  std::uint64_t n = 0;
  if (!ParseUnsigned(events, n) || n < 1) {
    return fail("--events: expected a whole number of events, at least 1, got " + Quote(events));
  }
  c.events = n;
  std::uint64_t first = 0;
  // The event count has to be known first. With 10 events the largest start is 2^64 - 11, so the
  // index one past the last event still fits in 64 bits.
  if (!ParseUnsigned(firstEvent, first) || first > UINT64_MAX - c.events) {
    return fail("--first-event: expected a whole number from 0 such that the last event "
                "index stays below 2^64, got " +
                Quote(firstEvent));
  }
  c.firstEvent = first;
  std::uint64_t s = 0;
  if (!ParseUnsigned(seed, s)) {
    return fail("--seed: expected a whole number from 0 to 18446744073709551615, got " +
                Quote(seed));
  }
  c.seed = s;
  // The core count is the default and is replaced only when the option was given. Testing the
  // count of uses, not the text, makes an explicit empty value an error.
  std::uint64_t j = HxEventLoop::AvailableCores();
  if (app.count("--jobs") > 0 &&
      (!ParseUnsigned(jobs, j) || j < 1 || j > HxRunConfiguration::MaximumJobs)) {
    return fail("--jobs: expected a whole number of processes from 1 to " +
                std::to_string(HxRunConfiguration::MaximumJobs) + ", got " + Quote(jobs));
  }
  // An explicit value is already within the limit; the minimum matters for a machine with more
  // cores than that, which is capped quietly.
  c.jobs = static_cast<unsigned>(std::min<std::uint64_t>(j, HxRunConfiguration::MaximumJobs));
  c.outputDirectory = output;
  // An empty path means no HepMC3 file, so an empty name given on purpose is refused here instead
  // of being ignored.
  if (app.count("--hepmc") > 0 && hepmc.empty()) {
    return fail("--hepmc: expected a file name");
  }
  c.hepmcPath = hepmc;
  c.plots = !noPlots;
  message = checkOutputs ? CheckOutputs(c) : std::string();
  if (!message.empty()) {
    return fail(message);
  }

  c.commandLine = JoinCommandLine(argc, argv);
  // Records values as resolved, not as typed: an element becomes "A,Z", and --sqrt-snn appears as
  // the momentum derived from it, with energy-option telling which was used. The number of jobs is
  // left out, as in the recorded command line.
  c.options = {
      {"projectile", c.projectileName},
      {"target", std::to_string(c.targetA) + "," + std::to_string(c.targetZ)},
      {"plab", FormatGeV(c.plab)},
      {"energy-option", c.energyOption},
      {"events", std::to_string(c.events)},
      {"first-event", std::to_string(c.firstEvent)},
      {"seed", std::to_string(c.seed)},
      {"output", c.outputDirectory},
      {"hepmc", c.hepmcPath},
      {"quiet", c.quiet ? "true" : "false"},
      {"force", c.force ? "true" : "false"},
      {"no-plots", c.plots ? "false" : "true"},
  };
  // Set last, so every earlier return leaves it false.
  result.run = true;
  return result;
}
