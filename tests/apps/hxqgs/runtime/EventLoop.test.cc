// Runs split among worker processes: the same files as one process for any number of jobs,
// also when interrupted or ended by an internal error, and a clean failure when a worker dies;
// no process or file descriptor is left behind.
#include "Driver.hh"

#include "HxHadronicException.hh"
#include "ScratchDirectory.hh"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace hxqgs {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A file that cannot be opened reads as an empty string, which Children relies on.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The iterator's own descriptor is counted too. That does no harm, as only two counts taken the
// same way are compared.
std::size_t OpenDescriptors() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) {
    ++n;
  }
  return n;
}

// waitpid fails with ECHILD only when there is no child at all, so both a running child and an
// exited one not yet waited for count as left behind. The call reaps such an exited child, so
// asking again may give another answer.
bool HasChildren() {
  return !(::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD);
}

// The processes whose parent is this one, from /proc.
std::vector<pid_t> Children() {
  std::vector<pid_t> pids;
  for (const auto& e : fs::directory_iterator("/proc")) {
    const std::string name = e.path().filename().string();
    // Only the entries of /proc with all-digit names are processes.
    if (name.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    // "pid (comm) state ppid ...": the command may hold spaces, so read after the last ')'.
    const std::string stat = Read(e.path() / "stat");
    // A process may end between the listing and the read; its stat is then empty, has no ')' and
    // is skipped.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) {
      continue;
    }
    // For "12 (a b) S 7 ..." the rest is " S 7 ...", which gives state S and parent 7.
    std::istringstream rest(stat.substr(close + 1));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    if (parent == ::getpid()) {
      pids.push_back(static_cast<pid_t>(std::stol(name)));
    }
  }
  return pids;
}

// Fixture that runs the whole driver in this process and compares what it leaves on disk. Each
// test starts with a fresh scratch directory and a count of open descriptors; TearDown requires
// the same count and no children, whatever way the runs ended.
class EventLoopTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir = hxtest::MakeScratchDirectory("hxqgs-jobs");
    descriptors = OpenDescriptors();
  }
  void TearDown() override {
    EXPECT_FALSE(HasChildren());
    EXPECT_EQ(OpenDescriptors(), descriptors);
    fs::remove_all(dir);
  }

  // A run into dir/run with its HepMC3 file there, then moved to dir/<name>, so that runs
  // write the same paths into their records.
  int Run(const std::string& name, std::vector<std::string> args,
          std::function<void(std::uint64_t)> observer = {}) {
    args.insert(args.begin(), {"hxqgs", "-o", (dir / "run").string(), "--hepmc",
                               (dir / "run" / "ev.hepmc3").string(), "--quiet", "--no-plots"});
    // The pointers refer to the strings in args, which must not change from here until the driver
    // returns.
    std::vector<const char*> argv;
    for (const std::string& a : args) {
      argv.push_back(a.c_str());
    }
    err.str("");
    Driver driver(out, err, false);
    driver.SetEventObserver(std::move(observer));
    driver.SetModelHook(modelHook);
    const int code = driver.Run(static_cast<int>(argv.size()), argv.data());
    // A failed run may leave no directory, and then nothing is moved. Names must differ within a
    // test, since a rename onto a directory that is not empty throws.
    if (fs::exists(dir / "run")) {
      fs::rename(dir / "run", dir / name);
    }
    return code;
  }

  // Everything a run wrote, the timing of the summary aside.
  std::map<std::string, std::string> Outputs(const std::string& name) const {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir / name)) {
      files[e.path().filename().string()] = Read(e.path());
    }
    // A run without a summary makes at() throw, so Outputs serves only runs that wrote one. Beyond
    // the timing, nothing in the summary may depend on the number of jobs, or the comparisons
    // fail.
    json summary = json::parse(files.at("summary.json"));
    summary.erase("timing");
    files["summary.json"] = summary.dump(2);
    return files;
  }

  fs::path dir;
  std::function<void(std::uint64_t)> modelHook; // runs inside the model's part of every event
  std::size_t descriptors = 0;
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(EventLoopTest, AnyNumberOfJobsWritesTheFilesOfOneProcess) {
  const std::vector<std::string> job = {"--target", "Cu", "-n", "40", "--seed", "9"};
  auto with = [&](const char* jobs) {
    std::vector<std::string> a = job;
    a.insert(a.end(), {"--jobs", jobs});
    return a;
  };
  ASSERT_EQ(Run("1", with("1")), Driver::Success) << err.str();
  const auto one = Outputs("1");
  ASSERT_EQ(one.size(), 3u);
  // With 40 events, 3 and 7 jobs cannot share the work evenly, so uneven shares are covered as
  // well.
  for (const char* jobs : {"2", "3", "7"}) {
    ASSERT_EQ(Run(jobs, with(jobs)), Driver::Success) << err.str();
    EXPECT_EQ(Outputs(jobs), one) << jobs << " jobs";
  }
}

