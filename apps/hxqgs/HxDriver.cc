// The driver's run: parse, generate, summarise, write.
#include "HxDriver.hh"

#include "HxAtomicFile.hh"
#include "HxCollisionGenerator.hh"
#include "HxEventLoop.hh"
#include "HxHepMCWriter.hh"
#include "HxInterruptFlag.hh"
#include "HxOptionParser.hh"
#include "HxOutputDirectory.hh"
#include "HxPlotRunner.hh"
#include "HxProgressMeter.hh"
#include "HxRunPartition.hh"
#include "HxRunStatistics.hh"
#include "HxRunSummary.hh"
#include "HxTextEscape.hh"
#include "HxYodaWriter.hh"

#include <CLHEP/Units/SystemOfUnits.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string FormatMomentum(double p) {
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%.6g", p / CLHEP::GeV);
  return buffer;
}

// An MPI rank writes its own HepMC3 file, which must not be overwritten unasked either.
bool CheckRankFile(const HxOptionParser::Result& parsed, const HxRunPartition& partition,
                   std::ostream& err) {
  const HxRunConfiguration& c = parsed.configuration;
  if (!parsed.run || c.hepmcPath.empty() || c.force) {
    return true;
  }
  const std::string path = partition.HepMCPath(c.hepmcPath);
  std::error_code ec;
  if (path != c.hepmcPath && fs::exists(path, ec)) {
    err << "hxqgs: error: --hepmc: file '" << path
        << "' exists; accepts a new file, or give --force to overwrite it\n";
    return false;
  }
  return true;
}

// Every rank has checked the outputs before any creates one. Empty: the run goes on.
std::optional<int> AgreeOnOptions(const HxOptionParser::Result& parsed, HxRunPartition& partition,
                                  std::ostream& err) {
  const bool everyRankParsed = partition.Agree(parsed.run && CheckRankFile(parsed, partition, err));
  if (!parsed.run) {
    return parsed.exitCode;
  }
  if (!everyRankParsed) {
    return HxDriver::BadInput;
  }
  for (const std::string& w : parsed.warnings) {
    if (partition.IsRoot()) {
      err << "hxqgs: warning: " << HxTextEscape::Printable(w) << "\n";
    }
  }
  return std::nullopt;
}

std::string OutputPath(const HxRunConfiguration& c, const char* name) {
  return (fs::path(c.outputDirectory) / name).string();
}

} // namespace

HxDriver::HxDriver(std::ostream& o, std::ostream& e, bool terminal)
    : out(o), err(e), errIsTerminal(terminal) {}

// What the phases of one run share.
struct HxDriver::Session {
  const HxDriver& driver; // its streams, observer and plot script
  const HxOptionParser::Result& parsed;
  const HxRunConfiguration& c;
  HxRunPartition& partition; // the whole run, or this rank's block of an MPI job
  const HxInterruptFlag& interrupt;
  HxOutputDirectory& directory;
  std::unique_ptr<HxCollisionGenerator> generator;
  std::unique_ptr<HxHepMCWriter> hepmc; // null without --hepmc

  // The phases of a run after the options, in order.
  bool LockOutputDirectory();
  bool SetUpGenerator();
  // seconds: the time taken, gathering from the other ranks included.
  HxEventLoop::Outcome GenerateEvents(HxRunStatistics& statistics, double& seconds);
  int GiveUp(const std::string& failure);
  int FinishRank(bool interrupted);
  void ReportEvents(const HxRunStatistics& statistics, bool interrupted) const;
  HxRunSummary::Run StartSummary(double seconds);
  bool WriteHistograms(const HxRunStatistics& statistics, HxRunSummary::Run& run);
  void DrawPlots(HxRunSummary::Run& run) const;
  int WriteSummary(const HxRunStatistics& statistics, HxRunSummary::Run& run) const;
  // The error line; returns code.
  int Refuse(const std::string& message, int code) const;
};

