// Conversion of the driver's collision record into numpy arrays: the one place that knows both.
#include "HxEventArrays.hh"

#include "generation/EventKinematics.hh"
#include "options/RunConfiguration.hh"

#include <CLHEP/Units/SystemOfUnits.h>

#include <array>
#include <limits>

namespace py = pybind11;

namespace {

using hxqgs::EventKinematics;

// The rows hold the momenta in the laboratory, as the driver's HepMC3 file does.
constexpr EventKinematics::Frame RowFrame = EventKinematics::Frame::TargetAtRest;

HxEventArrays::String StringRow(const hxqgs::CollisionEvent::String& in, const EventKinematics& k) {
  HxEventArrays::String row{};
  std::array<double, 4> p = EventKinematics::InGeV(k.InFrame(in.momentum));
  row.kind = static_cast<std::int8_t>(EventKinematics::KindOf(in));
  row.first_pdg = in.first.pdg;
  row.second_pdg = in.second.pdg;
  row.px = p[0];
  row.py = p[1];
  row.pz = p[2];
  row.e = p[3];
  row.mass = EventKinematics::InGeV(in.mass);
  row.rapidity = k.Rapidity(in.momentum).value_or(std::numeric_limits<double>::quiet_NaN());
  // Element by element: a pointer into the packed row could be misaligned.
  p = EventKinematics::InGeV(k.InFrame(in.first.momentum));
  for (int i = 0; i < 4; ++i) {
    row.first_p[i] = p[i];
  }
  p = EventKinematics::InGeV(k.InFrame(in.second.momentum));
  for (int i = 0; i < 4; ++i) {
    row.second_p[i] = p[i];
  }
  return row;
}

HxEventArrays::Nucleon NucleonRow(const hxqgs::CollisionEvent::Nucleon& in,
                                  const EventKinematics& k) {
  HxEventArrays::Nucleon row{};
  const std::array<double, 4> p = EventKinematics::InGeV(k.InFrame(in.momentum));
  row.pdg = in.pdg;
  row.x_fm = in.position.x() / CLHEP::fermi;
  row.y_fm = in.position.y() / CLHEP::fermi;
  row.z_fm = in.position.z() / CLHEP::fermi;
  row.px = p[0];
  row.py = p[1];
  row.pz = p[2];
  row.e = p[3];
  row.binding_energy = EventKinematics::InGeV(in.bindingEnergy);
  return row;
}

} // namespace

void HxEventArrays::RegisterDtypes() {
  PYBIND11_NUMPY_DTYPE(String, kind, first_pdg, second_pdg, px, py, pz, e, mass, rapidity, first_p,
                       second_p);
  PYBIND11_NUMPY_DTYPE(Nucleon, pdg, x_fm, y_fm, z_fm, px, py, pz, e, binding_energy);
}

py::dict HxEventArrays::ToPython(const hxqgs::CollisionEvent& ev,
                                 const hxqgs::RunConfiguration& c) {
  const EventKinematics k(c, RowFrame);
  py::array_t<String> strings(static_cast<py::ssize_t>(ev.strings.size()));
  String* s = strings.mutable_data();
  for (const hxqgs::CollisionEvent::String& in : ev.strings) {
    *s++ = StringRow(in, k);
  }
  py::array_t<Nucleon> wounded(static_cast<py::ssize_t>(ev.wounded.size()));
  Nucleon* n = wounded.mutable_data();
  for (const hxqgs::CollisionEvent::Nucleon& in : ev.wounded) {
    *n++ = NucleonRow(in, k);
  }

  py::dict d;
  d["index"] = ev.index;
  d["impact_x_fm"] = ev.impactX / CLHEP::fermi;
  d["impact_y_fm"] = ev.impactY / CLHEP::fermi;
  d["impact_parameter_fm"] = ev.GetImpactParameter() / CLHEP::fermi;
  d["wounded_nucleons"] = ev.wounded.size();
  d["soft_interactions"] = ev.softInteractions;
  d["diffractive_interactions"] = ev.diffractiveInteractions;
  d["cut_pomerons"] = ev.cutPomerons;
  d["target_excited"] = ev.targetExcited;
  d["broken_pairs"] = ev.brokenPairs;
  d["strings"] = std::move(strings);
  d["wounded"] = std::move(wounded);
  return d;
}
