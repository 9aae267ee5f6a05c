// The driver end to end: bad input, reproducible outputs, split runs, signals, the locked
// output directory, the p+C production cross section against NA61, and the default outputs
// with plots.
#include "Driver.hh"

#include "HxParticleDefinition.hh"
#include "HxParticleTable.hh"
#include "ScratchDirectory.hh"
#include "YodaFormat.hh"
#include "output/OutputDirectory.hh"
#include "output/PlotRunner.hh"
#include "runtime/InterruptFlag.hh"
#include "runtime/StandardStreams.hh"

#include <HepMC3/GenEvent.h>
#include <HepMC3/GenParticle.h>
#include <HepMC3/GenVertex.h>
#include <HepMC3/ReaderAscii.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hxqgs {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Each test gets a scratch directory of its own and runs the driver in this process through Run,
// with its output and error text captured in out and err. Tests that need a process of their own,
// for a signal, a resource limit or a closed descriptor, fork. The child's out and err are then
// copies the parent never sees, so such a child passes its text back through a file in dir.
class DriverTest : public ::testing::Test {
protected:
  void SetUp() override { dir = hxtest::MakeScratchDirectory("hxqgs-driver"); }
  // The removal is recursive, so FIFOs, sockets, links and moved run directories made by a test
  // need no clean-up of their own. A forked child has to leave with _exit: returning into the test
  // framework would run this in the child and delete the directory under the parent.
  void TearDown() override { fs::remove_all(dir); }

  // Puts the program name in front as argv[0] and calls the given driver, or a fresh one on out
  // and err. A driver passed in keeps the streams and observers it was built with.
  int Run(std::vector<std::string> args, Driver* driver = nullptr) {
    args.insert(args.begin(), "hxqgs");
    // The pointers borrow from the strings in args, so they are taken only after the insertion
    // above, which may move the strings. Nothing may be added to args from here on.
    std::vector<const char*> argv;
    for (const std::string& a : args) {
      argv.push_back(a.c_str());
    }
    // Both texts are emptied before each run, so they describe the latest run only. A test that
    // needs an earlier message has to read it before it calls Run again.
    out.str("");
    err.str("");
    Driver local(out, err, false);
    return (driver != nullptr ? *driver : local).Run(static_cast<int>(argv.size()), argv.data());
  }

  // Every file below the test directory with its contents (the size of large ones).
  std::map<std::string, std::string> Snapshot() const {
    // Keys are paths relative to dir, so two snapshots are equal exactly when the same names exist
    // with the same recorded contents. Entries that are not regular files, such as directories,
    // the socket and the dangling link, are recorded as "/" and never opened.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      // The limit is 65536 bytes. The 2 MiB huge.toml is therefore recorded as the text 2097152,
      // and a change to it that kept the size would go unnoticed.
      const bool large = e.is_regular_file() && e.file_size() > (1 << 16);
      files[fs::relative(e.path(), dir).string()] = !e.is_regular_file() ? "/"
                                                    : large ? std::to_string(e.file_size())
                                                            : Read(e.path());
    }
    return files;
  }
  // A file that cannot be opened gives an empty string and no error. A comparison of two reads
  // should therefore stand beside a check that the text is not empty or holds something expected.
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Parsing throws on empty text, so a missing summary ends the calling test as a failure and does
  // not pass for an empty object.
  static json Summary(const fs::path& run) { return json::parse(Read(run / "summary.json")); }
  // Names in a directory that start with '.': temporaries and lock files.
  static std::vector<std::string> Hidden(const fs::path& d) {
    // Looks at one level only, and the order of the names is whatever the directory iteration
    // gives. Callers that expect more than one name must not rely on their order.
    std::vector<std::string> hidden;
    for (const auto& e : fs::directory_iterator(d)) {
      if (e.path().filename().string()[0] == '.') {
        hidden.push_back(e.path().filename().string());
      }
    }
    return hidden;
  }
  // Gives a path as text for the command line. An empty name yields the directory with a slash at
  // its end, which the construction of the over-long output path builds on.
  std::string Out(const char* name) const { return (dir / name).string(); }

  fs::path dir;
  std::ostringstream out;
  std::ostringstream err;
};

