// The driver's run: parse, generate, summarise, write.
#include "Driver.hh"

#include "analysis/RunStatistics.hh"
#include "generation/CollisionGenerator.hh"
#include "options/OptionParser.hh"
#include "options/TextEscape.hh"
#include "output/AtomicFile.hh"
#include "output/HepMCWriter.hh"
#include "output/OutputDirectory.hh"
#include "output/OutputPaths.hh"
#include "output/PlotRunner.hh"
#include "output/PreviousRun.hh"
#include "output/RunSummary.hh"
#include "output/SignalCleanup.hh"
#include "output/YodaWriter.hh"
#include "runtime/EventLoop.hh"
#include "runtime/InterruptFlag.hh"
#include "runtime/MpiRanks.hh"
#include "runtime/ProgressMeter.hh"

#include <CLHEP/Units/SystemOfUnits.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>

#include <sys/stat.h>

namespace hxqgs {

namespace fs = std::filesystem;

namespace {

std::string FormatMomentum(double p) {
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%.6g", p / CLHEP::GeV);
  return buffer;
}

// The output paths, and an MPI rank's own HepMC3 file, which must not be overwritten unasked
// either: checked on the file system once the options are.
bool CheckOutputPaths(const RunConfiguration& c, const MpiRanks& partition, std::ostream& err) {
  Check check = OutputPaths::CheckOutputs(c);
  if (check.ok && !c.hepmcPath.empty()) {
    check = OutputPaths::CheckRankFile(c, partition.HepMCPath(c.hepmcPath));
  }
  if (!check.ok) {
    err << "hxqgs: error: " << TextEscape::Printable(check.message) << "\n";
  }
  return check.ok;
}

// Every rank has checked the options and the outputs before any creates one. Empty: the run
// goes on.
std::optional<int> AgreeOnOptions(const OptionParser::Result& parsed, MpiRanks& partition,
                                  std::ostream& err) {
  const bool everyRankParsed =
      partition.Agree(parsed.run && CheckOutputPaths(parsed.configuration, partition, err));
  if (!parsed.run) {
    return parsed.exitCode;
  }
  if (!everyRankParsed) {
    return Driver::BadInput;
  }
  for (const std::string& w : parsed.warnings) {
    if (partition.IsRoot()) {
      err << "hxqgs: warning: " << TextEscape::Printable(w) << "\n";
    }
  }
  return std::nullopt;
}

std::string OutputPath(const RunConfiguration& c, const char* name) {
  return (fs::path(c.outputDirectory) / name).string();
}

// Whether the file at `path` lies in the output directory open as `directory` (which a later
// --force run then clears), by device and inode of the directory the path names.
bool LiesIn(const std::string& path, int directory) {
  std::string parent = fs::path(path).parent_path().string();
  struct stat named {};
  struct stat held {};
  return ::stat(parent.empty() ? "." : parent.c_str(), &named) == 0 &&
         ::fstat(directory, &held) == 0 && named.st_dev == held.st_dev &&
         named.st_ino == held.st_ino;
}

// What a second stop request would discard, for its message; nothing once the run is over.
class PendingOutputs {
public:
  explicit PendingOutputs(const char* what) { SignalCleanup::SetPending(what); }
  ~PendingOutputs() { SignalCleanup::SetPending(nullptr); }
  PendingOutputs(const PendingOutputs&) = delete;
  PendingOutputs& operator=(const PendingOutputs&) = delete;
};

} // namespace

Driver::Driver(std::ostream& o, std::ostream& e, bool terminal)
    : out(o), err(e), errIsTerminal(terminal) {}

// What the phases of one run share.
struct Driver::Session {
  const Driver& driver; // its streams, observer and plot script
  const OptionParser::Result& parsed;
  const RunConfiguration& c;
  MpiRanks& partition; // the whole run, or this rank's block of an MPI job
  const InterruptFlag& interrupt;
  OutputDirectory& directory;
  std::unique_ptr<CollisionGenerator> generator;
  std::unique_ptr<HepMCWriter> hepmc; // null without --hepmc
  MpiRanks::Ending ending;            // how the events ended, on every rank
  std::vector<std::string> warnings;  // of the run, for the summary

