// Options of the driver: defaults, targets, beam kinematics, configuration files.
#include "options/OptionParser.hh"

#include "HxParticleDefinition.hh"
#include "HxParticleTable.hh"
#include "ScratchDirectory.hh"

#include <CLHEP/Units/SystemOfUnits.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <sched.h>

namespace hxqgs {

namespace fs = std::filesystem;

namespace {

// Feeds command lines, configuration files and typed collisions to the option parser and checks
// the resulting run configuration, warnings, exit code and messages. Each test starts with its own
// scratch directory, which holds the files it writes and is removed afterwards. Most tests go
// through the helper, which completes the argument list and empties both streams before parsing,
// so the captured text belongs to the latest call only and must be read before the next one. Later
// tests run the typed entry points beside the textual ones and require the same configuration or
// the same refusal from both.
class OptionParserTest : public ::testing::Test {
protected:
  void SetUp() override { dir = hxtest::MakeScratchDirectory("hxqgs-options"); }
  void TearDown() override { fs::remove_all(dir); }

  // The program name goes in front because parsing starts after argv[0], and the output directory
  // is added at the end of every call, so two recorded command lines differ only by what the test
  // passed. The pointers in argv refer to the strings in args, so args must be complete before the
  // loop takes them.
  OptionParser::Result Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "hxqgs");
    args.push_back("--output");
    args.push_back((dir / "out").string());
    std::vector<const char*> argv;
    for (const std::string& a : args) {
      argv.push_back(a.c_str());
    }
    // Without this reset, messages of earlier calls would stay in front, and the checks in the
    // loops below that a message begins at position 0 would look at the wrong one.
    out.str("");
    err.str("");
    return OptionParser::Parse(static_cast<int>(argv.size()), argv.data(), out, err);
  }

  fs::path dir;
  std::ostringstream out;
  std::ostringstream err;
};

// Calls the parser directly, since the helper adds an output directory and would hide the default
// one checked here.
TEST_F(OptionParserTest, DefaultsAreProtonOnLeadAt100GeVTenThousandEventsSeedOne) {
  std::vector<const char*> argv = {"hxqgs"};
  const OptionParser::Result r = OptionParser::Parse(1, argv.data(), out, err);
  ASSERT_TRUE(r.run) << err.str();
  const RunConfiguration& c = r.configuration;
  EXPECT_EQ(c.projectilePdg, 2212);
  EXPECT_EQ(c.targetName, "Pb-208");
  EXPECT_EQ(c.targetA, 208);
  EXPECT_EQ(c.targetZ, 82);
  EXPECT_DOUBLE_EQ(c.plab, 100.0 * CLHEP::GeV);
  EXPECT_EQ(c.events, 10000u);
  EXPECT_EQ(c.firstEvent, 0u);
  EXPECT_EQ(c.seed, 1u);
  EXPECT_EQ(c.outputDirectory, "hxqgs-out");
  EXPECT_TRUE(c.hepmcPath.empty());
  EXPECT_TRUE(c.plots);
  EXPECT_TRUE(c.balance);
  EXPECT_TRUE(r.warnings.empty());
  // sqrt(s_NN) of 100 GeV/c protons on the mean nucleon of lead.
  EXPECT_NEAR(c.sqrtSNN / CLHEP::GeV, 13.769, 0.001);
}

// Symbols are matched whatever their case and stand for one mass number each, while a pair is read
// as A,Z. For A above 1 the expected code is 1000000000 + 10000 Z + 10 A, so 208,82 gives
// 1000822080. A single nucleon takes the particle's own code instead: 2212 for the proton, 2112
// for the neutron.
TEST_F(OptionParserTest, TargetsBySymbolAndByMassAndCharge) {
  const struct {
    const char* text;
    int A, Z;
    const char* name;
    int pdg;
  } cases[] = {{"C", 12, 6, "C-12", 1000060120},
               {"au", 197, 79, "Au-197", 1000791970},
               {"208,82", 208, 82, "Pb-208", 1000822080},
               {"40,20", 40, 20, "Ca-40", 1000200400},
               {"1,1", 1, 1, "H-1", 2212},
               {"H", 1, 1, "H-1", 2212},
               {"1,0", 1, 0, "A1Z0", 2112}};
  for (const auto& c : cases) {
    const OptionParser::Result r = Parse({"--target", c.text});
    ASSERT_TRUE(r.run) << c.text << ": " << err.str();
    EXPECT_EQ(r.configuration.targetA, c.A) << c.text;
    EXPECT_EQ(r.configuration.targetZ, c.Z) << c.text;
    EXPECT_EQ(r.configuration.targetName, c.name) << c.text;
    EXPECT_EQ(r.configuration.TargetPdg(), c.pdg) << c.text;
  }
}

