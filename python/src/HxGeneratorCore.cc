// The driver's collision generator and run summary for Python, one model run at a time.
#include "HxGeneratorCore.hh"

#include "HxEventArrays.hh"
#include "HxPythonArguments.hh"
#include "HxPythonSummary.hh"

#include "analysis/RunStatistics.hh"
#include "output/RunSummary.hh"

#include <pybind11/numpy.h>

#include <chrono>
#include <cmath>
#include <mutex>
#include <vector>

namespace py = pybind11;

namespace {

// The library draws every number from CLHEP's one static engine and counts participants in a
// process-wide counter, so only one generator may run the model at a time, whichever thread
// calls it.
std::mutex& ModelMutex() {
  static std::mutex m;
  return m;
}

// A fresh array as a read-only view of itself: its base refuses writes, so numpy lets no one
// set the view's WRITEABLE flag again. (The flag is cleared as numpy's PyArray_CLEARFLAGS does.)
py::array ReadOnly(const py::array& base) {
  py::detail::array_proxy(base.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
  const std::vector<py::ssize_t> shape(base.shape(), base.shape() + base.ndim());
  const std::vector<py::ssize_t> strides(base.strides(), base.strides() + base.ndim());
  return py::array(base.dtype(), shape, strides, base.data(), base);
}

} // namespace

HxGeneratorCore::HxGeneratorCore(const hxqgs::OptionParser::Collision& collision) {
  hxqgs::OptionParser::Result r;
  const hxqgs::Check check = hxqgs::OptionParser::Configure(collision, r);
  if (!check.ok) {
    throw py::value_error(HxPythonArguments::ParameterMessage(check.message));
  }
  configuration = r.configuration;
  warnings = r.warnings;
  py::gil_scoped_release release;
  const std::lock_guard<std::mutex> lock(ModelMutex());
  // The generator's engine is the static one only while it generates, so that several
  // generators can live side by side.
  try {
    generator = std::make_unique<hxqgs::CollisionGenerator>(configuration);
  } catch (const std::exception& e) {
    throw Failure(e.what(), std::nullopt);
  }
}

// Keeps the GIL (it may run at interpreter shutdown); a thread inside Generate gives up the
// lock before it takes the GIL back, so waiting here cannot deadlock.
HxGeneratorCore::~HxGeneratorCore() {
  const std::lock_guard<std::mutex> lock(ModelMutex());
  generator.reset();
}

hxqgs::CollisionEvent HxGeneratorCore::Generate(std::uint64_t index) {
  py::gil_scoped_release release;
  const std::lock_guard<std::mutex> lock(ModelMutex());
  return generator->Generate(index);
}

double HxGeneratorCore::InelasticCrossSection() const {
  return generator->HasProductionCrossSection() ? generator->GetInelasticCrossSection()
                                                : std::nan("");
}

py::dict HxGeneratorCore::Event(std::uint64_t index) {
  const hxqgs::CollisionEvent ev = Generate(index);
  if (ev.failed) {
    throw Failure(ev.failure, index);
  }
  py::dict fields = HxEventArrays::ToPython(ev, configuration);
  for (const char* array : {"strings", "wounded", "particles"}) {
    fields[array] = ReadOnly(fields[array].cast<py::array>());
  }
  return fields;
}

py::dict HxGeneratorCore::Run(std::uint64_t n, std::uint64_t first) {
  hxqgs::RunConfiguration c = configuration;
  const hxqgs::Check check = hxqgs::OptionParser::CheckEvents(n, first, c);
  if (!check.ok) {
    throw py::value_error(HxPythonArguments::ParameterMessage(check.message));
  }
  // No plots are drawn here: the summary says none were asked for.
  c.plots = false;
  hxqgs::RunStatistics statistics(c);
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
  run.inelasticCrossSection = InelasticCrossSection();
  run.warnings = warnings;
  return HxPythonSummary::FromJson(hxqgs::RunSummary::ToJson(c, statistics, run)).cast<py::dict>();
}

py::dict HxGeneratorCore::Description() const {
  return HxPythonSummary::Description(configuration, InelasticCrossSection());
}
