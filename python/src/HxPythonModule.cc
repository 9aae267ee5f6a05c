// The hxqgs Python module's compiled core: the driver's option parser, collision generator and
// run summary behind a small class that the package's Generator wraps.
#include "HxEventArrays.hh"

#include "generation/CollisionGenerator.hh"
#include "options/OptionParser.hh"
#include "analysis/RunStatistics.hh"
#include "output/RunSummary.hh"

#include "HxHadronicException.hh"

#include <CLHEP/Units/SystemOfUnits.h>

#include <pybind11/stl.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef HXQGS_VERSION
#define HXQGS_VERSION "0.0.0"
#endif

namespace py = pybind11;

namespace {

// The library draws every number from CLHEP's one static engine and counts participants in a
// process-wide counter, so only one generator may run the model at a time, whichever thread
// calls it.
std::mutex& ModelMutex() {
  static std::mutex m;
  return m;
}

// A failed collision or a generator that could not be set up; becomes hxqgs.HadronicError.
class HadronicFailure : public std::runtime_error {
public:
  HadronicFailure(const std::string& message, std::optional<std::uint64_t> index)
      : std::runtime_error(message), index(index) {}
  std::optional<std::uint64_t> index;
};

// The driver's parser on "hxqgs" followed by args; its error line, without the program's
// prefix, becomes a ValueError.
hxqgs::OptionParser::Result Parse(const std::vector<std::string>& args) {
  std::vector<const char*> argv = {"hxqgs"};
  for (const std::string& a : args) {
    argv.push_back(a.c_str());
  }
  std::ostringstream out;
  std::ostringstream err;
  hxqgs::OptionParser::Result r =
      hxqgs::OptionParser::Parse(static_cast<int>(argv.size()), argv.data(), out, err, false);
  if (!r.run) {
    std::string line = err.str();
    line = line.substr(0, line.find('\n'));
    const std::string prefix = "hxqgs: error: ";
    if (line.compare(0, prefix.size(), prefix) == 0) {
      line.erase(0, prefix.size());
    }
    if (line.empty()) {
      // --help or --version: the parser printed instead of configuring.
      line = "the options ask for the program's help or version, not for a run";
    }
    throw py::value_error(line);
  }
  return r;
}

class Core {
public:
  explicit Core(std::vector<std::string> args) : arguments(std::move(args)) {
    hxqgs::OptionParser::Result r = Parse(arguments);
    configuration = r.configuration;
    warnings = r.warnings;
    py::gil_scoped_release release;
    const std::lock_guard<std::mutex> lock(ModelMutex());
    // The generator's engine is the static one only while it generates, so that several
    // generators can live side by side.
    try {
      generator = std::make_unique<hxqgs::CollisionGenerator>(configuration);
    } catch (const std::exception& e) {
      throw HadronicFailure(e.what(), std::nullopt);
    }
  }

  // Keeps the GIL (it may run at interpreter shutdown); a thread inside Generate gives up the
  // lock before it takes the GIL back, so waiting here cannot deadlock.
  ~Core() {
    const std::lock_guard<std::mutex> lock(ModelMutex());
    generator.reset();
  }

  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;

  // Called with the GIL held; gives it up while the model runs.
  hxqgs::CollisionEvent Generate(std::uint64_t index) {
    py::gil_scoped_release release;
    const std::lock_guard<std::mutex> lock(ModelMutex());
    return generator->Generate(index);
  }

  py::dict Event(std::uint64_t index) {
    hxqgs::CollisionEvent ev = Generate(index);
    if (ev.failed) {
      throw HadronicFailure(ev.failure, index);
    }
    return HxEventArrays::ToPython(ev, configuration);
  }