TEST_F(OptionParserTest, CentreOfMassEnergyGivesTheEquivalentBeamMomentum) {
  const OptionParser::Result r = Parse({"--sqrt-snn", "5020"});
  ASSERT_TRUE(r.run) << err.str();
  const RunConfiguration& c = r.configuration;
  EXPECT_EQ(c.energyOption, "sqrt-snn");
  EXPECT_NEAR(c.sqrtSNN / CLHEP::GeV, 5020.0, 1e-6);
  // s = m^2 + M^2 + 2 M E: E = s / 2M for m, M << sqrt(s).
  EXPECT_NEAR(c.plab / CLHEP::GeV, 5020.0 * 5020.0 / (2.0 * c.nucleonMass / CLHEP::GeV),
              0.001 * c.plab / CLHEP::GeV);
  // ... and back.
  EXPECT_NEAR(RunConfiguration::SqrtSFromMomentum(c.plab, c.projectileMass, c.nucleonMass) /
                  CLHEP::GeV,
              5020.0, 1e-6);
  // The rapidity of the nucleon-nucleon frame is ln((E + M + p) / sqrt(s)). With p close to E and
  // 2 M E close to s this becomes ln(sqrt(s) / M), about 8.58 here, so the projectile's mass drops
  // out.
  EXPECT_NEAR(c.rapidityNN, std::log(5020.0 / (c.nucleonMass / CLHEP::GeV)), 1e-6);
}

// With zero mass, E = sqrt(p^2 + m^2) is p itself, so a nucleon mass left in the beam energy would
// show up here.
TEST_F(OptionParserTest, PhotonBeamEnergyEqualsItsMomentum) {
  const OptionParser::Result r = Parse({"--projectile", "gamma", "--plab", "50"});
  ASSERT_TRUE(r.run) << err.str();
  EXPECT_TRUE(r.configuration.IsPhoton());
  EXPECT_DOUBLE_EQ(r.configuration.elab, 50.0 * CLHEP::GeV);
}

// The lower limit belongs to the accepted range: 3 runs with exactly one warning, as does 9.99. A
// momentum below it is refused outright, as 2.5 is in the test of typed values.
TEST_F(OptionParserTest, WarnsBetweenThreeAndTenGeVButAcceptsTheLimit) {
  for (const char* p : {"3", "9.99"}) {
    const OptionParser::Result r = Parse({"--plab", p});
    ASSERT_TRUE(r.run) << p << ": " << err.str();
    ASSERT_EQ(r.warnings.size(), 1u) << p;
    EXPECT_NE(r.warnings[0].find("below the 10 GeV/c"), std::string::npos);
  }
  // The threshold itself no longer warns.
  EXPECT_TRUE(Parse({"--plab", "10"}).warnings.empty());
}

TEST_F(OptionParserTest, ConfigurationFileGivesTheSameKeys) {
  const fs::path cfg = dir / "run.toml";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the parser opens the file. A named stream would have to be closed first.
  std::ofstream(cfg) << "projectile = \"pi-\"\ntarget = \"Cu\"\nplab = 50\nevents = 7\n"
                        "seed = 99\nquiet = true\n";
  const OptionParser::Result r = Parse({"--config", cfg.string(), "--seed", "5"});
  ASSERT_TRUE(r.run) << err.str();
  EXPECT_EQ(r.configuration.projectilePdg, -211);
  EXPECT_EQ(r.configuration.targetName, "Cu-63");
  EXPECT_DOUBLE_EQ(r.configuration.plab, 50.0 * CLHEP::GeV);
  EXPECT_EQ(r.configuration.events, 7u);
  EXPECT_EQ(r.configuration.seed, 5u); // the command line wins
  EXPECT_TRUE(r.configuration.quiet);
}

