// Python objects of the run summary and of the generator's description.
#include "HxPythonSummary.hh"

#include "generation/EventKinematics.hh"
#include "options/RunConfiguration.hh"

#include <CLHEP/Units/SystemOfUnits.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace py = pybind11;

// Calls itself for the items of arrays and objects, so the result is a tree of new Python objects
// that keeps no link to the JSON value. The caller must hold the GIL.
py::object HxPythonSummary::FromJson(const nlohmann::json& value) {
  using Type = nlohmann::json::value_t;
  switch (value.type()) {
  case Type::null:
    return py::none();
  case Type::boolean:
    return py::bool_(value.get<bool>());
  case Type::number_integer:
    return py::int_(value.get<std::int64_t>());
  // Kept apart from signed integers because values above 2^63 - 1 do not fit there: 2^64 - 1 would
  // come out as -1.
  case Type::number_unsigned:
    return py::int_(value.get<std::uint64_t>());
  case Type::number_float:
    return py::float_(value.get<double>());
  case Type::string:
    return py::str(value.get_ref<const std::string&>());
  case Type::array: {
    py::list list;
    for (const nlohmann::json& item : value) {
      list.append(FromJson(item));
    }
    // The move hands the list's reference over to the returned object instead of counting a second
    // one.
    return std::move(list);
  }
  case Type::object: {
    py::dict dict;
    for (const auto& [key, item] : value.items()) {
      dict[py::str(key)] = FromJson(item);
    }
    return std::move(dict);
  }
  // What remains are nlohmann's binary and discarded kinds.
  default:
    throw std::logic_error("the run summary holds a JSON value of no Python kind");
  }
}

// Dividing by a CLHEP unit turns a value in internal units into a number in the unit its key
// names; rapidities have no unit.
py::dict HxPythonSummary::Description(const hxqgs::RunConfiguration& c,
                                      double inelasticCrossSection) {
  py::dict projectile;
  projectile["name"] = c.projectileName;
  projectile["pdg"] = c.projectilePdg;
  projectile["mass_GeV"] = c.projectileMass / CLHEP::GeV;
  py::dict target;
  target["name"] = c.targetName;
  target["A"] = c.targetA;
  target["Z"] = c.targetZ;
  target["pdg"] = c.TargetPdg();
  py::dict energy;
  energy["given_as"] = c.energyOption;
  energy["plab_GeV"] = c.plab / CLHEP::GeV;
  energy["elab_GeV"] = c.elab / CLHEP::GeV;
  energy["sqrt_snn_GeV"] = c.sqrtSNN / CLHEP::GeV;
  energy["nucleon_mass_GeV"] = c.nucleonMass / CLHEP::GeV;
  energy["rapidity_nn"] = c.rapidityNN;
  const hxqgs::EventKinematics k(c);
  // Indexed by the number of the Frame enumerator, so the names must stay in the order of that
  // enum.
  const char* frames[] = {"target", "nn", "beams"};
  py::dict frame;
  frame["name"] = frames[static_cast<int>(c.frame)];
  frame["description"] = k.GetFrameDescription();
  // Both branches are cast to py::object because a tuple and None have no common type for the
  // conditional.
  frame["beam_momenta_GeV"] = c.frame == hxqgs::RunConfiguration::Frame::Beams
                                  ? py::object(py::make_tuple(c.projectileBeamMomentum / CLHEP::GeV,
                                                              c.targetBeamMomentum / CLHEP::GeV))
                                  : py::object(py::none());
  // Comes from the kinematics of the chosen frame, unlike the energy entry of the same name, which
  // is taken from the configuration.
  frame["rapidity_nn"] = k.GetRapidityShift();
  py::dict d;
  d["frame"] = frame;
  d["projectile"] = projectile;
  d["target"] = target;
  d["energy"] = energy;
  d["seed"] = c.seed;
  // HxGeneratorCore passes NaN when the generator has no production cross section; Python gets
  // None for it.
  d["inelastic_cross_section_mb"] =
      std::isfinite(inelasticCrossSection)
          ? py::object(py::float_(inelasticCrossSection / CLHEP::millibarn))
          : py::object(py::none());
  return d;
}