TEST_F(EventLoopTest, AnInterruptedRunWritesExactlyTheEventsMerged) {
  // The observer gets the number of events done and runs in the driver's own process, so the
  // signal reaches the parent and not a worker.
  auto interruptAfter = [](std::uint64_t n) {
    return [n](std::uint64_t done) {
      if (done == n) {
        std::raise(SIGINT);
      }
    };
  };
  std::map<std::string, std::string> one;
  for (const char* jobs : {"1", "2", "3", "7"}) {
    ASSERT_EQ(Run(jobs, {"--target", "Pb", "-n", "300", "--jobs", jobs}, interruptAfter(7)),
              Driver::Interrupted)
        << err.str();
    const auto files = Outputs(jobs);
    const json summary = json::parse(files.at("summary.json"));
    EXPECT_FALSE(summary["complete"].get<bool>());
    EXPECT_EQ(summary["events"], 7) << jobs;
    const std::string hepmc = files.at("ev.hepmc3");
    std::size_t events = 0;
    // Each event record starts with a line "E <number> ...". Searching with the newline in front
    // keeps an E inside a line from being counted.
    for (std::size_t at = hepmc.find("\nE "); at != std::string::npos;
         at = hepmc.find("\nE ", at + 1)) {
      ++events;
    }
    EXPECT_EQ(events, 7u) << jobs;
    // Event numbers start at 0, so the seventh and last event is number 6.
    EXPECT_NE(hepmc.find("\nE 6 "), std::string::npos);
    // The one-process run comes first and is the reference for the others.
    if (one.empty()) {
      one = files;
    } else {
      EXPECT_EQ(files, one) << jobs << " jobs";
    }
  }
}

std::size_t HepMCEvents(const std::string& hepmc) {
  std::size_t events = 0;
  for (std::size_t at = hepmc.find("\nE "); at != std::string::npos;
       at = hepmc.find("\nE ", at + 1)) {
    ++events;
  }
  return events;
}

TEST_F(EventLoopTest, AnInternalErrorKeepsTheOutputsOfTheEventsBeforeIt) {
  modelHook = [](std::uint64_t index) {
    // Events start at 100, so those from 100 to 108 come before the error: 9 events, the last
    // numbered 108. With several jobs, other workers may already have generated later events;
    // these must not reach the outputs, or the files would differ from those of one process.
    if (index == 109) {
      throw std::logic_error("a broken invariant");
    }
  };
  std::map<std::string, std::string> one;
  for (const char* jobs : {"1", "2", "3", "7"}) {
    ASSERT_EQ(Run(jobs, {"--target", "Cu", "-n", "40", "--first-event", "100", "--jobs", jobs}),
              Driver::InternalError)
        << err.str();
    EXPECT_EQ(err.str(), "hxqgs: error: internal error in event 109: a broken invariant; writing "
                         "the outputs of the 9 events before it\n");
    const auto files = Outputs(jobs);
    EXPECT_EQ(files.size(), 3u) << jobs; // summary, histograms, HepMC3; no lock, no temporary
    const json summary = json::parse(files.at("summary.json"));
    EXPECT_FALSE(summary["complete"].get<bool>());
    // A null here tells a run ended by an error from one ended by a signal; complete is false for
    // both.
    EXPECT_TRUE(summary["interrupted_by"].is_null());
    EXPECT_EQ(summary["events"], 9) << jobs;
    // The event that broke the invariant is not booked as failed; it appears only in the warnings.
    EXPECT_EQ(summary["events_failed"], 0) << jobs;
    EXPECT_EQ(summary["warnings"],
              json::array({"internal error in event 109: a broken invariant"}));
    EXPECT_EQ(HepMCEvents(files.at("ev.hepmc3")), 9u) << jobs;
    EXPECT_NE(files.at("ev.hepmc3").find("\nE 108 "), std::string::npos);
    if (one.empty()) {
      one = files;
    } else {
      EXPECT_EQ(files, one) << jobs << " jobs";
    }
  }
  // The model's own failure is a failed event, and the run goes on.
  modelHook = [](std::uint64_t index) {
    if (index == 9) {
      throw HxHadronicException("model", 1, "no room for the split-up");
    }
  };
  for (const char* jobs : {"1", "3"}) {
    // The prefix keeps these directories apart from "1" and "3", which the first part of the test
    // has already filled.
    ASSERT_EQ(Run(std::string("model-") + jobs, {"--target", "Cu", "-n", "20", "--jobs", jobs}),
              Driver::Success)
        << err.str();
    const json summary = json::parse(Outputs(std::string("model-") + jobs).at("summary.json"));
    EXPECT_TRUE(summary["complete"].get<bool>());
    // The failed event is included in the 20.
    EXPECT_EQ(summary["events"], 20);
    EXPECT_EQ(summary["events_failed"], 1);
    EXPECT_EQ(summary["failed_event_indices"], json::array({9}));
    EXPECT_EQ(summary["first_failure"], "no room for the split-up");
  }
}

TEST_F(EventLoopTest, AWorkerThatDiesFailsTheRunCleanly) {
  // SIGKILL cannot be caught, and SIGUSR1 ends a process by default, so the report is checked for
  // two different signals.
  for (int signal : {SIGKILL, SIGUSR1}) {
    pid_t victim = -1;
    // Enough events per worker that none can have finished: a worker is held back by its pipe.
    const int code = Run("dead", {"--target", "Pb", "-n", "2000", "--jobs", "3"},
                         [&victim, signal](std::uint64_t done) {
                           if (done == 2) {
                             const std::vector<pid_t> workers = Children();
                             // A failed ASSERT leaves only this lambda, not the test. The victim
                             // then stays -1 and the message check below fails too.
                             ASSERT_EQ(workers.size(), 3u);
                             victim = workers[1];
                             ::kill(victim, signal);
                           }
                         });
    EXPECT_EQ(code, Driver::ModelFailure);
    // The message has to name the very process that was killed, not just any worker.
    const std::string message = "hxqgs: error: worker process " + std::to_string(victim) +
                                " killed by signal " + std::to_string(signal) + " (";
    EXPECT_NE(err.str().find(message), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("; no outputs written"), std::string::npos) << err.str();
    // Nothing under a final name, no temporary file, and not the directory the run made.
    EXPECT_FALSE(fs::exists(dir / "dead")) << signal;
    // Checked for each signal and not only in TearDown, because a worker left from the first run
    // would be counted among the three of the second.
    EXPECT_FALSE(HasChildren());
  }
}

} // namespace

} // namespace hxqgs