// The switch is negative: the configuration holds balance = false, while the recorded options keep
// the name and value as given, no-balance = true. Code that reads the records must not expect a
// key called balance.
TEST_F(OptionParserTest, NoBalanceTurnsTheBalanceOffFromTheCommandLineOrAFile) {
  const fs::path cfg = dir / "raw.toml";
  std::ofstream(cfg) << "no-balance = true\n";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--no-balance"},
        std::vector<std::string>{"--config", cfg.string()}}) {
    const OptionParser::Result r = Parse(args);
    ASSERT_TRUE(r.run) << err.str();
    EXPECT_FALSE(r.configuration.balance) << args[0];
    const auto& o = r.configuration.options;
    EXPECT_NE(std::find(o.begin(), o.end(),
                        std::make_pair(std::string("no-balance"), std::string("true"))),
              o.end());
  }
}

// The two energy options exclude each other, so an energy on the command line has to displace
// whichever one the file gives rather than join it. With plab = 50 in the file and --sqrt-snn 20
// on the line, the run is at 20 GeV and no conflict is reported. Other keys are replaced one at a
// time.
TEST_F(OptionParserTest, TheCommandLineOverridesTheFileKeyByKeyAndTheEnergyAsAWhole) {
  const struct {
    const char* file;
    std::vector<std::string> line;
    const char* energyOption;
    double sqrtS; // GeV, 0: not checked
    double plab;  // GeV/c, 0: not checked
    // The cases also cover a bare yes read as true, a flag on the line overriding false in the
    // file, and keys under [default] counting as keys outside any section.
    bool quiet;
  } cases[] = {
      {"plab = 50\n", {"--sqrt-snn", "20"}, "sqrt-snn", 20.0, 0.0, false},
      {"sqrt-snn = 20\n", {"--plab", "30"}, "plab", 0.0, 30.0, false},
      {"plab = 50\nquiet = false\n", {"--quiet"}, "plab", 0.0, 50.0, true},
      {"quiet = yes\n", {}, "plab", 0.0, 100.0, true},
      {"[default]\nplab = 40\n", {}, "plab", 0.0, 40.0, false},
  };
  for (const auto& c : cases) {
    const fs::path cfg = dir / "run.toml";
    // Opening the stream truncates the file, so each case replaces the text of the one before.
    std::ofstream(cfg) << c.file;
    std::vector<std::string> args = {"--config", cfg.string()};
    args.insert(args.end(), c.line.begin(), c.line.end());
    const OptionParser::Result r = Parse(args);
    ASSERT_TRUE(r.run) << c.file << err.str();
    EXPECT_EQ(r.configuration.energyOption, c.energyOption) << c.file;
    if (c.sqrtS > 0.0) {
      EXPECT_NEAR(r.configuration.sqrtSNN / CLHEP::GeV, c.sqrtS, 1e-9) << c.file;
    }
    if (c.plab > 0.0) {
      EXPECT_DOUBLE_EQ(r.configuration.plab / CLHEP::GeV, c.plab) << c.file;
    }
    EXPECT_EQ(r.configuration.quiet, c.quiet) << c.file;
  }
  // Keys of a section are not option names.
  std::ofstream(dir / "run.toml") << "[run]\nplab = 40\n";
  EXPECT_FALSE(Parse({"--config", (dir / "run.toml").string()}).run);
  EXPECT_NE(err.str().find("--config: unknown key 'run.plab'"), std::string::npos) << err.str();
}