int HxDriver::Run(int argc, const char* const* argv) {
  HxRunPartition partition;
  const HxOptionParser::Result parsed = HxOptionParser::Parse(argc, argv, out, err);
  if (const std::optional<int> exitCode = AgreeOnOptions(parsed, partition, err)) {
    return *exitCode;
  }
  const HxRunConfiguration& c = parsed.configuration;
  // From here a signal ends the run cleanly, and a second one still removes the temporaries.
  // Held to the end, so that a signal while the outputs are written does not cut them short.
  const HxInterruptFlag interrupt;
  // Only rank 0 writes into the output directory; the other ranks write their HepMC3 files.
  HxOutputDirectory directory(c.outputDirectory);
  Session session{*this, parsed, c, partition, interrupt, directory, nullptr, nullptr};
  if (!session.LockOutputDirectory()) {
    return BadInput;
  }
  if (!session.SetUpGenerator()) {
    return ModelFailure;
  }

  HxRunStatistics statistics(c);
  double seconds = 0.0;
  const HxEventLoop::Outcome loop = session.GenerateEvents(statistics, seconds);
  if (!loop.failure.empty()) {
    return session.GiveUp(loop.failure);
  }
  if (!partition.IsRoot()) {
    return session.FinishRank(loop.interrupted);
  }
  session.ReportEvents(statistics, loop.interrupted);

  HxRunSummary::Run run = session.StartSummary(seconds);
  if (!session.WriteHistograms(statistics, run)) {
    return ModelFailure;
  }
  if (c.plots) {
    session.DrawPlots(run);
  }
  return session.WriteSummary(statistics, run);
}

int HxDriver::Session::Refuse(const std::string& message, int code) const {
  driver.err << "hxqgs: error: " << HxTextEscape::Printable(message) << "\n";
  return code;
}

