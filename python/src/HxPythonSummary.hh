// The driver's run summary and a generator's description as Python objects, built in C++: the
// summary with the keys and values of summary.json, the description with those of its
// projectile, target, energy and seed.
#ifndef HxPythonSummary_hh
#define HxPythonSummary_hh

#include <nlohmann/json.hpp>
#include <pybind11/pybind11.h>

namespace hxqgs {
class RunConfiguration;
}

namespace HxPythonSummary {

// null as None, numbers as int or float, arrays as lists and objects as dicts.
pybind11::object FromJson(const nlohmann::json& value);

// projectile, target, energy and seed of the run, its frame (name, description, the beams'
// momenta and the nucleon-nucleon frame's rapidity in it), and inelastic_cross_section_mb
// (hadron-nucleon, of the pomeron model; NaN for none, given as None).
pybind11::dict Description(const hxqgs::RunConfiguration& c, double inelasticCrossSection);

} // namespace HxPythonSummary

#endif