// Two beams give the energy, as sqrt(s) = sqrt(m^2 + M^2 + 2 (E1 E2 + p1 p2)), and the frame;
// the named frames leave the energy to --plab or --sqrt-snn.
TEST_F(OptionParserTest, FramesAreNamedOrGivenByTwoBeams) {
  using Frame = RunConfiguration::Frame;
  // For beams far above the nucleon mass, sqrt(s) is close to 2 sqrt(p1 p2): 4000 and 1580 give
  // sqrt(4 * 4000 * 1580) = 5027.92 GeV. A second beam of 0 is a target at rest, so 100,0 has the
  // energy of the default run but is still recorded as the two-beam frame.
  const struct {
    std::vector<std::string> args;
    Frame frame;
    double sqrtS; // GeV
  } cases[] = {
      {{}, Frame::TargetAtRest, 13.769},
      {{"--frame", "nn", "--sqrt-snn", "200"}, Frame::NucleonNucleon, 200.0},
      {{"--frame", "target", "--plab", "31"}, Frame::TargetAtRest, 7.7472},
      {{"--frame", "4000,1580"}, Frame::Beams, 5027.92},
      {{"--frame", "100,0"}, Frame::Beams, 13.769},
      {{"--frame", "6500,6500", "--target", "H"}, Frame::Beams, 13000.0},
  };
  for (const auto& k : cases) {
    const OptionParser::Result r = Parse(k.args);
    ASSERT_TRUE(r.run) << err.str();
    const RunConfiguration& c = r.configuration;
    EXPECT_EQ(c.frame, k.frame) << err.str();
    EXPECT_NEAR(c.sqrtSNN / CLHEP::GeV, k.sqrtS, 1e-4 * k.sqrtS) << c.sqrtSNN;
    if (k.frame == Frame::Beams) {
      EXPECT_EQ(c.energyOption, "frame");
      const double m = c.projectileMass, M = c.nucleonMass;
      const double p1 = c.projectileBeamMomentum, p2 = c.targetBeamMomentum;
      // The product of the momenta is added because the beams run head-on, which makes the scalar
      // product in the invariant negative. Masses and momenta are in the same internal units, so
      // no conversion is needed.
      const double s = m * m + M * M + 2.0 * (std::hypot(p1, m) * std::hypot(p2, M) + p1 * p2);
      EXPECT_NEAR(c.sqrtSNN, std::sqrt(s), 1e-12 * c.sqrtSNN);
    }
  }
  // The projectile's momentum must be above zero, while the target's may be zero but not negative.
  // The pair 1,0.5 passes that test and fails on the equivalent momentum against a nucleon at
  // rest: (E1 E2 + p1 p2) / M is about 2.09 GeV, or 1.86 GeV/c, below the limit of 3.
  const struct {
    std::vector<std::string> args;
    const char* message;
  } refused[] = {
      {{"--frame", "lab"}, "--frame: unknown frame 'lab'; accepts target, nn, or the two beams"},
      {{"--frame", "4000"}, "--frame: unknown frame '4000'"},
      {{"--frame", "4000,"}, "--frame: unknown frame '4000,'"},
      {{"--frame", "0,1580"}, "--frame: beam momenta '0,1580' out of range"},
      {{"--frame", "4000,-1"}, "--frame: beam momenta '4000,-1' out of range"},
      {{"--frame", "1,0.5"}, "--frame: the beams 1,0.5 give a beam momentum of"},
      {{"--frame", "4000,1580", "--plab", "100"}, "--frame: two beams give the energy; excludes"},
      {{"--frame", "4000,1580", "--sqrt-snn", "100"}, "--frame: two beams give the energy"},
  };
  for (const auto& k : refused) {
    EXPECT_FALSE(Parse(k.args).run) << k.message;
    // Searching backwards from position 0 can match only at the very start, so this tests a
    // prefix. The error must be the first thing written, and the rest of its text is left open.
    EXPECT_EQ(err.str().rfind(std::string("hxqgs: error: ") + k.message, 0), 0u) << err.str();
  }
}

