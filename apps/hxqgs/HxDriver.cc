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

} // namespace

HxDriver::HxDriver(std::ostream& o, std::ostream& e, bool terminal)
    : out(o), err(e), errIsTerminal(terminal) {}

int HxDriver::Run(int argc, const char* const* argv) {
  HxRunPartition partition; // the whole run, or this rank's block of an MPI job
  HxOptionParser::Result parsed = HxOptionParser::Parse(argc, argv, out, err);
  // Every rank has checked the outputs before any creates one.
  const bool everyRankParsed = partition.Agree(parsed.run && CheckRankFile(parsed, partition, err));
  if (!parsed.run) {
    return parsed.exitCode;
  }
  if (!everyRankParsed) {
    return BadInput;
  }
  const HxRunConfiguration& c = parsed.configuration;
  for (const std::string& w : parsed.warnings) {
    if (partition.IsRoot()) {
      err << "hxqgs: warning: " << HxTextEscape::Printable(w) << "\n";
    }
  }
  auto refuse = [&](const std::string& message, int code) {
    err << "hxqgs: error: " << HxTextEscape::Printable(message) << "\n";
    return code;
  };

  // From here a signal ends the run cleanly, and a second one still removes the temporaries.
  // Held to the end, so that a signal while the outputs are written does not cut them short.
  const HxInterruptFlag interrupt;
  // Only rank 0 writes into the output directory; the other ranks write their HepMC3 files.
  HxOutputDirectory directory(c.outputDirectory);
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
      refuse(refusal.message, BadInput);
    }
    return BadInput;
  }
  const std::string histogramPath = (fs::path(c.outputDirectory) / HistogramFile).string();
  const std::string summaryPath = (fs::path(c.outputDirectory) / SummaryFile).string();

  std::unique_ptr<HxCollisionGenerator> generator;
  std::unique_ptr<HxHepMCWriter> hepmc;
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
    return refuse(e.what(), ModelFailure);
  }
  if (!partition.Agree(true)) {
    directory.Abandon();
    return ModelFailure;
  }

  HxRunStatistics statistics(c);
  std::uint64_t first = c.firstEvent;
  std::uint64_t count = c.events;
  partition.Block(c.firstEvent, c.events, first, count);
  HxProgressMeter progress(err, errIsTerminal, !c.quiet && partition.IsRoot(), count);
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
                   progress, interrupt, eventObserver);
  } catch (const std::exception& e) {
    loop.failure = e.what();
  }
  progress.Finish(statistics.GetEvents());
  loop = partition.Gather(loop, [&](const HxCollisionEvent& event) { statistics.Add(event); });
  const bool interrupted = loop.interrupted;
  const double seconds = clock() - start;
  if (!loop.failure.empty()) {
    if (partition.IsRoot()) {
      err << "hxqgs: error: " << HxTextEscape::Printable(loop.failure) << "; no outputs written\n";
    }
    directory.Abandon();
    return ModelFailure;
  }
  if (!partition.IsRoot()) {
    // This rank's events are in rank 0's summary; its own output is its HepMC3 file.
    generator.reset();
    try {
      if (hepmc) {
        hepmc->Commit();
      }
    } catch (const std::exception& e) {
      err << "hxqgs: error: " << e.what() << "\n";
      return ModelFailure;
    }
    return interrupted ? Interrupted : Success;
  }
  if (interrupted) {
    err << "hxqgs: interrupted by " << HxInterruptFlag::SignalName(HxInterruptFlag::Signal())
        << " after " << statistics.GetEvents() << " events; writing the summary of those\n";
  }
  if (statistics.GetFailedEvents() > 0) {
    err << "hxqgs: warning: " << statistics.GetFailedEvents()
        << " events failed in the model (first: "
        << HxTextEscape::Printable(statistics.GetFirstFailure()) << ")\n";
  }

  HxRunSummary::Run run;
  run.seconds = seconds;
  run.inelasticCrossSection =
      generator->HasProductionCrossSection() ? generator->GetInelasticCrossSection() : std::nan("");
  run.warnings = parsed.warnings;
  generator.reset(); // puts the previous static engine back

  try {
    HxAtomicFile yoda(directory.GetDescriptor(), HistogramFile, histogramPath, c.force);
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
    return refuse(e.what(), ModelFailure);
  }

  if (c.plots) {
    if (interrupt.IsRaised()) {
      // The user asked to stop: the plots would only delay that.
      run.plotsComplete = false;
      run.warnings.push_back("plots not drawn: the run was interrupted");
    } else {
      const HxPlotRunner::Result plots =
          HxPlotRunner::Run(plotScript.empty() ? HxPlotRunner::FindScript() : plotScript,
                            {histogramPath, "--output-dir", c.outputDirectory}, &interrupt);
      run.plots = plots.plots;
      run.plotsComplete = plots.error.empty();
      if (!plots.error.empty()) {
        const std::string what =
            (plots.plots.empty() ? "no plots: " : "plots incomplete: ") + plots.error;
        err << "hxqgs: warning: " << HxTextEscape::Printable(what) << "\n";
        run.warnings.push_back(what);
      }
    }
  }

  // Read last, so that a signal at any stage marks the summary.
  const int signo = HxInterruptFlag::Signal();
  run.complete = signo == 0;
  if (signo != 0) {
    run.interruptedBy = HxInterruptFlag::SignalName(signo);
  }
  const nlohmann::json summary = HxRunSummary::ToJson(c, statistics, run);
  try {
    HxAtomicFile file(directory.GetDescriptor(), SummaryFile, summaryPath, c.force);
    // Replacement characters only as a last resort: the strings are escaped losslessly already.
    file.Stream() << summary.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    file.Commit();
  } catch (const std::exception& e) {
    return refuse(e.what(), ModelFailure);
  }
  if (!c.quiet) {
    HxRunSummary::PrintTable(out, summary);
  }
  return signo != 0 ? HxExitCode::InterruptedBase + signo : Success;
}
