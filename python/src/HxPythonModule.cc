// The hxqgs Python module's compiled core: the driver's typed options, collision generator and
// run summary behind the class Core that the package's Generator wraps.
#include "HxEventArrays.hh"
#include "HxGeneratorCore.hh"
#include "HxPythonArguments.hh"

#include "analysis/RunStatistics.hh"

#include "HxHadronicException.hh"

#include <pybind11/stl.h>

#include <memory>

#ifndef HXQGS_VERSION
// Used when the build defines no version; Python sees it as __version__.
#define HXQGS_VERSION "0.0.0"
#endif

namespace py = pybind11;

namespace {

// The exception object is static because the translator below is a plain function pointer: its
// lambda can capture nothing, and it runs long after this function has returned.
void DefineHadronicError(py::module_& m) {
  static py::exception<HxGeneratorCore::Failure> hadronicError(m, "HadronicError",
                                                               PyExc_RuntimeError);
  hadronicError.attr("__doc__") =
      "The QGS model gave up on a collision (an impossible sampling range or a NaN energy), or "
      "a generator could not be set up.\n\nThe message is the model's; `index` is the event "
      "index of the failed collision (None when no event was being generated). The driver "
      "counts such events as failed and goes on; Generator.run does the same.";
  // A default on the class, so that an error raised with a message alone, as for
  // HxHadronicException below, still has an index to read.
  hadronicError.attr("index") = py::none();
  // Rethrowing recovers the C++ type. An exception that neither handler takes leaves the
  // translator, and pybind11 then tries the next one.
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) {
        std::rethrow_exception(p);
      }
    } catch (const HxGeneratorCore::Failure& e) {
      // Called through a plain handle, the class gives an instance that can carry the index;
      // py::exception's own call operator would only set the error with a message.
      py::object error = py::handle(hadronicError.ptr())(e.what());
      error.attr("index") = e.index ? py::cast(*e.index) : py::none();
      PyErr_SetObject(hadronicError.ptr(), error.ptr());
    } catch (const HxHadronicException& e) {
      PyErr_SetString(hadronicError.ptr(), e.GetMessage().c_str());
    }
  });
}

// Takes bare handles so that pybind11 converts nothing and HxPythonArguments words the type
// errors. The braced values fill Level by position and are all handles, so a wrong order would
// still compile.
std::unique_ptr<HxGeneratorCore> MakeCore(py::handle projectile, py::handle target, py::handle plab,
                                          py::handle sqrtSnn, py::handle seed, py::handle noBalance,
                                          py::handle frame, py::handle stringsOnly,
                                          py::handle stable, py::handle decayAll) {
  return std::make_unique<HxGeneratorCore>(HxPythonArguments::Collision(
      projectile, target, plab, sqrtSnn, seed, noBalance, {frame, stringsOnly, stable, decayAll}));
}

void DefineCore(py::module_& m) {
  using HxPythonArguments::Whole;
  py::class_<HxGeneratorCore>(m, "Core", "One configured collision generator of the driver.")
      .def(py::init(&MakeCore), py::arg("projectile"), py::arg("target"), py::arg("plab"),
           py::arg("sqrt_snn"), py::arg("seed"), py::arg("no_balance"), py::arg("frame"),
           py::arg("strings_only"), py::arg("stable"), py::arg("decay_all"),
           "Checks the collision as the driver's options are; errors name the parameter.")
      .def(
          "event",
          [](HxGeneratorCore& core, py::handle index) { return core.Event(Whole("index", index)); },
          py::arg("index"),
          "The fields of collision `index` as a dict; raises HadronicError when it failed.")
      .def(
          "run",
          [](HxGeneratorCore& core, py::handle n, py::handle first) {
            // Only converts the two numbers; Run checks them together as a range through
            // OptionParser::CheckEvents.
            return core.Run(Whole("n", n), Whole("first", first));
          },
          py::arg("n"), py::arg("first"),
          "The driver's summary of events first .. first + n - 1, as a dict.")
      .def_static("event_range", &HxPythonArguments::EventRange, py::arg("n"), py::arg("first"),
                  "(n, first) checked as events() takes them.")
      .def_property_readonly("description", &HxGeneratorCore::Description,
                             "projectile, target, energy, seed and the inelastic cross section.")
      .def_property_readonly("warnings", &HxGeneratorCore::GetWarnings,
                             "The warnings of the driver's checks.")
      .def_property_readonly("command_line", &HxGeneratorCore::GetCommandLine,
                             "The equivalent hxqgs command line.");
}

} // namespace

// The name must match that of the built extension file, or Python cannot import it. The body runs
// at import, so the dtypes are registered before any Core can build an array.
PYBIND11_MODULE(_hxqgs, m) {
  m.doc() = "Compiled core of the hxqgs package; use hxqgs.Generator.";
  HxEventArrays::RegisterDtypes();
  m.attr("__version__") = HXQGS_VERSION;
  // Entry k names kind k, so the kind field of a row in the strings array can index this tuple.
  py::tuple kinds(hxqgs::RunStatistics::NumberOfStringKinds);
  for (int k = 0; k < hxqgs::RunStatistics::NumberOfStringKinds; ++k) {
    kinds[k] = hxqgs::RunStatistics::StringKindName(k);
  }
  m.attr("STRING_KINDS") = kinds;
  // In the order of hxqgs::CollisionEvent::Fate.
  m.attr("STRING_FATES") =
      py::make_tuple("not_fragmented", "fragmented", "one_hadron", "unsaved", "photon");
  DefineHadronicError(m);
  DefineCore(m);
}
