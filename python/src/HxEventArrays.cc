// Conversion of the driver's collision record into numpy arrays: the one place that knows both.
#include "HxEventArrays.hh"

#include "options/RunConfiguration.hh"
#include "analysis/RunStatistics.hh"

#include <CLHEP/Units/SystemOfUnits.h>

#include <cmath>
#include <limits>

namespace py = pybind11;

namespace {

// The driver's HepMC3 writer boosts each vector along +z and then divides by GeV; the same
// operations in the same order give the same doubles.
void LabInGeV(CLHEP::HepLorentzVector p, double beta, double* out) {
  p.boostZ(beta);
  out[0] = p.px() / CLHEP::GeV;
  out[1] = p.py() / CLHEP::GeV;
  out[2] = p.pz() / CLHEP::GeV;
  out[3] = p.e() / CLHEP::GeV;
}

// Taken in the model's centre-of-mass frame and shifted by the frame's rapidity: in the lab the
// light-cone component E - pz of a forward string at TeV energies is a small difference of two
// large numbers.
double LabRapidity(const CLHEP::HepLorentzVector& p, double rapidityNN) {
  const double plus = p.e() + p.pz();
  const double minus = p.e() - p.pz();
  if (!(plus > 0.0 && minus > 0.0)) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  return 0.5 * std::log(plus / minus) + rapidityNN;
}

std::int8_t Kind(const hxqgs::CollisionEvent::String& s) {
  if (s.IsSoft()) {
    return hxqgs::RunStatistics::Soft;
  }
  return s.direction > 0 ? hxqgs::RunStatistics::DiffractiveProjectile
                         : hxqgs::RunStatistics::DiffractiveTarget;
}

HxEventArrays::String StringRow(const hxqgs::CollisionEvent::String& in, double beta,
                                double rapidityNN) {
  HxEventArrays::String row{};
  double p[4];
  LabInGeV(in.momentum, beta, p);
  row.kind = Kind(in);
  row.first_pdg = in.first.pdg;
  row.second_pdg = in.second.pdg;
  row.px = p[0];
  row.py = p[1];
  row.pz = p[2];
  row.e = p[3];
  row.mass = in.mass / CLHEP::GeV;
  row.rapidity = LabRapidity(in.momentum, rapidityNN);
  // Element by element: a pointer into the packed row could be misaligned.
  LabInGeV(in.first.momentum, beta, p);
  for (int k = 0; k < 4; ++k) {
    row.first_p[k] = p[k];
  }
  LabInGeV(in.second.momentum, beta, p);
  for (int k = 0; k < 4; ++k) {
    row.second_p[k] = p[k];
  }
  return row;
}

HxEventArrays::Nucleon NucleonRow(const hxqgs::CollisionEvent::Nucleon& in, double beta) {
  HxEventArrays::Nucleon row{};
  double p[4];
  LabInGeV(in.momentum, beta, p);
  row.pdg = in.pdg;
  row.x_fm = in.position.x() / CLHEP::fermi;
  row.y_fm = in.position.y() / CLHEP::fermi;
  row.z_fm = in.position.z() / CLHEP::fermi;
  row.px = p[0];
  row.py = p[1];
  row.pz = p[2];
  row.e = p[3];
  row.binding_energy = in.bindingEnergy / CLHEP::GeV;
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
  const double beta = ev.boostToLab;
  py::array_t<String> strings(static_cast<py::ssize_t>(ev.strings.size()));
  String* s = strings.mutable_data();
  for (const hxqgs::CollisionEvent::String& in : ev.strings) {
    *s++ = StringRow(in, beta, c.rapidityNN);
  }
  py::array_t<Nucleon> wounded(static_cast<py::ssize_t>(ev.wounded.size()));
  Nucleon* n = wounded.mutable_data();
  for (const hxqgs::CollisionEvent::Nucleon& in : ev.wounded) {
    *n++ = NucleonRow(in, beta);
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