TEST_F(OptionParserTest, StableParticlesByCodeOrNameAndTheLevel) {
  // Codes come out in the order of first mention, with repeats dropped: pi0,eta,111 gives 111 and
  // 221, since 111 is the pi0 again. The list is not sorted, as -3122, 310, -2212 shows, and the
  // sign of an antiparticle is kept.
  const struct {
    std::vector<std::string> args;
    std::vector<int> stable;
    bool decayAll, stringsOnly;
  } cases[] = {
      {{}, {}, false, false},
      {{"--stable", "pi0"}, {111}, false, false},
      {{"--stable", "pi0,eta,111"}, {111, 221}, false, false},
      {{"--stable", "-3122,kaon0S,anti_proton"}, {-3122, 310, -2212}, false, false},
      {{"--decay-all", "--stable", "pi+,pi-"}, {211, -211}, true, false},
      {{"--strings-only"}, {}, false, true},
  };
  for (const auto& k : cases) {
    const OptionParser::Result r = Parse(k.args);
    ASSERT_TRUE(r.run) << err.str();
    EXPECT_EQ(r.configuration.stableCodes, k.stable);
    EXPECT_EQ(r.configuration.decayAll, k.decayAll);
    EXPECT_EQ(r.configuration.stringsOnly, k.stringsOnly);
  }
  // An empty item after a trailing comma is an error, and 2.5 is refused rather than cut to 2. The
  // neutral kaons 311 and K0bar are recognised but refused because they are mixtures of the
  // K-short and K-long states; the K-short, 310, is accepted above.
  const struct {
    std::vector<std::string> args;
    const char* message;
  } refused[] = {
      {{"--stable", "pion"}, "--stable: unknown particle 'pion'; accepts a comma-separated list"},
      {{"--stable", "pi0,"}, "--stable: unknown particle ''"},
      {{"--stable", "2.5"}, "--stable: unknown particle '2.5'"},
      {{"--stable", "311"}, "--stable: '311' is no mass eigenstate"},
      {{"--stable", "K0bar"}, "--stable: 'K0bar' is no mass eigenstate"},
      {{"--strings-only", "--decay-all"}, "--decay-all: excludes --strings-only"},
      {{"--strings-only", "--stable", "pi0"}, "--stable: excludes --strings-only"},
  };
  for (const auto& k : refused) {
    EXPECT_FALSE(Parse(k.args).run) << k.message;
    EXPECT_EQ(err.str().rfind(std::string("hxqgs: error: ") + k.message, 0), 0u) << err.str();
  }
  // The same from a file, and in the records.
  const fs::path cfg = dir / "level.toml";
  std::ofstream(cfg) << "frame = \"nn\"\nstable = \"pi0,eta\"\ndecay-all = true\n";
  const OptionParser::Result r = Parse({"--config", cfg.string()});
  ASSERT_TRUE(r.run) << err.str();
  EXPECT_EQ(r.configuration.frame, RunConfiguration::Frame::NucleonNucleon);
  const auto& o = r.configuration.options;
  // The records hold the particle list as codes, whatever names were given, and also contain
  // switches left at their defaults, such as strings-only = false.
  for (const auto& [key, value] : {std::pair<std::string, std::string>{"frame", "nn"},
                                   {"stable", "111,221"},
                                   {"decay-all", "true"},
                                   {"strings-only", "false"}}) {
    EXPECT_NE(std::find(o.begin(), o.end(), std::make_pair(key, value)), o.end()) << key;
  }
}

// No run with exit code 0 means a request that is finished, as opposed to an error. Both texts go
// to the output stream, and the version call leaves the error stream empty.
TEST_F(OptionParserTest, HelpAndVersionExitWithZero) {
  OptionParser::Result r = Parse({"--help"});
  EXPECT_FALSE(r.run);
  EXPECT_EQ(r.exitCode, 0);
  for (const char* option :
       {"--projectile", "--target", "--plab", "--sqrt-snn", "--events", "--seed", "--output",
        "--hepmc", "--quiet", "--force", "--version", "--config", "--no-balance", "--frame",
        "--strings-only", "--stable", "--decay-all"}) {
    EXPECT_NE(out.str().find(option), std::string::npos) << option;
  }
  EXPECT_NE(out.str().find("options on the command line override the file"), std::string::npos);
  r = Parse({"--version"});
  EXPECT_FALSE(r.run);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(out.str().rfind("hxqgs ", 0), 0u);
  EXPECT_TRUE(err.str().empty());
}

