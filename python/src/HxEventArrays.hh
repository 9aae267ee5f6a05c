// One collision of the driver as Python objects: the counts as numbers and the strings, wounded
// nucleons and particles as numpy structured arrays, in the frame of the driver's HepMC3 records
// (the run's, --frame), momenta and masses in GeV, lengths in fm.
#ifndef HxEventArrays_hh
#define HxEventArrays_hh

#include "generation/CollisionEvent.hh"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>

namespace hxqgs {
class RunConfiguration;
}

namespace HxEventArrays {

// Packed so that the numpy dtypes have no padding and print as a plain list of fields.
#pragma pack(push, 1)
struct String {
  std::int8_t kind; // hxqgs::RunStatistics::StringKind: 0 soft, 1 diffractive projectile, 2 target
  std::int32_t first_pdg;
  std::int32_t second_pdg;
  double px, py, pz, e; // GeV
  double mass;          // GeV, signed as the model gives it (negative when space-like)
  double rapidity;      // NaN when E - pz or E + pz is not positive
  double first_p[4];    // px, py, pz, E of the first end parton, GeV
  double second_p[4];
  std::int8_t fate; // hxqgs::CollisionEvent::Fate: how fragmentation ended for it
};
struct Nucleon {
  std::int32_t pdg;
  double x_fm, y_fm, z_fm;
  double px, py, pz, e;  // GeV, as the model used it (binding-corrected for hadron projectiles)
  double binding_energy; // GeV
};
// A hadron level's particle: the driver's hadrons in their order (a string's own first, string
// by string, then decay products after their parents), final (status 1) or decayed (2).
struct Particle {
  std::int32_t pdg;
  std::int8_t charge;      // units of e
  double px, py, pz, e, m; // GeV
  std::int8_t status;
  std::int32_t parent_string; // row of the string it comes from, through its decays
  std::int32_t parent;        // row of the particle it decayed from; -1 for a string's own
};
#pragma pack(pop)

// Registers the three dtypes with pybind11; once, when the module is loaded.
void RegisterDtypes();

// Every field of one event that the model did not fail, as the keyword arguments of the Python
// Event. New fields of hxqgs::CollisionEvent belong here, in hxqgs.Event and in
// docs/python.md.
pybind11::dict ToPython(const hxqgs::CollisionEvent& ev, const hxqgs::RunConfiguration& c);

} // namespace HxEventArrays

#endif