// Every case runs against one prepared directory. The expected message is searched for in the
// error text, and a snapshot taken before the first case must still match after each one, which
// also shows that the output directory "new" was not created.
TEST_F(DriverTest, BadInputNamesTheOptionExitsWithTwoAndWritesNothing) {
  fs::create_directories(dir / "full");
  std::ofstream(dir / "full" / "old.txt") << "keep";
  std::ofstream(dir / "plain-file") << "keep";
  std::ofstream(dir / "old.hepmc3") << "keep";
  // The small configuration files each hold one kind of fault: an unknown key, a value of the
  // wrong type, a key that does not exist, two options that exclude each other, a bad seed and a
  // bad flag. Some are used twice, once alone and once with a command-line option that would
  // override the bad value.
  std::ofstream(dir / "bad.toml") << "bogus_key = 1\n";
  std::ofstream(dir / "badvalue.toml") << "plab = \"fast\"\n";
  std::ofstream(dir / "colour.toml") << "colour = \"red\"\n";
  std::ofstream(dir / "both.toml") << "plab = 50\nsqrt-snn = 20\n";
  std::ofstream(dir / "badseed.toml") << "seed = \"abc\"\n";
  std::ofstream(dir / "badflag.toml") << "quiet = maybe\n";
  // Random bytes with a terminal escape, a carriage return and invalid UTF-8.
  std::ofstream(dir / "noise.toml", std::ios::binary) << "\x1b[2J\r\xff\xfe = \x07\n";
  std::ofstream(dir / "huge.toml");
  // Sets the length to 2 << 20 = 2097152 bytes without writing data. That is above the 1 MiB limit
  // the messages state, and the case below looks for this very number.
  fs::resize_file(dir / "huge.toml", 2 << 20);
  // The target does not exist, so a plain existence check that follows links would report the name
  // as free. The case below expects the link itself to count as an existing file.
  fs::create_symlink(dir / "nowhere", dir / "dangling.hepmc3");
  // Binding the address creates the socket's entry in the file system, which is all the case
  // needs; nothing connects to it.
  const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The scratch path has to fit into sun_path. A longer one is cut off by snprintf, and the entry
  // would then not be at the name the case passes to --hepmc.
  std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", Out("socket").c_str());
  ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  const std::string o = Out("new");
  std::string longOutput = Out("");
  // Builds a path whose total length is the only thing wrong with it: each component has at most
  // 200 characters, below the limit of 255 for one name. With 90 bytes to go the last step adds 90
  // letters and a slash, giving 4091; with 201 to go it adds 200 and a slash, giving 4090. The
  // directory is thus just below 4095 bytes and a file name such as summary.json takes it past
  // that.
  while (longOutput.size() < 4090) {
    longOutput += std::string(std::min<std::size_t>(200, 4090 - longOutput.size()), 'd') + "/";
  }
  // The message is a part of the error text, not the whole. Entries with only an option name check
  // that the right option is blamed and leave the wording open.
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--projectile", "electron"}, "--projectile: unknown or unsupported particle 'electron'"},
      {{"--projectile", "2214"}, "--projectile"},
      {{"--target", "Xx"}, "--target: unknown element 'Xx'; accepts an element symbol"},
      {{"--target", "208,"}, "--target: '208,' is not of the form A,Z"},
      {{"--target", "4,5"}, "--target: charge Z = 5 exceeds mass number A = 4"},
      {{"--target", "0,0"}, "--target: mass number A = 0 out of range 1 to 300"},
      {{"--target", "-208,82"}, "--target"},
      {{"--plab", "-5"}, "--plab: accepts beam momenta from 3 to 1000000000 GeV/c"},
      {{"--plab", "abc"}, "--plab: expected the beam momentum per nucleon in GeV/c, a number"},
      {{"--plab", "2.5"}, "--plab: accepts beam momenta from 3"},
      {{"--plab", "nan"}, "--plab: expected"},
      {{"--plab", "inf"}, "--plab: expected"},
      {{"--plab", "1e10"}, "--plab: accepts"},
      {{"--plab", "1e-320"}, "--plab: '1e-320' is out of range; accepts beam momenta from 3 to"},
      {{"--plab", "1e400"}, "--plab: '1e400' is out of range"},
      {{"--sqrt-snn", "1e-320"}, "--sqrt-snn: '1e-320' is out of range"},
      {{"--seed", "1", "--seed", "2"}, "--seed: given 2 times; accepts one value"},
      {{"--plab", "50", "--plab=60", "--plab", "70"}, "--plab: given 3 times; accepts one value"},
      {{"--sqrt-snn", "1.5"}, "--sqrt-snn: accepts"},
      {{"--sqrt-snn", "high"}, "--sqrt-snn: expected"},
      {{"--plab", "100", "--sqrt-snn", "20"}, "--plab: excludes --sqrt-snn"},
      {{"-n", "-5"}, "--events: expected a whole number of events, at least 1, got '-5'"},
      {{"--events", "abc"}, "--events: expected a whole number"},
      {{"--events", "0"}, "--events"},
      {{"--events", "2.5"}, "--events"},
      {{"--events"}, "--events"},
      {{"--seed", "-1"}, "--seed: expected a whole number from 0 to 18446744073709551615"},
      {{"--seed", "18446744073709551616"}, "--seed"},
      {{"--seed", "one"}, "--seed"},
      {{"--first-event", "x"}, "--first-event"},
      {{"--first-event", "18446744073709551615", "-n", "2"}, "--first-event"},
      {{"--hepmc", Out("missing/events.hepmc3")}, "--hepmc: directory"},
      {{"--hepmc", Out("old.hepmc3")}, "--hepmc: file"},
      {{"--hepmc", ""}, "--hepmc: expected a file name"},
      {{"--unknown-option"}, "--unknown-option"},
      {{"--config", Out("nonexistent.toml")}, "--config:"},
      {{"--config", Out("bad.toml")}, "--config:"},
      {{"--config", Out("badvalue.toml")}, "--plab: expected"},
      {{"--config", Out("colour.toml")}, "--config: unknown key 'colour' in"},
      {{"--config", Out("both.toml")}, "--plab: excludes --sqrt-snn"},
      // A wrong value in the file is wrong also where the command line overrides it.
      {{"--config", Out("badseed.toml"), "--seed", "3"},
       "--seed: expected a whole number from 0 to 18446744073709551615, got 'abc' (in '" +
           Out("badseed.toml") + "', whose value the command line overrides)"},
      {{"--config", Out("badvalue.toml"), "--sqrt-snn", "20"},
       "--plab: expected the beam momentum per nucleon in GeV/c, a number, got 'fast' (in"},
      {{"--config", Out("both.toml"), "--plab", "60"}, "--plab: excludes --sqrt-snn"},
      {{"--config", Out("badflag.toml"), "--quiet"}, "--quiet: expected true or false in"},
      {{"--config", Out("noise.toml")}, "--config: unknown key '\\x1b[2J\\x0d\\xff\\xfe'"},
      {{"--config", "/dev/zero"},
       "--config: '/dev/zero' is not a regular file; accepts a "
       "regular TOML or INI file of at most 1 MiB"},
      {{"--config", Out("huge.toml")}, "has 2097152 bytes"},
      {{"--config", dir.string()}, "--config:"},
      {{"--plab", ""}, "--plab: expected the beam momentum per nucleon in GeV/c, a number, got ''"},
      {{"--sqrt-snn", ""}, "--sqrt-snn: expected"},
      {{"--unknown-option", "x"}, "--unknown-option: unknown option"},
      {{"stray"}, "stray: unexpected argument"},
      // The HepMC3 file must not collide with another output of the run.
      {{"--hepmc", o + "/summary.json"}, "--hepmc: '" + o + "/summary.json' is also an output"},
      {{"--hepmc", o + "/histograms.yoda"}, "is also an output of the run (histograms.yoda"},
      {{"--hepmc", o + "/./balance.png"}, "is also an output of the run (balance.png"},
      {{"--hepmc", o + "/.hxqgs.lock"}, "is also an output of the run (.hxqgs.lock"},
      {{"--hepmc", o}, "--hepmc: '" + o + "' is the output directory or contains it"},
      {{"--hepmc", o + "/"}, "names a directory"},
      {{"--hepmc", dir.string()}, "is the output directory or contains it"},
      {{"--hepmc", Out("dangling.hepmc3")},
       "--hepmc: file '" + Out("dangling.hepmc3") + "' exists"},
      {{"--hepmc", Out(std::string(256, 'h').c_str())}, "a name in the path is longer than 255"},
      {{"--hepmc", Out("socket")}, "is a socket; accepts a regular file, a FIFO or a character"},
  };
  // Taken after the last input file, the link and the socket exist. Anything created in dir below
  // this point would make each later comparison fail.
  const auto before = Snapshot();
  for (const auto& c : cases) {
    // The common options come first and the case's own are appended, so a case cannot give its own
    // --output here. Faults of the output directory have a loop of their own further down.
    std::vector<std::string> args = {"--output", o, "--quiet"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(Run(args), Driver::BadInput) << c.message;
    EXPECT_NE(err.str().find(c.message), std::string::npos)
        << "expected '" << c.message << "' in: " << err.str();
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(err.str().rfind("hxqgs: error: ", 0), 0u) << err.str();
    // One line of printable text, whatever the input held.
    const std::string e = err.str();
    // The first newline must also be the last character, which means exactly one line. An empty
    // text would satisfy this too, since find gives npos and 0 - 1 wraps to the same value, but
    // the prefix check above has already failed then.
    EXPECT_EQ(e.find('\n'), e.size() - 1) << e;
    EXPECT_EQ(std::count_if(e.begin(), e.end(),
                            [](char ch) {
                              // Without the conversion, bytes from 0x80 up would be negative where
                              // char is signed and would compare as less than 0x20, so the two
                              // ranges could not be told apart.
                              const auto b = static_cast<unsigned char>(ch);
                              return (b < 0x20 && ch != '\n') || b == 0x7f || b >= 0x80;
                            }),
              0)
        << e;
    // Compared after each case rather than once at the end, so that a failure names the case that
    // wrote something.
    EXPECT_EQ(Snapshot(), before) << c.message;
  }
  // Output directories that cannot be used.
  for (const auto& [output, message] : std::vector<std::pair<std::string, std::string>>{
           {Out("full"), "--output: directory '" + Out("full") + "' exists and is not empty"},
           {Out("plain-file"), "--output: '" + Out("plain-file") + "' exists and is not a"},
           {Out("plain-file/sub"), "--output: cannot create"},
           {longOutput, "longer than the 4095 bytes"}}) {
    // One event keeps the run short should the directory be accepted against expectation.
    EXPECT_EQ(Run({"--output", output, "-n", "1"}), Driver::BadInput) << output;
    EXPECT_NE(err.str().find(message), std::string::npos) << err.str();
    EXPECT_EQ(Snapshot(), before) << output;
  }
  ::close(listening);
}

// A standard output that cannot be written is an error of its own (5) when the run went well
// otherwise; an interruption keeps its status. A closed descriptor behaves so too, and no file
// of the run takes its number.
TEST_F(DriverTest, AStandardOutputThatCannotBeWrittenIsAnError) {
  // The buffer has no storage, so the first character written goes straight to overflow. Its
  // end-of-file result makes the stream set its bad bit, as a failed write to a real output does.
  struct Failing : std::streambuf {
    int_type overflow(int_type) override { return traits_type::eof(); }
  } failing;
  std::ostream broken(&failing);
  // With --quiet there is nothing to write, so the broken stream does no harm and the run
  // succeeds. --help has no run behind it and fails outright. In the last case the signal at event
  // 2 of 30 decides the exit status, although the write fails as well.
  const struct {
    std::vector<std::string> args;
    bool interrupt;
    int code;
  } cases[] = {
      {{"-n", "3", "--no-plots"}, false, Driver::StandardOutputFailure},
      {{"-n", "3", "--no-plots", "--quiet"}, false, Driver::Success},
      {{"--help"}, false, Driver::StandardOutputFailure},
      {{"-n", "30", "--no-plots"}, true, Driver::Interrupted},
  };
  int i = 0;
  for (const auto& c : cases) {
    const fs::path run = dir / ("run" + std::to_string(i++));
    std::vector<std::string> args = {"--target", "C", "-o", run.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // This driver writes its normal output to the broken stream and its errors to err, which Run
    // still empties beforehand.
    Driver driver(broken, err, false);
    if (c.interrupt) {
      driver.SetEventObserver([](std::uint64_t done) {
        if (done == 2) {
          std::raise(SIGINT);
        }
      });
    }
    // The error state of a stream lasts until it is cleared. Without this each case after the
    // first would start with a stream that has already failed.
    broken.clear();
    EXPECT_EQ(Run(args, &driver), c.code) << args.back() << ": " << err.str();
    // The message must appear exactly when the status is not Success. That includes the
    // interrupted run, which reports the failed write while it keeps its own status.
    EXPECT_EQ(err.str().find("hxqgs: error: cannot write to standard output") != std::string::npos,
              c.code != Driver::Success)
        << err.str();
    // The last argument serves as the mark of the help case, so --help has to stay last in its
    // list. The other cases must still leave their summary behind.
    if (args.back() != "--help") {
      EXPECT_TRUE(fs::exists(run / "summary.json")) << args.back();
    }
  }

  // The descriptor is closed in a child, so that the test program keeps its own standard output.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(STDOUT_FILENO);
    // A newly opened file gets the lowest free number, which is 1 after the close. The call
    // therefore has to come after the close and before the driver opens anything.
    StandardStreams::OccupyClosed();
    Driver driver(std::cout, err, false);
    const int code = Run({"--target", "C", "-n", "3", "-o", Out("closed"), "--no-plots"}, &driver);
    // The temporary stream is flushed and closed at the end of this statement. That matters
    // because _exit, which follows, flushes nothing.
    std::ofstream(dir / "closed.err") << err.str();
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == Driver::StandardOutputFailure) << status;
  EXPECT_NE(Read(dir / "closed.err")
                .find("hxqgs: error: cannot write to standard output: Bad file descriptor\n"),
            std::string::npos)
      << Read(dir / "closed.err");
}