// Values are recorded under the long option name even when the short one was used, and defaults
// are recorded too. The target stays as typed, 12,6 and not C-12, unlike the list of stable
// particles, which is turned into codes.
TEST_F(OptionParserTest, EffectiveOptionsAreRecorded) {
  const OptionParser::Result r = Parse({"--projectile", "K+", "--target", "12,6", "-n", "3"});
  ASSERT_TRUE(r.run);
  const auto& o = r.configuration.options;
  // The fallback text equals no expected value, so a missing key fails the comparison and is named
  // in the failure message.
  auto value = [&](const std::string& key) {
    for (const auto& [k, v] : o) {
      if (k == key) {
        return v;
      }
    }
    return std::string("<missing>");
  };
  EXPECT_EQ(value("projectile"), "K+");
  EXPECT_EQ(value("target"), "12,6");
  EXPECT_EQ(value("plab"), "100");
  EXPECT_EQ(value("events"), "3");
  EXPECT_NE(r.configuration.commandLine.find("--projectile K+ --target 12,6"), std::string::npos);
}

TEST_F(OptionParserTest, JobsDefaultToTheUsableCoresAndStayOutOfTheRecords) {
  const OptionParser::Result defaults = Parse({"-n", "3"});
  ASSERT_TRUE(defaults.run) << err.str();
  // The affinity mask counts the cores this process may run on, which can be fewer than the
  // machine has: a process confined to 4 of 16 cores gets 4 jobs by default.
  cpu_set_t set;
  ASSERT_EQ(::sched_getaffinity(0, sizeof(set), &set), 0);
  EXPECT_EQ(defaults.configuration.jobs, static_cast<unsigned>(CPU_COUNT(&set)));
  // Long and short forms, each with the value joined or separate, must give the same number.
  for (const std::vector<std::string>& given :
       {std::vector<std::string>{"--jobs", "3"}, {"--jobs=3"}, {"-j", "3"}, {"-j3"}}) {
    std::vector<std::string> args = {"-n", "3"};
    args.insert(args.end(), given.begin(), given.end());
    const OptionParser::Result r = Parse(args);
    ASSERT_TRUE(r.run) << err.str();
    EXPECT_EQ(r.configuration.jobs, 3u) << given[0];
    // Runs differing only in the number of jobs make the same files.
    EXPECT_EQ(r.configuration.options, defaults.configuration.options) << given[0];
    EXPECT_EQ(r.configuration.commandLine, defaults.configuration.commandLine) << given[0];
  }
  // Zero, signs, fractions, words and an empty value all lead to the same message, and 1025 is the
  // first number above the range.
  for (const char* bad : {"0", "-2", "two", "1.5", "", "1025"}) {
    EXPECT_FALSE(Parse({"--jobs", bad}).run) << bad;
    EXPECT_EQ(err.str().rfind("hxqgs: error: --jobs: expected a whole number of processes from "
                              "1 to 1024",
                              0),
              0u)
        << err.str();
  }
  // The upper limit is itself accepted.
  EXPECT_EQ(Parse({"--jobs", "1024"}).configuration.jobs, 1024u);
}

// A typed collision and the options of the same run.
struct TypedCase {
  // Fields that are not set behave like options that are not given, so a default collision is
  // paired with an empty option list below.
  OptionParser::Collision typed;
  std::vector<std::string> options;
};

// A typed collision with the fields that set sets, the others left to the defaults.
OptionParser::Collision Typed(const std::function<void(OptionParser::Collision&)>& set) {
  OptionParser::Collision k;
  set(k);
  return k;
}