  // The driver's summary of n events from first, as JSON text; no file is written.
  std::string Run(std::uint64_t n, std::uint64_t first) {
    std::vector<std::string> args = arguments;
    args.push_back("--events=" + std::to_string(n));
    args.push_back("--first-event=" + std::to_string(first));
    const hxqgs::OptionParser::Result r = Parse(args);
    hxqgs::RunStatistics statistics(r.configuration);
    const auto start = std::chrono::steady_clock::now();
    for (std::uint64_t i = 0; i < n; ++i) {
      statistics.Add(Generate(first + i));
      // Ctrl-C in a notebook or a terminal ends the run with KeyboardInterrupt.
      if (PyErr_CheckSignals() != 0) {
        throw py::error_already_set();
      }
    }
    hxqgs::RunSummary::Run run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.inelasticCrossSection = generator->HasProductionCrossSection()
                                    ? generator->GetInelasticCrossSection()
                                    : std::nan("");
    run.warnings = warnings;
    // No plots are drawn here: the summary says none were asked for.
    hxqgs::RunConfiguration c = r.configuration;
    c.plots = false;
    return hxqgs::RunSummary::ToJson(c, statistics, run).dump();
  }

  // The run's description (projectile, target, energy, seed and the rest) with no events.
  std::string Describe() const {
    hxqgs::RunSummary::Run run;
    run.inelasticCrossSection = generator->HasProductionCrossSection()
                                    ? generator->GetInelasticCrossSection()
                                    : std::nan("");
    run.warnings = warnings;
    return hxqgs::RunSummary::ToJson(configuration, hxqgs::RunStatistics(configuration), run)
        .dump();
  }

  const std::vector<std::string>& GetWarnings() const { return warnings; }
  const std::string& GetCommandLine() const { return configuration.commandLine; }

private:
  std::vector<std::string> arguments;
  hxqgs::RunConfiguration configuration;
  std::vector<std::string> warnings;
  std::unique_ptr<hxqgs::CollisionGenerator> generator;
};

} // namespace

PYBIND11_MODULE(_hxqgs, m) {
  m.doc() = "Compiled core of the hxqgs package; use hxqgs.Generator.";
  HxEventArrays::RegisterDtypes();
  m.attr("__version__") = HXQGS_VERSION;
  py::tuple kinds(hxqgs::RunStatistics::NumberOfStringKinds);
  for (int k = 0; k < hxqgs::RunStatistics::NumberOfStringKinds; ++k) {
    kinds[k] = hxqgs::RunStatistics::StringKindName(k);
  }
  m.attr("STRING_KINDS") = kinds;

  static py::exception<HadronicFailure> hadronicError(m, "HadronicError", PyExc_RuntimeError);
  hadronicError.attr("__doc__") =
      "The QGS model gave up on a collision (an impossible sampling range or a NaN energy), or "
      "a generator could not be set up.\n\nThe message is the model's; `index` is the event "
      "index of the failed collision (None when no event was being generated). The driver "
      "counts such events as failed and goes on; Generator.run does the same.";
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) {
        std::rethrow_exception(p);
      }
    } catch (const HadronicFailure& e) {
      py::object error = py::handle(hadronicError.ptr())(e.what());
      error.attr("index") = e.index ? py::cast(*e.index) : py::none();
      PyErr_SetObject(hadronicError.ptr(), error.ptr());
    } catch (const HxHadronicException& e) {
      PyErr_SetString(hadronicError.ptr(), e.GetMessage().c_str());
    }
  });

  py::class_<Core>(m, "Core", "One configured collision generator of the driver.")
      .def(py::init<std::vector<std::string>>(), py::arg("args"),
           "Configures from the driver's long options (without the program name).")
      .def("event", &Core::Event, py::arg("index"),
           "The fields of collision `index` as a dict; raises HadronicError when it failed.")
      .def("run", &Core::Run, py::arg("n"), py::arg("first"),
           "The driver's summary of events first .. first + n - 1, as JSON text.")
      .def("describe", &Core::Describe, "The summary of no events, as JSON text.")
      .def_property_readonly("warnings", &Core::GetWarnings, "The parser's warnings.")
      .def_property_readonly("command_line", &Core::GetCommandLine,
                             "The equivalent hxqgs command line.");
}