TEST_F(DriverTest, SameSeedSameOutputsDifferentSeedDifferentOutputs) {
  // All three runs write to the same path and are renamed afterwards. The summary records the path
  // of the HepMC3 file, so runs into different directories would differ there even with equal
  // seeds.
  auto job = [&](const char* seed) {
    return std::vector<std::string>{
        "--target", "C",         "-n",       "60",      "--seed",
        seed,       "-o",        Out("run"), "--hepmc", Out("run/ev.hepmc3"),
        "--quiet",  "--no-plots"};
  };
  ASSERT_EQ(Run(job("11")), Driver::Success) << err.str();
  fs::rename(dir / "run", dir / "first");
  ASSERT_EQ(Run(job("11")), Driver::Success) << err.str();
  fs::rename(dir / "run", dir / "second");
  ASSERT_EQ(Run(job("12")), Driver::Success) << err.str();
  fs::rename(dir / "run", dir / "other");

  for (const char* file : {"histograms.yoda", "ev.hepmc3"}) {
    // The files must agree byte for byte for equal seeds. The check below, that another seed
    // changes them, also rules out that both reads came back empty.
    EXPECT_EQ(Read(dir / "first" / file), Read(dir / "second" / file)) << file;
    EXPECT_NE(Read(dir / "first" / file), Read(dir / "other" / file)) << file;
  }
  json a = Summary(dir / "first");
  json b = Summary(dir / "second");
  json c = Summary(dir / "other");
  for (json* s : {&a, &b, &c}) {
    // Elapsed times differ between any two runs, so they are removed first. All the rest, the run
    // identifier included, has to be equal for the first two runs.
    s->erase("timing");
  }
  EXPECT_EQ(a, b);
  EXPECT_NE(a["wounded_nucleons"], c["wounded_nucleons"]);
  EXPECT_EQ(a["seed"], 11);
  EXPECT_EQ(a["events"], 60);
  EXPECT_TRUE(a["complete"].get<bool>());
}

// The lines of event n of a HepMC3 ASCII file, from its "E n " line to the next event or the
// end of the listing.
std::string EventBlock(const std::string& file, int n) {
  // The newline in front and the space behind make the match exact: looking for event 1 finds
  // neither event 10 nor a letter E within a line.
  const std::string start = "\nE " + std::to_string(n) + " ";
  const std::size_t begin = file.find(start);
  if (begin == std::string::npos) {
    // An event that is not in the file gives an empty string. The caller relies on this to show
    // that the file of the single event holds no event 6.
    return {};
  }
  // The search starts one character further on, or it would find the start of the same event
  // again.
  std::size_t end = file.find("\nE ", begin + 1);
  if (end == std::string::npos) {
    // The last event has no successor and ends at the footer. If the footer is absent too, end is
    // npos and substr takes everything up to the end of the text.
    end = file.find("\nHepMC::Asciiv3-END_EVENT_LISTING", begin);
  }
  return file.substr(begin, end - begin);
}

// Event 7 is generated once as part of events 0 to 9 and once alone, with the same seed. Equal
// text means that an event depends on the seed and its own number, not on the events generated
// before it.
TEST_F(DriverTest, AnEventRunAloneIsWrittenAsInTheFullRun) {
  ASSERT_EQ(Run({"--target", "Cu", "-n", "10", "--seed", "5", "-o", Out("full"), "--hepmc",
                 Out("full.hepmc3"), "--quiet", "--no-plots"}),
            Driver::Success);
  ASSERT_EQ(Run({"--target", "Cu", "-n", "1", "--first-event", "7", "--seed", "5", "-o",
                 Out("alone"), "--hepmc", Out("alone.hepmc3"), "--quiet", "--no-plots"}),
            Driver::Success);
  const std::string full = Read(dir / "full.hepmc3");
  const std::string alone = Read(dir / "alone.hepmc3");
  const std::string block = EventBlock(full, 7);
  ASSERT_FALSE(block.empty());
  EXPECT_EQ(EventBlock(alone, 7), block);
  EXPECT_EQ(EventBlock(alone, 6), "");
  // Guards the comparison above: if every event came out alike, equal blocks would prove nothing.
  EXPECT_NE(EventBlock(full, 6), block);
}

// Sums of the bins of every histogram, by path, read back from the YODA text.
std::map<std::string, std::vector<double>> Entries(const std::string& yoda) {
  // Each data row adds two numbers, first its entries and then its sum of weights. Row r of an
  // object is thus at 2r and 2r + 1, and element 0 of the event counter is its number of entries.
  std::map<std::string, std::vector<double>> h;
  std::istringstream in(yoda);
  std::string path;
  bool data = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("BEGIN ", 0) == 0) {
      // The path is the last word of the BEGIN line. The flag goes back to false with it, so that
      // the annotations of the new object are skipped until its "---" line.
      path = line.substr(line.rfind(' ') + 1);
      data = false;
    } else if (line == "---") {
      data = true;
    } else if (data && !line.empty() && line[0] != '#' && line.rfind("END", 0) != 0) {
      // A row of exactly three fields is taken for a counter. Any other row needs at least three,
      // as its third field is read without a check.
      std::istringstream fields(line);
      std::vector<std::string> f;
      for (std::string x; fields >> x;) {
        f.push_back(x);
      }
      // numEntries is the last field; sumW the first of a counter, the third of a bin row.
      h[path].push_back(std::stod(f.back()));
      h[path].push_back(std::stod(f.size() == 3 ? f[0] : f[2]));
    }
  }
  return h;
}

TEST_F(DriverTest, RunSplitInTwoAddsUpToTheWholeRun) {
  // None of the three runs gives a seed, so all use the default one. The parts cover events 0 to
  // 19 and 20 to 49, which together are the 50 events of the whole run.
  ASSERT_EQ(Run({"--target", "C", "-n", "50", "-o", Out("whole"), "--quiet", "--no-plots"}),
            Driver::Success);
  ASSERT_EQ(Run({"--target", "C", "-n", "20", "-o", Out("a"), "--quiet", "--no-plots"}),
            Driver::Success);
  ASSERT_EQ(Run({"--target", "C", "-n", "30", "--first-event", "20", "-o", Out("b"), "--quiet",
                 "--no-plots"}),
            Driver::Success);
  const auto whole = Entries(Read(dir / "whole" / "histograms.yoda"));
  const auto a = Entries(Read(dir / "a" / "histograms.yoda"));
  const auto b = Entries(Read(dir / "b" / "histograms.yoda"));
  // The parts are looked up with at(), which throws on an unknown path, so a histogram found only
  // in the whole run fails the test and is not skipped.
  ASSERT_EQ(whole.size(), a.size());
  for (const auto& [path, values] : whole) {
    ASSERT_EQ(values.size(), a.at(path).size()) << path;
    for (std::size_t i = 0; i < values.size(); ++i) {
      // Entries and sums of unit weights are whole numbers: exactly additive.
      EXPECT_EQ(values[i], a.at(path)[i] + b.at(path)[i]) << path << " row " << i / 2;
    }
  }
  // Makes sure that the sums above were taken over real data: two sets of empty histograms would
  // also add up.
  EXPECT_EQ(whole.at("/_EVTCOUNT")[0], 50.0);
}

