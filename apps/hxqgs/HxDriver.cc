// The driver's run: parse, generate, summarise, write.
#include "HxDriver.hh"

#include "HxAtomicFile.hh"
#include "HxCollisionGenerator.hh"
#include "HxHepMCWriter.hh"
#include "HxInterruptFlag.hh"
#include "HxOptionParser.hh"
#include "HxOutputDirectory.hh"
#include "HxPlotRunner.hh"
#include "HxProgressMeter.hh"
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

} // namespace

HxDriver::HxDriver(std::ostream& o, std::ostream& e, bool terminal)
    : out(o), err(e), errIsTerminal(terminal) {}

int HxDriver::Run(int argc, const char* const* argv) {
  HxOptionParser::Result parsed = HxOptionParser::Parse(argc, argv, out, err);
  if (!parsed.run) {
    return parsed.exitCode;
  }
  const HxRunConfiguration& c = parsed.configuration;
  for (const std::string& w : parsed.warnings) {
    err << "hxqgs: warning: " << HxTextEscape::Printable(w) << "\n";
  }
  auto refuse = [&](const std::string& message, int code) {
    err << "hxqgs: error: " << HxTextEscape::Printable(message) << "\n";
    return code;
  };

  // From here a signal ends the run cleanly, and a second one still removes the temporaries.
  const HxInterruptFlag interrupt;
  HxOutputDirectory directory(c.outputDirectory);
  if (directory.Acquire() != HxOutputDirectory::Status::Held) {
    return refuse(directory.GetMessage(), BadInput);
  }
  // Again under the lock: another run may have written there since the options were checked.
  const std::string clash = HxOptionParser::CheckOutputs(c);
  if (!clash.empty()) {
    directory.Abandon();
    return refuse(clash, BadInput);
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
      hepmc = std::make_unique<HxHepMCWriter>(c.hepmcPath, c, sigma);
    }
  } catch (const std::exception& e) {
    directory.Abandon();
    return refuse(e.what(), ModelFailure);
  }

  HxRunStatistics statistics(c);
  HxProgressMeter progress(err, errIsTerminal, !c.quiet, c.events);
  const HxProgressMeter::Clock clock = HxProgressMeter::SteadyClock();
  bool interrupted = false;
  const double start = clock();
  for (std::uint64_t i = 0; i < c.events; ++i) {
    if (interrupt.IsRaised()) {
      interrupted = true;
      break;
    }
    const HxCollisionEvent event = generator->Generate(c.firstEvent + i);
    statistics.Add(event);
    if (hepmc) {
      hepmc->Write(event);
    }
    progress.Update(i + 1);
    if (eventObserver) {
      eventObserver(i + 1);
    }
  }
  const double seconds = clock() - start;
  progress.Finish(statistics.GetEvents());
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
      run.hepmc = c.hepmcPath;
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
