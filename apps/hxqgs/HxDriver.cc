// The driver's run: parse, generate, summarise, write.
#include "HxDriver.hh"

#include "HxAtomicFile.hh"
#include "HxCollisionGenerator.hh"
#include "HxEventLoop.hh"
#include "HxHepMCWriter.hh"
#include "HxInterruptFlag.hh"
#include "HxOptionParser.hh"
#include "HxPlotRunner.hh"
#include "HxProgressMeter.hh"
#include "HxRunPartition.hh"
#include "HxRunStatistics.hh"
#include "HxRunSummary.hh"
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
      err << "hxqgs: warning: " << w << "\n";
    }
  }

  std::error_code ec;
  fs::create_directories(c.outputDirectory, ec);
  if (!partition.Agree(!ec)) {
    if (ec) {
      err << "hxqgs: error: --output: cannot create " << c.outputDirectory << ": " << ec.message()
          << "\n";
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
    err << "hxqgs: error: " << e.what() << "\n";
    partition.Agree(false);
    return ModelFailure;
  }
  if (!partition.Agree(true)) {
    return ModelFailure;
  }

  HxRunStatistics statistics(c);
  std::uint64_t first = c.firstEvent;
  std::uint64_t count = c.events;
  partition.Block(c.firstEvent, c.events, first, count);
  HxProgressMeter progress(err, errIsTerminal, !c.quiet && partition.IsRoot(), count);
  const HxProgressMeter::Clock clock = HxProgressMeter::SteadyClock();
  // Held to the end, so that a Ctrl-C while the outputs are written does not cut them short
  // (a second one still ends the process).
  const HxInterruptFlag interrupt;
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
      err << "hxqgs: error: " << loop.failure << "; no outputs written\n";
    }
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
    err << "hxqgs: interrupted after " << statistics.GetEvents()
        << " events; writing the summary of those\n";
  }
  if (statistics.GetFailedEvents() > 0) {
    err << "hxqgs: warning: " << statistics.GetFailedEvents()
        << " events failed in the model (first: " << statistics.GetFirstFailure() << ")\n";
  }

  HxRunSummary::Run run;
  run.complete = !interrupted;
  run.seconds = seconds;
  run.inelasticCrossSection =
      generator->HasProductionCrossSection() ? generator->GetInelasticCrossSection() : std::nan("");
  run.warnings = parsed.warnings;
  generator.reset(); // puts the previous static engine back

  try {
    HxAtomicFile yoda(histogramPath);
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
    err << "hxqgs: error: " << e.what() << "\n";
    return ModelFailure;
  }

  if (c.plots) {
    const HxPlotRunner::Result plots =
        HxPlotRunner::Run(HxPlotRunner::FindScript(), histogramPath, c.outputDirectory);
    run.plots = plots.plots;
    if (!plots.error.empty()) {
      err << "hxqgs: warning: no plots: " << plots.error << "\n";
      run.warnings.push_back("no plots: " + plots.error);
    }
  }

  const nlohmann::json summary = HxRunSummary::ToJson(c, statistics, run);
  try {
    HxAtomicFile file(summaryPath);
    file.Stream() << summary.dump(2) << '\n';
    file.Commit();
  } catch (const std::exception& e) {
    err << "hxqgs: error: " << e.what() << "\n";
    return ModelFailure;
  }
  if (!c.quiet) {
    HxRunSummary::PrintTable(out, summary);
  }
  return interrupted ? Interrupted : Success;
}