TEST_F(DriverTest, ASignalStopsAfterTheCurrentEventAndWritesAnIncompleteSummary) {
  const struct {
    int signo;
    const char* name;
  } cases[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
  for (const auto& c : cases) {
    const fs::path run = dir / c.name;
    Driver driver(out, err, false);
    // The signal is raised within the run itself, right after the fifth event, so the number of
    // finished events is known exactly and needs no timing.
    driver.SetEventObserver([&](std::uint64_t done) {
      if (done == 5) {
        std::raise(c.signo);
      }
    });
    const int code = Run({"--target", "C", "-n", "100", "-o", run.string(), "--hepmc",
                          (run / "cut.hepmc3").string(), "--no-plots"},
                         &driver);
    // This is the shell's convention for a process ended by a signal: 130 for SIGINT, 143 for
    // SIGTERM and 129 for SIGHUP.
    EXPECT_EQ(code, 128 + c.signo) << c.name;
    const json s = Summary(run);
    EXPECT_FALSE(s["complete"].get<bool>()) << c.name;
    EXPECT_EQ(s["interrupted_by"], c.name);
    EXPECT_EQ(s["events"], 5);
    EXPECT_EQ(s["events_requested"], 100);
    EXPECT_NE(out.str().find("(INCOMPLETE)"), std::string::npos);
    EXPECT_NE(err.str().find(std::string("interrupted by ") + c.name + " after 5 events"),
              std::string::npos)
        << err.str();
    // The histograms must hold the five finished events too, in step with the summary and the
    // HepMC3 file.
    EXPECT_EQ(Entries(Read(run / "histograms.yoda")).at("/_EVTCOUNT")[0], 5.0);
    // The HepMC3 file is complete for the events done; no temporary file or lock is left.
    const std::string hepmc = Read(run / "cut.hepmc3");
    EXPECT_NE(hepmc.find("HepMC::Asciiv3-END_EVENT_LISTING"), std::string::npos);
    EXPECT_EQ(Hidden(run), std::vector<std::string>{}) << c.name;
  }
  // The handlers were put back: a later run is not marked interrupted.
  EXPECT_EQ(Run({"--target", "C", "-n", "3", "-o", Out("after"), "--quiet", "--no-plots"}),
            Driver::Success);
}

// Copies of one request arrive together: timeout(1) and batch systems signal the process and
// then its group. A real process group, with workers in it, gets both.
TEST_F(DriverTest, OneStopRequestToTheProcessAndItsGroupIsOneRequest) {
  // The cases cover a run with one job and with two, and both orders of arrival. The last sends
  // three copies, the group first, so that workers are hit before the request to the driver alone.
  const struct {
    const char* jobs;
    std::vector<bool> toGroup; // the copies in order: to the process (false) or its group
  } cases[] = {{"1", {false, true}}, {"2", {false, true}}, {"2", {true, false, false}}};
  int i = 0;
  for (const auto& c : cases) {
    const fs::path run = dir / ("run" + std::to_string(i++));
    int ready[2];
    // The pipe tells the parent when the run is under way. Signals sent straight after the fork
    // could arrive before the driver has installed its handlers.
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::setsid();
      ::close(ready[0]);
      Driver driver(out, err, false);
      driver.SetEventObserver([&](std::uint64_t done) {
        // The byte is written once, at event 20. After that each event takes at least 50 ms, while
        // the copies follow each other at intervals of 20 ms. The child has made itself leader of
        // a new session, so its group number is its own process number and the test program is not
        // in that group.
        if (done == 20) {
          (void)!::write(ready[1], "x", 1);
        }
        if (done >= 20) {
          // Slow from here, so that every copy arrives while the run is still going.
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
      });
      // With a thousand million events the run cannot finish by itself, so the only way to its
      // summary is the stop request.
      const int code = Run({"--target", "C", "-n", "1000000000", "-o", run.string(), "--hepmc",
                            (run / "ev.hepmc3").string(), "--jobs", c.jobs, "--no-plots"},
                           &driver);
      std::ofstream(dir / "child.err") << err.str();
      ::_exit(code);
    }
    ::close(ready[1]);
    char byte = 0;
    // Blocks until the child reports event 20. The parent has closed its own write end, so if the
    // child dies early the read returns 0 and the test fails at once, where it would otherwise
    // wait for ever.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    for (bool group : c.toGroup) {
      ::kill(group ? -pid : pid, SIGTERM);
      // A relay comes a little later; the kernel would merge copies pending at once.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    const std::string childErr = Read(dir / "child.err");
    ASSERT_TRUE(WIFEXITED(status)) << "jobs " << c.jobs << ": " << status << " " << childErr;
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM) << childErr;
    const json s = Summary(run);
    EXPECT_FALSE(s["complete"].get<bool>());
    EXPECT_EQ(s["interrupted_by"], "SIGTERM");
    // A lower limit only: how many more events finish between the report and the handling of the
    // signal depends on timing.
    EXPECT_GE(s["events"].get<int>(), 20);
    EXPECT_NE(Read(run / "ev.hepmc3").find("HepMC::Asciiv3-END_EVENT_LISTING"), std::string::npos);
    EXPECT_EQ(Hidden(run), std::vector<std::string>{}) << childErr;
    // These words belong to the message for a second, deliberate request. Their absence shows that
    // the copies were taken as one.
    EXPECT_EQ(childErr.find("ending at once"), std::string::npos) << childErr;
  }
}

// A request after the copies' window is a deliberate second one: the end comes at once, says
// what it discards, and leaves no hidden file.
TEST_F(DriverTest, ASecondSignalEndsAtOnceWithoutLeavingTemporaries) {
  // Both signals use the same directory without --force. The second round can therefore start only
  // if the first left the directory empty.
  const fs::path run = dir / "cut";
  for (int signo : {SIGINT, SIGTERM}) {
    // The statement runs in a child process, and the pattern is matched against that process's
    // real standard error, not against err. The child must die of the signal itself; if the run
    // ended in any other way, the exit(0) at the end would fail the check.
    EXPECT_EXIT(
        {
          Driver driver(out, err, false);
          driver.SetEventObserver([&](std::uint64_t done) {
            if (done == 3) {
              std::raise(signo);
              // The pause is 0.2 s longer than the window in which a repeated signal counts as a
              // copy, so the second one is taken as a new request.
              std::this_thread::sleep_for(
                  std::chrono::duration<double>(InterruptFlag::RepeatWindow + 0.2));
              std::raise(signo);
            }
          });
          Run({"--target", "C", "-n", "100", "-o", run.string(), "--hepmc",
               (run / "events.hepmc3").string(), "--no-plots", "--quiet"},
              &driver);
          std::exit(0);
        },
        ::testing::KilledBySignal(signo),
        "a second SIG(INT|TERM): ending at once; discarded the events done, their summary and "
        "histograms, the unfinished events.hepmc3");
    // Nothing hidden is left, so the next run needs no --force.
    EXPECT_TRUE(fs::is_empty(run)) << signo;
  }
  EXPECT_EQ(Run({"--target", "C", "-n", "2", "-o", run.string(), "--quiet", "--no-plots"}),
            Driver::Success)
      << err.str();
}