bool HxDriver::Session::LockOutputDirectory() {
  HxCheck refusal;
  if (partition.IsRoot()) {
    if (directory.Acquire() != HxOutputDirectory::Status::Held) {
      refusal = HxCheck::Refuse(directory.GetMessage());
    } else {
      // Again under the lock: another run may have written there since the options were checked.
      refusal = HxOptionParser::CheckOutputs(c);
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
  return true;
}

// The generator and the HepMC3 file; every rank agrees that both are ready.
bool HxDriver::Session::SetUpGenerator() {
  try {
    generator = std::make_unique<HxCollisionGenerator>(c);
    if (!c.hepmcPath.empty()) {
      const double sigma = generator->HasProductionCrossSection()
                               ? generator->GetInelasticCrossSection() / CLHEP::millibarn
                               : -1.0;
      hepmc = std::make_unique<HxHepMCWriter>(partition.HepMCPath(c.hepmcPath), c, sigma);
    }
  } catch (const std::exception& e) {
    directory.Abandon();
    partition.Agree(false);
    Refuse(e.what(), ModelFailure);
    return false;
  }
  if (!partition.Agree(true)) {
    directory.Abandon();
    return false;
  }
  return true;
}

// This rank's block of events, then those of the other ranks gathered into the statistics of
// rank 0. seconds: the time taken, gathering included.
HxEventLoop::Outcome HxDriver::Session::GenerateEvents(HxRunStatistics& statistics,
                                                       double& seconds) {
  std::uint64_t first = c.firstEvent;
  std::uint64_t count = c.events;
  partition.Block(c.firstEvent, c.events, first, count);
  HxProgressMeter progress(driver.err, driver.errIsTerminal, !c.quiet && partition.IsRoot(), count);
  const HxProgressMeter::Clock clock = HxProgressMeter::SteadyClock();
  const double start = clock();
  HxEventLoop::Outcome loop;
  try {
    loop = HxEventLoop(*generator, first, count, c.jobs)
               .Run(
                   [&](const HxCollisionEvent& event) {
                     statistics.Add(event);
                     if (hepmc) {
                       hepmc->Write(event);
                     }
                     partition.Keep(event);
                   },
                   progress, interrupt, driver.eventObserver);
  } catch (const std::exception& e) {
    loop.failure = e.what();
  }
  progress.Finish(statistics.GetEvents());
  loop = partition.Gather(loop, [&](const HxCollisionEvent& event) { statistics.Add(event); });
  seconds = clock() - start;
  return loop;
}

// A failure in the model ends the run of every rank without outputs.
int HxDriver::Session::GiveUp(const std::string& failure) {
  if (partition.IsRoot()) {
    driver.err << "hxqgs: error: " << HxTextEscape::Printable(failure) << "; no outputs written\n";
  }
  directory.Abandon();
  return ModelFailure;
}

// A rank other than 0: its events are in rank 0's summary; its own output is its HepMC3 file.
int HxDriver::Session::FinishRank(bool interrupted) {
  generator.reset();
  try {
    if (hepmc) {
      hepmc->Commit();
    }
  } catch (const std::exception& e) {
    driver.err << "hxqgs: error: " << e.what() << "\n";
    return ModelFailure;
  }
  return interrupted ? Interrupted : Success;
}

void HxDriver::Session::ReportEvents(const HxRunStatistics& statistics, bool interrupted) const {
  if (interrupted) {
    driver.err << "hxqgs: interrupted by " << HxInterruptFlag::SignalName(HxInterruptFlag::Signal())
               << " after " << statistics.GetEvents() << " events; writing the summary of those\n";
  }
  if (statistics.GetFailedEvents() > 0) {
    driver.err << "hxqgs: warning: " << statistics.GetFailedEvents()
               << " events failed in the model (first: "
               << HxTextEscape::Printable(statistics.GetFirstFailure()) << ")\n";
  }
}

// What the summary records of the run besides the statistics; the generator is done with.
HxRunSummary::Run HxDriver::Session::StartSummary(double seconds) {
  HxRunSummary::Run run;
  run.seconds = seconds;
  run.inelasticCrossSection =
      generator->HasProductionCrossSection() ? generator->GetInelasticCrossSection() : std::nan("");
  run.warnings = parsed.warnings;
  generator.reset(); // the model is not needed for writing the outputs
  return run;
}

// The histograms, and the HepMC3 file put in place with them.
bool HxDriver::Session::WriteHistograms(const HxRunStatistics& statistics, HxRunSummary::Run& run) {
  try {
    HxAtomicFile yoda(directory.GetDescriptor(), HistogramFile, OutputPath(c, HistogramFile),
                      c.force);
    const std::string description =
        c.projectileName + " + " + c.targetName + ", plab = " + FormatMomentum(c.plab) + " GeV/c";
    HxYodaWriter::Write(yoda.Stream(), statistics.GetHistograms(),
                        static_cast<double>(statistics.GetEvents() - statistics.GetFailedEvents()),
                        description);
    yoda.Commit();
    run.histograms = HistogramFile;
    if (hepmc) {
      hepmc->Commit();
      run.hepmc =
          partition.IsDistributed() ? HxRunPartition::RankFileName(c.hepmcPath, "*") : c.hepmcPath;
    }
  } catch (const std::exception& e) {
    Refuse(e.what(), ModelFailure);
    return false;
  }
  return true;
}

void HxDriver::Session::DrawPlots(HxRunSummary::Run& run) const {
  if (interrupt.IsRaised()) {
    // The user asked to stop: the plots would only delay that.
    run.plotsComplete = false;
    run.warnings.push_back("plots not drawn: the run was interrupted");
    return;
  }
  const HxPlotRunner::Result plots = HxPlotRunner::Run(
      driver.plotScript.empty() ? HxPlotRunner::FindScript() : driver.plotScript,
      {OutputPath(c, HistogramFile), "--output-dir", c.outputDirectory}, &interrupt);
  run.plots = plots.plots;
  run.plotsComplete = plots.error.empty();
  if (!plots.error.empty()) {
    const std::string what =
        (plots.plots.empty() ? "no plots: " : "plots incomplete: ") + plots.error;
    driver.err << "hxqgs: warning: " << HxTextEscape::Printable(what) << "\n";
    run.warnings.push_back(what);
  }
}

// The summary, written last, and its table; the exit status of the run.
int HxDriver::Session::WriteSummary(const HxRunStatistics& statistics,
                                    HxRunSummary::Run& run) const {
  // Read last, so that a signal at any stage marks the summary.
  const int signo = HxInterruptFlag::Signal();
  run.complete = signo == 0;
  if (signo != 0) {
    run.interruptedBy = HxInterruptFlag::SignalName(signo);
  }
  const nlohmann::json summary = HxRunSummary::ToJson(c, statistics, run);
  try {
    HxAtomicFile file(directory.GetDescriptor(), SummaryFile, OutputPath(c, SummaryFile), c.force);
    // Replacement characters only as a last resort: the strings are escaped losslessly already.
    file.Stream() << summary.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    file.Commit();
  } catch (const std::exception& e) {
    return Refuse(e.what(), ModelFailure);
  }
  if (!c.quiet) {
    HxRunSummary::PrintTable(driver.out, summary);
  }
  return signo != 0 ? HxExitCode::InterruptedBase + signo : Success;
}