// Each typed collision is configured once and compared with two parses: one of the equivalent
// options written by hand, one of the command line that the typed configuration recorded. The
// second shows that a recorded command line is enough to repeat the run.
TEST_F(OptionParserTest, TypedCollisionIsConfiguredAsItsOptionsAndItsCommandLineRepeatsIt) {
  const TypedCase cases[] = {
      {{}, {}},
      {Typed([](auto& k) {
         k.projectile = "pi-";
         k.target = "Cu";
         k.plab = 50.0;
         k.seed = 7;
         k.balance = false;
       }),
       {"--projectile=pi-", "--target=Cu", "--plab=50", "--seed=7", "--no-balance"}},
      {Typed([](auto& k) {
         k.projectile = "-211";
         // The option list of this case names no target, because 208,82 is the default one.
         k.target = "208,82";
         // One third of 100 has no finite binary or decimal form, so the recorded text needs 17
         // significant digits to read back as the same double. Shorter text such as 33.3333 would
         // fail the exact comparison of momenta.
         k.plab = 100.0 / 3.0;
       }),
       {"--projectile=-211", "--plab=33.333333333333336"}},
      {Typed([](auto& k) {
         k.projectile = "K+";
         // The target as two integers, A then Z, instead of text; it must match the option 40,20.
         k.nucleus = {40, 20};
         k.sqrtSNN = 5020.0;
         // The largest 64-bit seed would be changed by a detour through a double or a signed
         // integer.
         k.seed = UINT64_MAX;
       }),
       {"--projectile", "K+", "--target", "40,20", "--sqrt-snn", "5020", "--seed",
        "18446744073709551615"}},
      {Typed([](auto& k) {
         k.projectile = "gamma";
         k.target = "C";
         // This momentum lies between 3 and 10 GeV/c, so the comparison of warnings at the end has
         // a warning to compare and not just empty lists.
         k.plab = 5.5;
       }),
       {"--projectile", "gamma", "--target", "C", "--plab", "5.5"}},
      {Typed([](auto& k) {
         k.frame = "4000,1580";
         k.stable = "pi0,-3122";
         k.decayAll = true;
       }),
       {"--frame", "4000,1580", "--stable", "pi0,-3122", "--decay-all"}},
      {Typed([](auto& k) {
         k.frame = "nn";
         k.stringsOnly = true;
       }),
       {"--frame", "nn", "--strings-only"}},
  };
  for (const TypedCase& k : cases) {
    const std::string label = testing::PrintToString(k.options);
    OptionParser::Result typed;
    const Check check = OptionParser::Configure(k.typed, typed);
    ASSERT_TRUE(check.ok && typed.run) << label << ": " << check.message;
    // The recorded command line gives the same run, to the last bit of the beam momentum.
    std::istringstream words(typed.configuration.commandLine);
    // The recorded line is split at white space with no handling of quotes, so the words of these
    // cases must not contain blanks. Its first word is dropped because the helper supplies the
    // program name itself.
    std::vector<std::string> again;
    for (std::string w; words >> w;) {
      again.push_back(w);
    }
    ASSERT_FALSE(again.empty());
    again.erase(again.begin());
    for (const std::vector<std::string>& args : {k.options, again}) {
      const OptionParser::Result r = Parse(args);
      ASSERT_TRUE(r.run) << label << ": " << err.str();
      const RunConfiguration& a = typed.configuration;
      const RunConfiguration& b = r.configuration;
      EXPECT_EQ(a.projectilePdg, b.projectilePdg) << label;
      EXPECT_EQ(a.projectileName, b.projectileName) << label;
      EXPECT_EQ(a.targetName, b.targetName) << label;
      EXPECT_EQ(a.TargetPdg(), b.TargetPdg()) << label;
      EXPECT_EQ(a.energyOption, b.energyOption) << label;
      // The floating-point results are compared exactly, not within a tolerance: both ways of
      // input must carry out the same arithmetic on the same double.
      EXPECT_EQ(a.plab, b.plab) << label;
      EXPECT_EQ(a.sqrtSNN, b.sqrtSNN) << label;
      EXPECT_EQ(a.rapidityNN, b.rapidityNN) << label;
      EXPECT_EQ(a.seed, b.seed) << label;
      EXPECT_EQ(a.balance, b.balance) << label;
      EXPECT_EQ(a.frame, b.frame) << label;
      EXPECT_EQ(a.projectileBeamMomentum, b.projectileBeamMomentum) << label;
      EXPECT_EQ(a.targetBeamMomentum, b.targetBeamMomentum) << label;
      EXPECT_EQ(a.stringsOnly, b.stringsOnly) << label;
      EXPECT_EQ(a.stableCodes, b.stableCodes) << label;
      EXPECT_EQ(a.decayAll, b.decayAll) << label;
      EXPECT_EQ(typed.warnings, r.warnings) << label;
    }
  }
}