// Waiting for a FIFO's reader is part of the run: Ctrl-C there is an interruption (130), with
// nothing left behind, rather than a failure to open.
TEST_F(DriverTest, CtrlCWhileWaitingForAFifosReaderIsAnInterruption) {
  // Opening a FIFO for writing blocks until somebody opens it for reading. Nobody does here, so
  // the driver stays in that call.
  const fs::path fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // The driver runs in this thread, so its identity is taken here, before the helper thread
  // starts. The signal has to be aimed at it: one sent to the process could be handled by the
  // helper thread and leave the blocked open undisturbed.
  const pthread_t driverThread = ::pthread_self();
  // This entry of Linux's /proc names the kernel function in which a thread is sleeping. The
  // thread number has to be read here, since in the helper thread it would be the helper's own.
  const std::string wchan = "/proc/self/task/" + std::to_string(::gettid()) + "/wchan";
  std::thread user([&] {
    // Once the driver waits in the FIFO's open.
    for (int i = 0; i < 500 && Read(wchan) != "wait_for_partner"; ++i) {
      // Polls every 10 ms for at most 500 rounds, about 5 s. The signal is sent even if the
      // expected function name never shows up, so the test cannot hang on a kernel that reports
      // another name.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::pthread_kill(driverThread, SIGINT);
  });
  const int code =
      Run({"--target", "C", "-n", "10", "-o", Out("run"), "--hepmc", fifo.string(), "--quiet"});
  user.join();
  EXPECT_EQ(code, Driver::Interrupted) << err.str();
  // The whole text is compared, so that an additional message about the failed open would be
  // noticed.
  EXPECT_EQ(err.str(), "hxqgs: interrupted by SIGINT before the first event; no outputs written\n");
  EXPECT_FALSE(fs::exists(dir / "run"));
}

TEST_F(DriverTest, ASecondRunIntoTheSameDirectoryIsRefusedWhileTheFirstHoldsIt) {
  const fs::path run = dir / "shared";
  std::vector<std::pair<int, std::string>> refused;
  Driver driver(out, err, false);
  // The second driver runs inside the observer of the first, at event 2 of 4. The first run is
  // then certain to hold the directory, without any timing between processes.
  driver.SetEventObserver([&](std::uint64_t done) {
    if (done != 2) {
      return;
    }
    // --force must not get past a live lock either. --quiet merely fills the same place in the
    // list for the attempt without it.
    for (const char* force : {"--quiet", "--force"}) {
      // The second driver has its own streams and is called directly. The fixture's Run would
      // empty out and err, which the first run is still using.
      std::ostringstream o2, e2;
      Driver second(o2, e2, false);
      const std::vector<const char*> argv = {"hxqgs",     "-n",         "1",  "-o",
                                             run.c_str(), "--no-plots", force};
      const int code = second.Run(static_cast<int>(argv.size()), argv.data());
      refused.emplace_back(code, e2.str());
    }
  });
  ASSERT_EQ(Run({"--target", "C", "-n", "4", "-o", run.string(), "--quiet", "--no-plots"}, &driver),
            Driver::Success)
      << err.str();
  // Without this count the loop below would pass without checking anything if the observer had
  // never reached event 2.
  ASSERT_EQ(refused.size(), 2u) << err.str();
  for (const auto& [code, message] : refused) {
    EXPECT_EQ(code, Driver::BadInput);
    // Both drivers live in this process, so the holder named in the message is the test program
    // itself.
    EXPECT_NE(message.find("hxqgs: error: --output: directory '" + run.string() +
                           "' is in use by another run (process " + std::to_string(::getpid()) +
                           ")"),
              std::string::npos)
        << message;
  }
  // The first run's outputs are all its own, and the lock went with it.
  EXPECT_EQ(Summary(run)["events"], 4);
  EXPECT_EQ(Hidden(run), std::vector<std::string>{});
}

TEST_F(DriverTest, ALockFileLeftByAKilledRunIsTakenOver) {
  const fs::path run = dir / "stale";
  fs::create_directories(run);
  // The number is above the largest process number Linux hands out, so it cannot belong to a
  // running process. Nobody holds a lock on the file, and it must not make the directory count as
  // occupied either, since the run below has no --force.
  std::ofstream(run / OutputDirectory::LockFile) << "999999999\n";
  ASSERT_EQ(Run({"--target", "C", "-n", "2", "-o", run.string(), "--quiet", "--no-plots"}),
            Driver::Success)
      << err.str();
  EXPECT_EQ(Hidden(run), std::vector<std::string>{});
}

// A run killed outright leaves its temporaries and its lock; the next run into the directory
// (with or without --force) removes the temporaries nobody holds any more and says so. One
// still being written (held), or not plainly the driver's (a second link), stays, and a
// refusal names the hidden files that ls does not show.
TEST_F(DriverTest, TemporariesOfAKilledRunAreRemovedByTheNextRun) {
  const fs::path run = dir / "killed";
  for (const char* force : {"--quiet", "--force"}) {
    SCOPED_TRACE(force);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Driver driver(out, err, false);
      driver.SetEventObserver([&](std::uint64_t done) {
        // By event 30 the temporary HepMC3 file and the lock exist, so the kill that follows has
        // something to leave behind.
        if (done == 30) {
          (void)!::write(ready[1], "x", 1);
        }
      });
      ::_exit(Run({"--target", "C", "-n", "1000000000", "-o", run.string(), "--hepmc",
                   (run / "ev.hepmc3").string(), "--quiet", "--no-plots", "--jobs", "2"},
                  &driver));
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::kill(pid, SIGKILL);
    ASSERT_EQ(::waitpid(pid, nullptr, 0), pid);
    std::vector<std::string> left = Hidden(run);
    ASSERT_EQ(left.size(), 2u); // the HepMC3 temporary and the lock
    // The two hidden names come in no fixed order, so the temporary is picked as the one that is
    // not the lock file.
    const std::string leftover = left[0] == OutputDirectory::LockFile ? left[1] : left[0];
    // Workers outlive a killed driver by a moment.
    for (int i = 0; i < 100 && Run({"--target", "C", "-n", "2", "-o", run.string(), "--no-plots",
                                    force}) != Driver::Success;
         ++i) {
      // Up to 100 attempts, 20 ms apart. Each one empties err, so the warning checked below is
      // that of the attempt that succeeded.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_NE(err.str().find("hxqgs: warning: removed 1 temporary file(s) of a killed run from " +
                             run.string() + ": " + leftover + " ("),
              std::string::npos)
        << err.str();
    EXPECT_NE(Summary(run)["warnings"].dump().find(leftover), std::string::npos);
    EXPECT_EQ(Hidden(run), std::vector<std::string>{});
    // The second round has to start from a directory that does not exist, or its first run would
    // be refused for the outputs of this one.
    fs::remove_all(run);
  }

  // Held by a live writer, or a second name of a file: not a leftover.
  fs::create_directories(run);
  const fs::path held = run / ".summary.json.tmp-Held012345";
  const int fd = ::open(held.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  // The lock belongs to this open of the file, so another open conflicts with it even within the
  // same process. It is what marks the file as still being written and lasts until fd is closed at
  // the end of the test.
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  std::ofstream(dir / "precious") << "precious";
  // The file now has two names. Writing to or truncating the hidden one would damage "precious",
  // so it has to stay as it is.
  fs::create_hard_link(dir / "precious", run / ".ev.hepmc3.tmp-Linked0123");
  EXPECT_EQ(Run({"--target", "C", "-n", "2", "-o", run.string(), "--no-plots", "--quiet"}),
            Driver::BadInput);
  // The expected text lists the two names in alphabetical order, so the driver's message must not
  // depend on the order of the directory listing.
  EXPECT_NE(err.str().find("exists and is not empty (it holds the hidden "
                           ".ev.hepmc3.tmp-Linked0123, .summary.json.tmp-Held012345)"),
            std::string::npos)
      << err.str();
  // --force allows outputs beside the two files but does not make them leftovers: there is no word
  // of a removal, and both are still there afterwards.
  EXPECT_EQ(
      Run({"--target", "C", "-n", "2", "-o", run.string(), "--no-plots", "--quiet", "--force"}),
      Driver::Success)
      << err.str();
  EXPECT_EQ(err.str().find("removed"), std::string::npos) << err.str();
  EXPECT_TRUE(fs::exists(held));
  EXPECT_EQ(Read(run / ".ev.hepmc3.tmp-Linked0123"), "precious");
  ::close(fd);
}

TEST_F(DriverTest, UnusualButValidHepMCNamesAreWrittenAndRecordedLosslessly) {
  // The 252 letters fit the limit of 255 for one name, but a dot before them and ".tmp-" behind
  // would make 258, so a temporary name cannot simply contain the whole. Bytes that are not UTF-8
  // are recorded as \xff and the like, and a real backslash is doubled, so that the two stay
  // distinguishable. The valid two-byte letter is kept.
  const struct {
    std::string name;
    std::string recorded; // relative to the output directory
  } cases[] = {
      {std::string(252, 'h'), std::string(252, 'h')},
      {"ev\xff\xfe.hepmc3", "ev\\xff\\xfe.hepmc3"},
      {"back\\slash \xc3\xa9.hepmc3", "back\\\\slash \xc3\xa9.hepmc3"},
  };
  int i = 0;
  for (const auto& c : cases) {
    const fs::path run = dir / ("run" + std::to_string(i++));
    const std::string hepmc = (run / c.name).string();
    ASSERT_EQ(Run({"--target", "C", "-n", "2", "-o", run.string(), "--hepmc", hepmc, "--quiet",
                   "--no-plots"}),
              Driver::Success)
        << err.str();
    EXPECT_TRUE(fs::is_regular_file(hepmc));
    EXPECT_EQ(Summary(run)["outputs"]["hepmc"], run.string() + "/" + c.recorded);
  }
}

TEST_F(DriverTest, ALinkPlacedAtAnOldStyleTemporaryNameIsNotFollowed) {
  const fs::path run = dir / "run";
  fs::create_directories(run);
  std::ofstream(dir / "victim") << "";
  // The name the temporary file used to get, derived from the PID.
  const fs::path trap = run / (".ev.hepmc3.tmp-" + std::to_string(::getpid()));
  // If the driver opened this name for writing, it would follow the link and fill the victim,
  // which must still be empty afterwards. The link makes the directory non-empty, so the run needs
  // --force.
  fs::create_symlink(dir / "victim", trap);
  ASSERT_EQ(Run({"--target", "C", "-n", "2", "-o", run.string(), "--hepmc",
                 (run / "ev.hepmc3").string(), "--force", "--quiet", "--no-plots"}),
            Driver::Success)
      << err.str();
  EXPECT_EQ(Read(dir / "victim"), "");
  EXPECT_TRUE(fs::is_symlink(trap));
  EXPECT_NE(Read(run / "ev.hepmc3").find("HepMC::Asciiv3-END_EVENT_LISTING"), std::string::npos);
  // The link is the only hidden name left, so the temporary the driver did use has been renamed or
  // removed.
  EXPECT_EQ(Hidden(run), std::vector<std::string>{trap.filename().string()});
}

TEST_F(DriverTest, HepMCOnANonRegularFileIsWrittenInPlace) {
  for (const char* extra : {"--quiet", "--force"}) {
    const fs::path run = dir / (std::string("null") + extra);
    ASSERT_EQ(Run({"--target", "C", "-n", "2", "-o", run.string(), "--hepmc", "/dev/null",
                   "--no-plots", extra}),
              Driver::Success)
        << err.str();
    struct stat st {};
    // lstat does not follow links, so it shows what is really at the name. Had the driver renamed
    // a finished temporary over /dev/null, a regular file would be found here.
    ASSERT_EQ(::lstat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
  }
}

// The first failed write of the HepMC3 file ends the events: a full device, a reader that went
// away, a file grown to the limit of the disk (a file-size limit here). What was generated is
// summarised as after an interrupt, without the failed file.
TEST_F(DriverTest, AFailingHepMCOutputEndsTheEventsAtOnceAndKeepsTheRest) {
  const fs::path fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // The reasons are the system's texts for four failures: no space, a closed pipe and a file above
  // its size limit, with the full device tried both with one job and with workers.
  const struct {
    const char* what;
    std::string hepmc;
    const char* jobs;
    const char* reason;
  } cases[] = {
      {"full device", "/dev/full", "1", "No space left on device"},
      {"full device, workers", "/dev/full", "2", "No space left on device"},
      {"reader gone", fifo.string(), "2", "Broken pipe"},
      {"disk full", (dir / "disk" / "ev.hepmc3").string(), "1", "File too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share this directory, because the file of the last one has to lie inside it. It is
    // removed before each case, so no --force is needed.
    const fs::path run = dir / "disk";
    fs::remove_all(run);
    const std::vector<std::string> args = {"--target", "C",          "-n",      "1000000",
                                           "-o",       run.string(), "--hepmc", c.hepmc,
                                           "--jobs",   c.jobs,       "--quiet"};
    int code = 0;
    if (std::string(c.what) == "reader gone") {
      // A reader of its own: the driver's workers would share a read end opened here.
      const pid_t reader = ::fork();
      ASSERT_GE(reader, 0);
      if (reader == 0) {
        // This open and the driver's wait for each other. The reader takes up to 64 KiB and exits,
        // after which a further write by the driver has no reader left and fails.
        std::ifstream in(fifo, std::ios::binary);
        char head[65536];
        in.read(head, sizeof(head));
        ::_exit(0);
      }
      code = Run(args);
      ::waitpid(reader, nullptr, 0);
    } else if (std::string(c.what) == "disk full") {
      // In a child, whose file-size limit makes the writes of the large file fail with EFBIG.
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        // The limit is 4 << 20 = 4194304 bytes per file. It would hold for every later file of the
        // process, hence the child.
        const rlimit limit{4 << 20, 4 << 20};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // By default this signal kills a process that exceeds the limit. Only when it is ignored
        // does the write return the error the driver is to report.
        std::signal(SIGXFSZ, SIG_IGN);
        const int status = Run(args);
        std::ofstream(dir / "child.err") << err.str();
        ::_exit(status);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFEXITED(status));
      code = WEXITSTATUS(status);
      // The child's text is put where the other cases have theirs, so that the checks below serve
      // all four.
      err.str(Read(dir / "child.err"));
    } else {
      code = Run(args);
    }
    EXPECT_EQ(code, Driver::ModelFailure) << err.str();
    const std::string message = "cannot write '" + c.hepmc + "': " + c.reason;
    EXPECT_NE(err.str().find("hxqgs: error: " + message + "; the run stopped there"),
              std::string::npos)
        << err.str();
    const json s = Summary(run);
    EXPECT_FALSE(s["complete"].get<bool>());
    EXPECT_EQ(s["stopped_by"], message);
    // Compares with the JSON null. The stop was caused by the output and not by a signal, and the
    // failed file must not be listed among the outputs.
    EXPECT_EQ(s["interrupted_by"], nullptr);
    EXPECT_EQ(s["outputs"]["hepmc"], nullptr);
    // Stopped within a few events of the failure, not after the million.
    EXPECT_LT(s["events"].get<int>(), 20000);
    // Events that failed in the model are counted in the summary but not filled into the
    // histograms, so the counter holds the difference.
    EXPECT_EQ(Entries(Read(run / "histograms.yoda")).at("/_EVTCOUNT")[0],
              s["events"].get<double>() - s["events_failed"].get<double>());
    EXPECT_FALSE(fs::exists(run / "ev.hepmc3"));
    EXPECT_EQ(Hidden(run), std::vector<std::string>{});
  }
}

TEST_F(DriverTest, ProtonCarbonProductionCrossSectionAgreesWithNA61) {
  // data/reference/proton-carbon.csv: reaction,p_lab_GeV,sigma_prod_mb,sigma_prod_err_mb,...
  std::ifstream csv(std::string(HX_REFERENCE_DIR) + "/proton-carbon.csv");
  ASSERT_TRUE(csv) << HX_REFERENCE_DIR;
  double pLab = 0.0, value = 0.0, error = 0.0;
  for (std::string line; std::getline(csv, line);) {
    if (line.rfind("p+C,", 0) == 0) {
      // Skips the four characters of "p+C," and reads number, comma, number, comma, number. If the
      // table has several such rows the last one counts.
      std::istringstream f(line.substr(4));
      char comma;
      f >> pLab >> comma >> value >> comma >> error;
    }
  }
  // The error stays 0 when no row was found or its numbers could not be read, so this catches a
  // changed table before the long run starts.
  ASSERT_GT(error, 0.0);
  ASSERT_EQ(Run({"--target", "C", "--plab", std::to_string(pLab), "-n", "1500", "-o", Out("pC"),
                 "--quiet", "--no-plots"}),
            Driver::Success)
      << err.str();
  const json xs = Summary(dir / "pC")["cross_sections_mb"];
  const double sigma = xs["production"].get<double>();
  const double stat = xs["production_error"].get<double>();
  RecordProperty("sigma_prod_mb", std::to_string(sigma));
  // The statistical error has to be small against the measured one. Otherwise the comparison below
  // could pass merely because the run has too few events to tell.
  EXPECT_LT(stat, 0.35 * error);
  // Allows two standard deviations, with the two independent errors added in quadrature. Errors of
  // 4 and 3 mb, for example, combine to 5 and allow a difference of 10.
  EXPECT_LT(std::abs(sigma - value), 2.0 * std::hypot(error, stat))
      << "driver " << sigma << " +- " << stat << " mb, NA61 " << value << " +- " << error;
  // The pomeron model's hadron-nucleon inelastic cross section is the pp one there.
  EXPECT_NEAR(xs["inelastic_hadron_nucleon"].get<double>(), 31.5, 2.0);
}

// The summary reports the imbalance before and after the balance, the HepMC3 record carries
// the balanced strings, and no histogram holds a non-finite number (log10 of an exact
// balance would be -inf).
TEST_F(DriverTest, BalanceOnByDefaultOffWithNoBalance) {
  for (const char* mode : {"on", "off"}) {
    SCOPED_TRACE(mode);
    std::vector<std::string> args = {"--target",  "Pb",      "-n",      "30",
                                     "-o",        Out(mode), "--hepmc", Out(mode) + "/ev.hepmc3",
                                     "--no-plots"};
    const bool on = std::string(mode) == "on";
    if (!on) {
      args.push_back("--no-balance");
    }
    ASSERT_EQ(Run(args), Driver::Success) << err.str();
    const json b = Summary(dir / mode)["energy_momentum_balance"];
    EXPECT_EQ(b["applied"], on);
    // One attempt is made per event, so 30 with the balance on and none with it off.
    EXPECT_EQ(b["attempts"], on ? 30 : 0);
    EXPECT_EQ(b["failed"], 0);
    for (const char* kind : {"all_soft", "mixed"}) {
      const json& k = b[kind];
      // Both kinds of event have to occur among the 30, or the limits below would be checked on
      // nothing.
      ASSERT_GT(k["events"].get<int>(), 0) << kind;
      // The imbalance before the correction must be noticeable. Only then does the tiny value
      // after it show that the balance did something.
      EXPECT_GT(k["before"]["max_relative_energy"].get<double>(), 1e-4) << kind;
      if (on) {
        EXPECT_LT(k["after"]["max_relative_energy"].get<double>(), 1e-12) << kind;
        EXPECT_LT(k["after"]["max_relative_momentum"].get<double>(), 1e-12) << kind;
      } else {
        EXPECT_EQ(k["after"], k["before"]) << kind;
      }
    }
    EXPECT_NE(out.str().find("|dp|/E after"), std::string::npos);
    const std::string yoda = Read(dir / mode / "histograms.yoda");
    EXPECT_EQ(yoda.find("inf"), std::string::npos);
    EXPECT_EQ(yoda.find("nan"), std::string::npos);

    // In the record (laboratory frame, GeV): strings against projectile + wounded nucleons.
    HepMC3::ReaderAscii reader(Out(mode) + "/ev.hepmc3");
    HepMC3::GenEvent event;
    double worst = 0.0;
    // The state is checked after each read as well, so that an unsuccessful read at the end of the
    // file is not processed as another event.
    while (reader.read_event(event) && !reader.failed()) {
      HepMC3::FourVector in, strings;
      for (const auto& p : event.particles()) {
        // The beams are the projectile and the nucleus (PDG 100ZZZAAA0).
        const bool projectile = p->status() == 4 && p->pid() < 1000000000;
        // The nucleus as a beam is left out on purpose, since most of it may not take part. Its
        // contribution comes from the wounded nucleons, which carry status 14.
        if (p->status() == 14 || projectile) {
          in += p->momentum();
        } else if (p->pid() == 92) { // a string, fragmented (13) or not
          strings += p->momentum();
        }
      }
      const HepMC3::FourVector d = strings - in;
      // Takes the largest deviation in energy or any momentum component, relative to the incoming
      // energy, and keeps the worst event. This checks the balance from the written file,
      // independently of the summary's own figures.
      worst = std::max(
          worst, std::max({std::abs(d.e()), std::abs(d.px()), std::abs(d.py()), std::abs(d.pz())}) /
                     in.e());
    }
    if (on) {
      EXPECT_LT(worst, 1e-12);
    } else {
      EXPECT_GT(worst, 1e-4);
    }
  }
}

// The HepMC3 file read back with HepMC3's reader gives the summary's charged final state (the
// catalogue's charge of every status-1 particle), in the frame of the run; --strings-only
// leaves the hadron level's keys out.
TEST_F(DriverTest, HepMCFinalStateIsTheSummarysChargedParticles) {
  for (const char* frame : {"target", "4000,1580"}) {
    SCOPED_TRACE(frame);
    // The conversion to std::string makes this a comparison of text; two plain character pointers
    // would be compared by address.
    const std::string run = Out(frame == std::string("target") ? "lab" : "beams");
    ASSERT_EQ(Run({"--target", "Pb", "-n", "12", "--frame", frame, "-o", run, "--hepmc",
                   run + ".hepmc3", "--quiet", "--no-plots"}),
              Driver::Success)
        << err.str();
    const json s = Summary(run);
    HepMC3::ReaderAscii reader(run + ".hepmc3");
    HepMC3::GenEvent event;
    int events = 0;
    double charged = 0.0, central = 0.0;
    while (reader.read_event(event) && !reader.failed()) {
      ++events;
      for (const auto& p : event.particles()) {
        const HxParticleDefinition* d = HxParticleTable::GetParticleTable()->FindParticle(p->pid());
        // The status is tested first, so the definition is used only for final-state particles.
        // Entries with other codes, such as strings, need not be in the table.
        if (p->status() != 1 || d->GetPDGCharge() == 0.0) {
          continue;
        }
        ++charged;
        // The interval from -0.5 to 0.5 is one unit wide, so the count per event is already the
        // density per unit of pseudorapidity.
        central += std::abs(p->momentum().eta()) < 0.5 ? 1.0 : 0.0;
      }
    }
    EXPECT_EQ(events, s["events"].get<int>());
    // The summary holds a mean per event. Multiplied by the number of events it must give back the
    // count from the file, apart from rounding.
    EXPECT_NEAR(s["charged"]["multiplicity"]["mean"].get<double>() * events, charged, 1e-9);
    EXPECT_NEAR(s["charged"]["dnch_deta"]["run_frame"]["all"]["value"].get<double>() * events,
                central, 1e-9);
    EXPECT_EQ(s["final_state_conservation"]["max_charge"], 0);
    EXPECT_LT(s["final_state_conservation"]["max_relative_energy"].get<double>(), 1e-9);
  }
  ASSERT_EQ(Run({"--target", "C", "-n", "5", "--strings-only", "-o", Out("strings"), "--quiet",
                 "--no-plots"}),
            Driver::Success);
  const json s = Summary(dir / "strings");
  // The keys have to be absent, not present with zeros: without fragmentation there is no hadron
  // level to describe.
  for (const char* key : {"frame", "charged", "mean_multiplicities", "final_state_conservation",
                          "fragmentation", "decays"}) {
    EXPECT_FALSE(s.contains(key)) << key;
  }
  EXPECT_EQ(Read(dir / "strings" / "histograms.yoda").find("/hxqgs/charged/"), std::string::npos);
}

// The plot tests need the script and a system Python that can import matplotlib; where either is
// missing they are skipped and do not fail. The import is tried in a separate process with its
// output discarded.
bool CanPlot() {
  return !PlotRunner::FindScript().empty() &&
         std::system("/usr/bin/python3 -c 'import matplotlib' >/dev/null 2>&1") == 0;
}

TEST_F(DriverTest, DefaultOutputsWithPlots) {
  if (PlotRunner::FindScript().empty() ||
      std::system("/usr/bin/python3 -c 'import matplotlib' >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "no plot script or no matplotlib";
  }
  ASSERT_EQ(Run({"--target", "C", "-n", "40", "-o", Out("plots")}), Driver::Success) << err.str();
  const json s = Summary(dir / "plots");
  EXPECT_EQ(s["outputs"]["histograms"], "histograms.yoda");
  // Collected into a set, because the order in which the plots are listed does not matter.
  const std::set<std::string> plots(s["outputs"]["plots"].begin(), s["outputs"]["plots"].end());
  EXPECT_EQ(plots,
            (std::set<std::string>{"multiplicities.png", "strings_per_event.png", "string_mass.png",
                                   "string_rapidity.png", "impact_parameter.png", "balance.png",
                                   "dnch_deta.png", "charged_multiplicity.png"}));
  for (const std::string& p : plots) {
    const std::string png = Read(dir / "plots" / p);
    // Together with the signature check below, this tells a drawn picture from an empty or broken
    // file.
    EXPECT_GT(png.size(), 1000u) << p;
    EXPECT_EQ(png.substr(1, 3), "PNG") << p;
  }
  EXPECT_TRUE(s["outputs"]["plots_complete"].get<bool>());
  // The list written out above is compared with the runner's own. A plot that is added or renamed
  // therefore has to be changed in both places.
  EXPECT_EQ(plots,
            std::set<std::string>(PlotRunner::PlotNames().begin(), PlotRunner::PlotNames().end()));
  // The table names what was written.
  EXPECT_NE(out.str().find("production cross section [mb]"), std::string::npos);
  EXPECT_NE(out.str().find("balance.png"), std::string::npos);
  EXPECT_EQ(hxtest::CheckYodaText(Read(dir / "plots" / "histograms.yoda")), "");
}

// The plots go where the summary goes: into the directory the run holds, whatever its path
// names meanwhile, whatever the name starts with, however deep the working directory lies.
TEST_F(DriverTest, PlotsAreWrittenIntoTheDirectoryTheRunHolds) {
  if (!CanPlot()) {
    GTEST_SKIP() << "no plot script or no matplotlib";
  }
  const fs::path elsewhere = dir / "elsewhere";
  fs::create_directory(elsewhere);
  std::ofstream(elsewhere / "balance.png") << "keep";
  // The run's directory is moved away during the events and a link to another put in its place.
  Driver swapped(out, err, false);
  swapped.SetEventObserver([&](std::uint64_t done) {
    // Event 20 is the last one, so the directories are swapped after the run has claimed its
    // directory and before the summary and the plots are written.
    if (done == 20) {
      fs::rename(dir / "run", dir / "run.moved");
      fs::create_directory_symlink(elsewhere, dir / "run");
    }
  });
  ASSERT_EQ(Run({"--target", "C", "-n", "20", "-o", Out("run"), "--quiet"}, &swapped),
            Driver::Success)
      << err.str();
  EXPECT_TRUE(Summary(dir / "run.moved")["outputs"]["plots_complete"].get<bool>());
  for (const std::string& p : PlotRunner::PlotNames()) {
    EXPECT_TRUE(fs::is_regular_file(dir / "run.moved" / p)) << p;
  }
  // This file has the name of one of the plots. It would have been overwritten if the plots had
  // been written through the path, which now leads here.
  EXPECT_EQ(Read(elsewhere / "balance.png"), "keep");
  EXPECT_EQ(fs::directory_iterator(elsewhere)->path().filename(), "balance.png");

  // A name that starts with '-', and a working directory beyond PATH_MAX (in a child, which
  // alone changes into it), with the HepMC3 file in the output directory.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ASSERT_EQ(::chdir(dir.c_str()), 0);
    // Twenty-two levels of 200 letters and a slash make 4422 characters, more than a path may have
    // in one system call. Each step uses only the short relative name, so the directories can
    // still be entered.
    for (int depth = 0; depth < 22; ++depth) {
      const std::string name(200, 'd');
      ::mkdir(name.c_str(), 0755);
      ASSERT_EQ(::chdir(name.c_str()), 0);
    }
    const int code =
        Run({"--target", "C", "-n", "5", "-o", "-dash", "--hepmc", "-dash/ev.hepmc3", "--quiet"});
    const json s = json::parse(Read("-dash/summary.json"));
    // The child is deep in the tree by now, so dir has to be an absolute path for the result to
    // arrive where the parent looks for it.
    std::ofstream(dir / "deep.txt")
        << code << " " << s["outputs"]["plots"].size() << " " << s["outputs"]["plots_complete"]
        << " " << fs::is_regular_file("-dash/ev.hepmc3") << " "
        << fs::current_path().native().size() << "\n"
        << err.str();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  std::istringstream deep(Read(dir / "deep.txt"));
  int code = -1;
  std::size_t plots = 0, depth = 0;
  // Read as text, since a JSON value prints as true or false. The flag after it comes from a C++
  // bool and prints as 1 or 0, so it can be read as a bool.
  std::string complete;
  bool hepmc = false;
  deep >> code >> plots >> complete >> hepmc >> depth;
  EXPECT_EQ(code, Driver::Success) << deep.str();
  EXPECT_EQ(plots, PlotRunner::PlotNames().size()) << deep.str();
  EXPECT_EQ(complete, "true");
  EXPECT_TRUE(hepmc);
  // Confirms that the child's working directory really was beyond the limit; otherwise the checks
  // above would have tested nothing special.
  EXPECT_GT(depth, 4095u);
}

// A directory holds one run: a --force run takes away all of the run it replaces, the summary
// first, so that the directory holds a summary that describes the files beside it (and names
// the run and seed its histograms name), or no summary, whether the new run succeeds, fails at
// its HepMC3 file, or is killed while it draws its plots.
TEST_F(DriverTest, AForceRunTakesAwayTheRunItReplaces) {
  if (!CanPlot()) {
    GTEST_SKIP() << "no plot script or no matplotlib";
  }
  // Kills the driver that started it, once it has written one plot.
  const fs::path killer = dir / "kill_plot.py";
  // The script receives the output directory as an open descriptor in its second argument and
  // creates the file relative to it. Its parent is the driver, which then gets no chance to tidy
  // up.
  std::ofstream(killer) << "import os, signal, sys\n"
                           "fd = os.open('multiplicities.png', os.O_WRONLY | os.O_CREAT, "
                           "dir_fd=int(sys.argv[2]))\n"
                           "os.kill(os.getppid(), signal.SIGKILL)\n";
  const fs::path run = dir / "run";
  // The old run has plots, a summary and a HepMC3 file, so there is something of each kind for the
  // new run to take away.
  const std::vector<std::string> old = {
      "--target", "C",  "-n",         "20",      "--seed",
      "1",        "-o", run.string(), "--hepmc", (run / "old.hepmc3").string(),
      "--quiet"};
  // The code of the killed case is not used, as that process has no exit status. Its expected
  // files include no summary: the old one is already gone and the new one is not written before
  // the plots are done.
  const struct {
    const char* what;
    std::vector<std::string> args;
    bool killed;
    int code;
    std::set<std::string> files; // the directory afterwards
  } cases[] = {
      {"new run without plots or HepMC3",
       {"--no-plots"},
       false,
       Driver::Success,
       {"histograms.yoda", "summary.json"}},
      {"new HepMC3 file fails",
       {"--no-plots", "--hepmc", "/dev/full"},
       false,
       Driver::ModelFailure,
       {"histograms.yoda", "summary.json"}},
      {"new run killed in its plots", {}, true, 0, {"histograms.yoda", "multiplicities.png"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(run);
    ASSERT_EQ(Run(old), Driver::Success) << err.str();
    ASSERT_EQ(Summary(run)["outputs"]["hepmc_in_directory"], "old.hepmc3");
    // The new run differs in its seed, 2 in place of 1, by which its files can be told from the
    // old ones below.
    std::vector<std::string> args = {"--target", "C",  "-n",         "10",      "--seed",
                                     "2",        "-o", run.string(), "--quiet", "--force"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    if (c.killed) {
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        Driver driver(out, err, false);
        driver.SetPlotScript(killer.string());
        ::_exit(Run(args, &driver));
      }
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      // The driver itself must have died of the signal. Had only the script been killed, the
      // driver would have gone on to write its summary.
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    } else {
      EXPECT_EQ(Run(args), c.code) << err.str();
    }
    std::set<std::string> files;
    for (const auto& e : fs::directory_iterator(run)) {
      // Hidden names are left out, because a killed driver cannot remove its lock file.
      if (e.path().filename().string()[0] != '.') {
        files.insert(e.path().filename().string());
      }
    }
    EXPECT_EQ(files, c.files);
    // The histograms are the new run's, and name it as its summary does.
    const std::string yoda = Read(run / "histograms.yoda");
    EXPECT_NE(yoda.find("\nSeed: 2\n"), std::string::npos);
    if (fs::exists(run / "summary.json")) {
      const json s = Summary(run);
      EXPECT_EQ(s["seed"], 2);
      // The summary and the histograms must carry the same run identifier, which shows that they
      // come from one run.
      EXPECT_NE(yoda.find("\nRunId: " + s["run_id"].get<std::string>() + "\n"), std::string::npos);
      EXPECT_EQ(s["outputs"]["plots"], json::array());
    }
  }
}

TEST_F(DriverTest, RunsInPartsAreMergedAndPlottedIntoANewDirectory) {
  if (!CanPlot()) {
    GTEST_SKIP() << "no plot script or no matplotlib";
  }
  // The split-run example of docs/driver.md, in small.
  ASSERT_EQ(Run({"--target", "C", "--seed", "3", "-n", "20", "-o", Out("part1"), "--no-plots",
                 "--quiet"}),
            Driver::Success);
  ASSERT_EQ(Run({"--target", "C", "--seed", "3", "-n", "20", "--first-event", "20", "-o",
                 Out("part2"), "--no-plots", "--quiet"}),
            Driver::Success);
  // The script gets both run directories, the name of the merged histogram file and a plot
  // directory. The test creates neither "all" nor "plots" within it, so both have to be made on
  // the way.
  const PlotRunner::Result merged = PlotRunner::Run(
      PlotRunner::FindScript(),
      {Out("part1"), Out("part2"), "--merged", Out("all.yoda"), "--output-dir", Out("all/plots")});
  EXPECT_EQ(merged.error, "");
  EXPECT_EQ(merged.plots.size(), PlotRunner::PlotNames().size());
  EXPECT_EQ(hxtest::CheckYodaText(Read(dir / "all.yoda")), "");
  // The merged counter must be the sum of the two parts, 20 + 20 events, and not the count of
  // either one.
  EXPECT_EQ(Entries(Read(dir / "all.yoda")).at("/_EVTCOUNT")[0], 40.0);
  for (const std::string& p : PlotRunner::PlotNames()) {
    EXPECT_TRUE(fs::is_regular_file(dir / "all" / "plots" / p)) << p;
  }
}

TEST_F(DriverTest, AFailedPlotWriteIsOneWarningLineAndLeavesNoTemporary) {
  if (!CanPlot()) {
    GTEST_SKIP() << "no plot script or no matplotlib";
  }
  ASSERT_EQ(Run({"--target", "C", "-n", "10", "-o", Out("run"), "--quiet", "--no-plots"}),
            Driver::Success);
  fs::create_directories(dir / "full");
  // A file-size limit makes the first PNG fail the way a full disk does (python3 ignores
  // SIGXFSZ, so the write fails with EFBIG).
  const std::string command = "ulimit -f 8; /usr/bin/python3 '" + PlotRunner::FindScript() + "' '" +
                              Out("run") + "' --output-dir '" + Out("full") + "' >'" +
                              Out("stdout") + "' 2>'" + Out("stderr") + "'";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  // The complete text is compared, so a Python traceback or a second warning for a later plot
  // would fail the test.
  EXPECT_EQ(Read(dir / "stderr"),
            "plot_hxqgs.py: warning: cannot write multiplicities.png: File too large\n");
  EXPECT_TRUE(fs::is_empty(dir / "full"));
}

TEST_F(DriverTest, CtrlCWhileThePlotsAreDrawnEndsThemAndMarksThemIncomplete) {
  if (!CanPlot()) {
    GTEST_SKIP() << "no plot script or no matplotlib";
  }
  // A plot script that writes one plot, says so, and then takes its time.
  const fs::path started = dir / "started";
  const fs::path script = dir / "slow_plot.py";
  // The order in the script matters: the plot is written and its name printed and flushed before
  // the marker file appears. The signal waits for the marker, so one finished plot is certain by
  // then. The 60 s sleep keeps the script busy until it is stopped.
  std::ofstream(script) << "import os, pathlib, sys, time\n"
                           "fd = os.open('multiplicities.png', os.O_WRONLY | os.O_CREAT, "
                           "dir_fd=int(sys.argv[2]))\n"
                           "os.write(fd, b'png')\n"
                           "print('multiplicities.png', flush=True)\n"
                           "pathlib.Path('"
                        << started.string()
                        << "').touch()\n"
                           "time.sleep(60)\n";
  Driver driver(out, err, false);
  driver.SetPlotScript(script.string());
  // The signal comes from a second thread because this one is busy inside Run. It goes to the
  // process as a whole, and only once the marker shows that the script is running.
  std::thread user([&] {
    while (!fs::exists(started)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(::getpid(), SIGINT);
  });
  const int code = Run({"--target", "C", "-n", "5", "-o", Out("run")}, &driver);
  user.join();
  EXPECT_EQ(code, Driver::Interrupted) << err.str();
  const json s = Summary(dir / "run");
  // All five events are finished, yet the run counts as incomplete because its plots are. The one
  // plot written before the interruption stays listed.
  EXPECT_FALSE(s["complete"].get<bool>());
  EXPECT_EQ(s["interrupted_by"], "SIGINT");
  EXPECT_FALSE(s["outputs"]["plots_complete"].get<bool>());
  EXPECT_EQ(s["outputs"]["plots"], json::array({"multiplicities.png"}));
  EXPECT_NE(err.str().find("hxqgs: warning: plots incomplete: interrupted"), std::string::npos)
      << err.str();
  EXPECT_EQ(Hidden(dir / "run"), std::vector<std::string>{});
}

} // namespace

} // namespace hxqgs
