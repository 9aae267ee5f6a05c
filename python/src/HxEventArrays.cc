// Conversion of the driver's collision record into numpy arrays: the one place that knows both.
#include "HxEventArrays.hh"

#include "generation/EventKinematics.hh"
#include "options/RunConfiguration.hh"

#include <CLHEP/Units/SystemOfUnits.h>

#include <array>
#include <limits>
#include <vector>

namespace py = pybind11;

namespace {

using hxqgs::EventKinematics;

// Both the string's and its end partons' momenta pass through InFrame and then InGeV, so each
// array holds px, py, pz, E in that order, in GeV and in the frame k selects. The mass needs only
// the unit conversion.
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
  // Rapidity gets the record's own momentum, not the converted p. Where it yields no value, NaN
  // keeps the column a plain double, so readers must allow for NaN.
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
  row.fate = static_cast<std::int8_t>(in.fate);
  return row;
}

HxEventArrays::Nucleon NucleonRow(const hxqgs::CollisionEvent::Nucleon& in,
                                  const EventKinematics& k) {
  HxEventArrays::Nucleon row{};
  const std::array<double, 4> p = EventKinematics::InGeV(k.InFrame(in.momentum));
  row.pdg = in.pdg;
  // Dividing by CLHEP::fermi turns internal lengths into fm. Unlike the momentum, the position
  // does not go through InFrame.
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

HxEventArrays::Particle ParticleRow(const hxqgs::CollisionEvent::Hadron& in,
                                    const EventKinematics& k) {
  HxEventArrays::Particle row{};
  const std::array<double, 4> p = EventKinematics::InGeV(k.InFrame(in.momentum));
  row.pdg = in.pdg;
  row.charge = static_cast<std::int8_t>(in.charge);
  row.px = p[0];
  row.py = p[1];
  row.pz = p[2];
  row.e = p[3];
  row.m = EventKinematics::InGeV(in.mass);
  // Decayed hadrons keep their rows, marked 2; selecting status 1 leaves the undecayed ones.
  row.status = static_cast<std::int8_t>(in.decayed ? 2 : 1);
  row.parent_string = in.string;
  row.parent = in.parent;
  return row;
}

// Row must be named by the caller, since it appears in no argument; In and Make are deduced. Items
// keep their order and none is dropped, so row i is item i, and an empty vector gives an array of
// length 0.
template <class Row, class In, class Make>
py::array_t<Row> Rows(const std::vector<In>& items, const EventKinematics& k, Make make) {
  py::array_t<Row> rows(static_cast<py::ssize_t>(items.size()));
  // The array is freshly allocated and contiguous, so a bare pointer can step through its rows.
  Row* r = rows.mutable_data();
  for (const In& in : items) {
    *r++ = make(in, k);
  }
  return rows;
}

} // namespace

// Must run before the first ToPython: pybind11 throws when an array_t of an unregistered struct is
// built. The member names become the numpy field names, and a member added to a row struct stays
// invisible in Python until it is listed here.
void HxEventArrays::RegisterDtypes() {
  PYBIND11_NUMPY_DTYPE(String, kind, first_pdg, second_pdg, px, py, pz, e, mass, rapidity, first_p,
                       second_p, fate);
  PYBIND11_NUMPY_DTYPE(Nucleon, pdg, x_fm, y_fm, z_fm, px, py, pz, e, binding_energy);
  PYBIND11_NUMPY_DTYPE(Particle, pdg, charge, px, py, pz, e, m, status, parent_string, parent);
}

py::dict HxEventArrays::ToPython(const hxqgs::CollisionEvent& ev,
                                 const hxqgs::RunConfiguration& c) {
  // The frame of all momenta and rapidities comes from c, not from the event.
  const EventKinematics k(c);
  py::array_t<String> strings = Rows<String>(ev.strings, k, StringRow);
  py::array_t<Nucleon> wounded = Rows<Nucleon>(ev.wounded, k, NucleonRow);
  py::array_t<Particle> particles = Rows<Particle>(ev.hadrons, k, ParticleRow);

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
  // The dict takes over references to the arrays without copying rows; the locals are not to be
  // used afterwards.
  d["strings"] = std::move(strings);
  d["wounded"] = std::move(wounded);
  d["particles"] = std::move(particles);
  return d;
}