// The typed entry returns the bare message, while the textual one prints it with a prefix and a
// newline. Comparing the whole error stream also shows that nothing else is printed.
TEST_F(OptionParserTest, TypedValuesAreRefusedWithTheMessagesOfTheirOptions) {
  const TypedCase cases[] = {
      {Typed([](auto& k) { k.projectile = "quark"; }), {"--projectile=quark"}},
      {Typed([](auto& k) { k.projectile = "99"; }), {"--projectile=99"}},
      {Typed([](auto& k) { k.target = "Xx"; }), {"--target=Xx"}},
      {Typed([](auto& k) { k.target = "12,6,1"; }), {"--target=12,6,1"}},
      {Typed([](auto& k) {
         // More protons than nucleons.
         k.nucleus = {12, 13};
       }),
       {"--target=12,13"}},
      {Typed([](auto& k) {
         k.nucleus = {0, 0};
       }),
       {"--target=0,0"}},
      {Typed([](auto& k) {
         k.nucleus = {301, 1};
       }),
       {"--target=301,1"}},
      {Typed([](auto& k) { k.plab = 2.5; }), {"--plab=2.5"}},
      {Typed([](auto& k) { k.plab = 1e10; }), {"--plab=1e+10"}},
      {Typed([](auto& k) {
         k.projectile = "pi+";
         k.target = "Al";
         // A pion and a nucleon at rest together already have about 1.08 GeV, so no beam momentum
         // gives 1 GeV.
         k.sqrtSNN = 1.0;
       }),
       {"--projectile=pi+", "--target=Al", "--sqrt-snn=1"}},
      {Typed([](auto& k) {
         // Each energy is acceptable alone; setting both is the error, as it is for the two
         // options.
         k.plab = 100.0;
         k.sqrtSNN = 20.0;
       }),
       {"--plab=100", "--sqrt-snn=20"}},
  };
  for (const TypedCase& k : cases) {
    const std::string label = testing::PrintToString(k.options);
    OptionParser::Result typed;
    const Check check = OptionParser::Configure(k.typed, typed);
    EXPECT_FALSE(check.ok || typed.run) << label;
    EXPECT_FALSE(Parse(k.options).run) << label;
    // The error stream is filled by the parse just above, so the two calls must stay in this
    // order.
    EXPECT_EQ("hxqgs: error: " + check.message + "\n", err.str()) << label;
  }
  // Numbers that no option text gives: refused by the range of the option.
  for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    OptionParser::Result typed;
    Check check = OptionParser::Configure(Typed([bad](auto& k) { k.plab = bad; }), typed);
    EXPECT_EQ(check.message.rfind("--plab: accepts beam momenta from 3 to ", 0), 0u)
        << check.message;
    check = OptionParser::Configure(Typed([bad](auto& k) { k.sqrtSNN = bad; }), typed);
    EXPECT_EQ(check.message.rfind("--sqrt-snn: accepts ", 0), 0u) << check.message;
  }
}

TEST_F(OptionParserTest, EventRangeIsCheckedAsTheOptionsAreWithoutTheirTexts) {
  // At least one event is needed, and first + events must not exceed 2^64 - 1. Two events from
  // 2^64 - 3 just reach that sum and pass; two from 2^64 - 2, or one from 2^64 - 1, would wrap
  // round to 0 and are refused.
  const struct {
    std::uint64_t events, first;
    bool ok;
  } cases[] = {{1, 0, true},
               {5, 7, true},
               {2, UINT64_MAX - 2, true},
               {0, 0, false},
               {2, UINT64_MAX - 1, false},
               {1, UINT64_MAX, false}};
  for (const auto& k : cases) {
    const std::string n = std::to_string(k.events);
    const std::string first = std::to_string(k.first);
    RunConfiguration c;
    // On success the check itself stores the count and the first index in the configuration, which
    // is why they are compared with the parsed ones below.
    const Check check = OptionParser::CheckEvents(k.events, k.first, c);
    const OptionParser::Result r = Parse({"-n", n, "--first-event", first});
    EXPECT_EQ(check.ok, k.ok) << n << " from " << first;
    EXPECT_EQ(r.run, k.ok) << n << " from " << first;
    if (k.ok) {
      EXPECT_EQ(c.events, r.configuration.events);
      EXPECT_EQ(c.firstEvent, r.configuration.firstEvent);
    } else {
      EXPECT_EQ("hxqgs: error: " + check.message + "\n", err.str());
    }
  }
}

} // namespace

} // namespace hxqgs