  // The phases of a run after the options, in order.
  bool LockOutputDirectory();
  // What the lock found and removed of a killed run.
  void ReportLeftovers();
  // 0, or the exit status of a run that ends here.
  int SetUpGenerator();
  // seconds: the time taken, gathering from the other ranks included.
  void GenerateEvents(RunStatistics& statistics, double& seconds);
  int GiveUp(const std::string& failure);
  // A HepMC3 file that holds events the run does not count, or whose writing failed, is
  // given up.
  void SettleHepMC(const RunStatistics& statistics);
  int FinishRank();
  void ReportEvents(const RunStatistics& statistics) const;
  RunSummary::Run StartSummary(double seconds);
  bool WriteHistograms(const RunStatistics& statistics, RunSummary::Run& run);
  void CommitHepMC(RunSummary::Run& run);
  void DrawPlots(RunSummary::Run& run) const;
  int WriteSummary(const RunStatistics& statistics, RunSummary::Run& run) const;
  // The exit status from the ending and this process's own signal.
  int ExitStatus() const;
  // "SIGTERM at rank 1", "SIGTERM" alone; empty when no signal stopped the events.
  std::string StopSignal() const;
  // The error line; returns code.
  int Refuse(const std::string& message, int code) const;
};

int Driver::Run(int argc, const char* const* argv) {
  standardOutputError = 0;
  const int code = RunOnce(argc, argv);
  errno = 0;
  out.flush();
  if (out.good()) {
    return code;
  }
  const int error = errno != 0 ? errno : standardOutputError;
  err << "hxqgs: error: cannot write to standard output"
      << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << "\n";
  return code == Success ? StandardOutputFailure : code;
}

int Driver::RunOnce(int argc, const char* const* argv) {
  MpiRanks partition;
  const OptionParser::Result parsed = OptionParser::Parse(argc, argv, out, err);
  if (const std::optional<int> exitCode = AgreeOnOptions(parsed, partition, err)) {
    return *exitCode;
  }
  const RunConfiguration& c = parsed.configuration;
  // From here a signal ends the run cleanly, and a second one still removes the temporaries.
  // Held to the end, so that a signal while the outputs are written does not cut them short.
  const InterruptFlag interrupt;
  const PendingOutputs pending("the events done, their summary and histograms");
  // Only rank 0 writes into the output directory; the other ranks write their HepMC3 files.
  OutputDirectory directory(c.outputDirectory);
  Session session{*this, parsed, c, partition, interrupt, directory, nullptr, nullptr, {}, {}};
  if (!session.LockOutputDirectory()) {
    return BadInput;
  }
  if (const int code = session.SetUpGenerator(); code != Success) {
    return code;
  }

  RunStatistics statistics(c);
  double seconds = 0.0;
  session.GenerateEvents(statistics, seconds);
  if (!session.ending.loop.failure.empty()) {
    return session.GiveUp(session.ending.loop.failure);
  }
  session.SettleHepMC(statistics);
  if (!partition.IsRoot()) {
    return session.FinishRank();
  }
  session.ReportEvents(statistics);

  RunSummary::Run run = session.StartSummary(seconds);
  if (!session.WriteHistograms(statistics, run)) {
    return ModelFailure;
  }
  SignalCleanup::SetPending("the summary");
  if (c.plots) {
    session.DrawPlots(run);
  }
  return session.WriteSummary(statistics, run);
}

int Driver::Session::Refuse(const std::string& message, int code) const {
  driver.err << "hxqgs: error: " << TextEscape::Printable(message) << "\n";
  return code;
}

bool Driver::Session::LockOutputDirectory() {
  Check refusal;
  if (partition.IsRoot()) {
    if (directory.Acquire() != OutputDirectory::Status::Held) {
      refusal = Check::Refuse(directory.GetMessage());
    } else {
      ReportLeftovers();
      // Again under the lock: another run may have written there since the options were checked.
      refusal = OutputPaths::CheckOutputs(c);
      if (!refusal.ok) {
        directory.Abandon();
      }
    }
  }
  if (!partition.Agree(refusal.ok)) {
    if (!refusal.ok) {
      Refuse(refusal.message, BadInput);
    }
    return false;
  }
  if (partition.IsRoot() && c.force) {
    // The run replaces the one in the directory: all of that goes before anything new.
    PreviousRun::Remove(directory.GetDescriptor());
  }
  return true;
}

void Driver::Session::ReportLeftovers() {
  const std::vector<OutputDirectory::Leftover>& removed = directory.GetRemovedLeftovers();
  if (removed.empty()) {
    return;
  }
  std::string names;
  for (const OutputDirectory::Leftover& f : removed) {
    char size[32];
    std::snprintf(size, sizeof(size), "%.3g MB", static_cast<double>(f.bytes) / 1e6);
    names += (names.empty() ? "" : ", ") + f.name + " (" + size + ")";
  }
  const std::string what = "removed " + std::to_string(removed.size()) +
                           " temporary file(s) of a killed run from " + c.outputDirectory + ": " +
                           names;
  driver.err << "hxqgs: warning: " << TextEscape::Printable(what) << "\n";
  warnings.push_back(what);
}

// The generator and the HepMC3 file; every rank agrees that both are ready.
int Driver::Session::SetUpGenerator() {
  try {
    generator = std::make_unique<CollisionGenerator>(c);
    generator->SetModelHook(driver.modelHook);
    if (!c.hepmcPath.empty()) {
      const double sigma = generator->HasProductionCrossSection()
                               ? generator->GetInelasticCrossSection() / CLHEP::millibarn
                               : -1.0;
      hepmc = std::make_unique<HepMCWriter>(partition.HepMCPath(c.hepmcPath), c, sigma,
                                            partition.DescribeBlock(c.firstEvent, c.events));
    }
  } catch (const std::exception& e) {
    directory.Abandon();
    partition.Agree(false);
    if (const int signo = InterruptFlag::Signal(); signo != 0) {
      // Stopped while it waited (for a FIFO's reader, say): a stop, not a failure.
      driver.err << "hxqgs: interrupted by " << InterruptFlag::SignalName(signo)
                 << " before the first event; no outputs written\n";
      return ExitCode::InterruptedBase + signo;
    }
    return Refuse(e.what(), ModelFailure);
  }
  if (!partition.Agree(true)) {
    directory.Abandon();
    return ModelFailure;
  }
  return Success;
}

// This rank's block of events, then those of the other ranks gathered into the statistics of
// rank 0. seconds: the time taken, gathering included.
void Driver::Session::GenerateEvents(RunStatistics& statistics, double& seconds) {
  std::uint64_t first = c.firstEvent;
  std::uint64_t count = c.events;
  partition.Block(c.firstEvent, c.events, first, count);
  ProgressMeter progress(driver.err, driver.errIsTerminal, !c.quiet && partition.IsRoot(), count);
  const ProgressMeter::Clock clock = ProgressMeter::SteadyClock();
  const double start = clock();
  EventLoop::Formatter format;
  if (hepmc) {
    // In the workers, in parallel: the HepMC3 text is the slow part of writing an event.
    HepMCFormatter& formatter = hepmc->GetFormatter();
    format = [&formatter](const CollisionEvent& event) -> const std::string& {
      return formatter.Format(event);
    };
  }
  EventLoop::Outcome loop;
  try {
    loop = EventLoop(*generator, first, count, c.jobs, format)
               .Run(
                   [&](const CollisionEvent& event, const std::string& text) {
                     statistics.Add(event);
                     // The first failed write ends the events: the rest would be lost too.
                     return partition.Keep(event) && (!hepmc || hepmc->WriteText(text));
                   },
                   progress, interrupt, driver.eventObserver);
  } catch (const std::exception& e) {
    loop.failure = e.what();
  }
  progress.Finish(statistics.GetEvents());
  const std::string outputFailure = loop.stopped && hepmc ? hepmc->GetError() : std::string();
  ending = partition.Gather(loop, InterruptFlag::Signal(), outputFailure,
                            [&](const CollisionEvent& event, const std::string&) {
                              statistics.Add(event);
                              return true;
                            });
  seconds = clock() - start;
}

// A failure in the model ends the run of every rank without outputs.
int Driver::Session::GiveUp(const std::string& failure) {
  if (partition.IsRoot()) {
    driver.err << "hxqgs: error: " << TextEscape::Printable(failure) << "; no outputs written\n";
  }
  if (hepmc) {
    hepmc->Discard();
    hepmc.reset();
  }
  // Every rank's temporary gone before rank 0 takes away the directory it made, if empty.
  partition.Agree(true);
  directory.Abandon();
  return ModelFailure;
}

void Driver::Session::SettleHepMC(const RunStatistics& statistics) {
  if (!hepmc || ending.keepFile) {
    return;
  }
  hepmc->Discard();
  hepmc.reset();
  const std::string path = partition.HepMCPath(c.hepmcPath);
  struct stat st {};
  if (partition.IsDistributed() && c.force && ::lstat(path.c_str(), &st) == 0 &&
      (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) {
    // The file of an earlier run at this rank's name would pass for a part of this one.
    ::unlink(path.c_str());
  }
  if (!ending.outputFailure.empty() && partition.IsRoot()) {
    Refuse(ending.outputFailure + "; the run stopped there, after " +
               std::to_string(statistics.GetEvents()) +
               " events; their summary and histograms are written, without the HepMC3 output",
           ModelFailure);
  }
}

// A rank other than 0: its events are in rank 0's summary; its own output is its HepMC3 file.
int Driver::Session::FinishRank() {
  generator.reset();
  try {
    if (hepmc) {
      hepmc->Commit();
    }
  } catch (const std::exception& e) {
    driver.err << "hxqgs: error: " << e.what() << "\n";
    return ModelFailure;
  }
  return ExitStatus();
}

std::string Driver::Session::StopSignal() const {
  if (ending.signal == 0) {
    return {};
  }
  return std::string(InterruptFlag::SignalName(ending.signal)) +
         (ending.stoppedRank >= 0 ? " at rank " + std::to_string(ending.stoppedRank) : "");
}

int Driver::Session::ExitStatus() const {
  if (!ending.loop.internalError.empty()) {
    return InternalError;
  }
  const int signo = ending.signal != 0 ? ending.signal : InterruptFlag::Signal();
  if (signo != 0) {
    return ExitCode::InterruptedBase + signo;
  }
  return ending.outputFailure.empty() ? Success : ModelFailure;
}

void Driver::Session::ReportEvents(const RunStatistics& statistics) const {
  if (!ending.loop.internalError.empty()) {
    driver.err << "hxqgs: error: " << TextEscape::Printable(ending.loop.internalError)
               << "; writing the outputs of the " << statistics.GetEvents()
               << " events before it\n";
  }
  if (ending.signal != 0) {
    driver.err << "hxqgs: interrupted by " << StopSignal() << " after " << statistics.GetEvents()
               << " events; writing the summary of those\n";
  }
  if (statistics.GetFailedEvents() > 0) {
    driver.err << "hxqgs: warning: " << statistics.GetFailedEvents()
               << " events failed in the model (first: "
               << TextEscape::Printable(statistics.GetFirstFailure()) << ")\n";
  }
}

// What the summary records of the run besides the statistics; the generator is done with.
RunSummary::Run Driver::Session::StartSummary(double seconds) {
  RunSummary::Run run;
  run.seconds = seconds;
  run.inelasticCrossSection =
      generator->HasProductionCrossSection() ? generator->GetInelasticCrossSection() : std::nan("");
  run.warnings = parsed.warnings;
  run.warnings.insert(run.warnings.end(), warnings.begin(), warnings.end());
  const std::string& internalError = ending.loop.internalError;
  run.stoppedBy = !internalError.empty()          ? internalError
                  : !ending.outputFailure.empty() ? ending.outputFailure
                                                  : StopSignal();
  run.stoppedRank = ending.stoppedRank;
  if (ending.signal != 0) {
    run.interruptedBy = InterruptFlag::SignalName(ending.signal);
  }
  if (!internalError.empty()) {
    run.warnings.push_back(internalError);
  }
  if (!ending.outputFailure.empty()) {
    run.warnings.push_back("no HepMC3 output: " + ending.outputFailure);
  }
  generator.reset(); // the model is not needed for writing the outputs
  return run;
}

// The histograms, and the HepMC3 file put in place with them.
bool Driver::Session::WriteHistograms(const RunStatistics& statistics, RunSummary::Run& run) {
  try {
    AtomicFile yoda(directory.GetDescriptor(), HistogramFile, OutputPath(c, HistogramFile),
                    c.force);
    // At hadron level with sqrt(s_NN), by which the plots find the measurements of the run.
    const std::string description =
        c.projectileName + " + " + c.targetName + ", plab = " + FormatMomentum(c.plab) + " GeV/c" +
        (c.stringsOnly ? "" : ", sqrt(s_NN) = " + FormatMomentum(c.sqrtSNN) + " GeV");
    // Named by seed and run, so that they are known to belong with the summary beside them.
    YodaWriter::Write(yoda.Stream(), statistics.GetHistograms(),
                      static_cast<double>(statistics.GetEvents() - statistics.GetFailedEvents()),
                      {{"Run", description},
                       {"Seed", std::to_string(c.seed)},
                       {"RunId", RunSummary::RunId(c, statistics)}});
    yoda.Commit();
    run.histograms = HistogramFile;
  } catch (const std::exception& e) {
    Refuse(e.what(), ModelFailure);
    return false;
  }
  if (hepmc) {
    CommitHepMC(run);
  }
  return true;
}

// The HepMC3 file put in place; one whose last writes failed is given up as one that failed
// during the events: the summary and histograms still describe the events.
void Driver::Session::CommitHepMC(RunSummary::Run& run) {
  try {
    hepmc->Commit();
    run.hepmc = partition.IsDistributed() ? MpiRanks::RankFileName(c.hepmcPath, "*") : c.hepmcPath;
    if (LiesIn(c.hepmcPath, directory.GetDescriptor())) {
      run.hepmcInDirectory = fs::path(run.hepmc).filename().string();
    }
  } catch (const std::exception& e) {
    ending.outputFailure = e.what();
    Refuse(ending.outputFailure + "; the summary and histograms are written without that file",
           ModelFailure);
    run.stoppedBy = ending.outputFailure;
    run.warnings.push_back("no HepMC3 output: " + ending.outputFailure);
  }
  hepmc.reset();
}

void Driver::Session::DrawPlots(RunSummary::Run& run) const {
  if (interrupt.IsRaised() || !run.stoppedBy.empty()) {
    // The user asked to stop, or an output failed: the plots would only delay the end.
    run.plotsComplete = false;
    run.warnings.push_back(std::string("plots not drawn: the run ") +
                           (interrupt.IsRaised() ? "was interrupted" : "stopped early"));
    return;
  }
  const PlotRunner::Result plots = PlotRunner::RunInDirectory(
      driver.plotScript.empty() ? PlotRunner::FindScript() : driver.plotScript,
      directory.GetDescriptor(), HistogramFile, &interrupt);
  run.plots = plots.plots;
  run.plotsComplete = plots.error.empty();
  if (!plots.error.empty()) {
    const std::string what =
        (plots.plots.empty() ? "no plots: " : "plots incomplete: ") + plots.error;
    driver.err << "hxqgs: warning: " << TextEscape::Printable(what) << "\n";
    run.warnings.push_back(what);
  }
}

// The summary, written last, and its table; the exit status of the run.
int Driver::Session::WriteSummary(const RunStatistics& statistics, RunSummary::Run& run) const {
  // Read last, so that a signal at any stage marks the summary.
  const int signo = InterruptFlag::Signal();
  if (signo != 0 && run.interruptedBy.empty()) {
    run.interruptedBy = InterruptFlag::SignalName(signo);
  }
  if (run.stoppedBy.empty()) {
    run.stoppedBy = run.interruptedBy;
  }
  run.complete = run.stoppedBy.empty();
  const nlohmann::json summary = RunSummary::ToJson(c, statistics, run);
  try {
    AtomicFile file(directory.GetDescriptor(), SummaryFile, OutputPath(c, SummaryFile), c.force);
    // Replacement characters only as a last resort: the strings are escaped losslessly already.
    file.Stream() << summary.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    file.Commit();
  } catch (const std::exception& e) {
    return Refuse(e.what(), ModelFailure);
  }
  if (!c.quiet) {
    RunSummary::PrintTable(driver.out, summary);
    // Now, while SIGPIPE is ignored: a reader gone is then a write error that Run reports.
    errno = 0;
    driver.out.flush();
    driver.standardOutputError = errno;
  }
  return ExitStatus();
}

} // namespace hxqgs
