// Quark-antiquark strings at rest, as e+e- annihilation without gluon radiation makes them: the
// hadrons per string of the same fragmentation, against which the strings of a collision can
// be read. Flavours u, d, s in the ratio of their squared charges, 4 : 1 : 1, in turn.
#ifndef hxtune_SingleStrings_hh
#define hxtune_SingleStrings_hh

#include "HxLundParameters.hh"

#include <nlohmann/json.hpp>

#include <cstdint>

namespace hxtune {

class SingleStrings {
public:
  // Strings of that mass (GeV).
  SingleStrings(double massGeV, std::uint64_t strings) : mass(massGeV), count(strings) {}

  // Fragments and decays them (seed as the samples'): mass_GeV, strings and the sums of
  // primary hadrons, charged final particles and those with |y| < 0.5 along the string axis
  // (with their squares).
  nlohmann::json Run(const HxLundParameters& parameters, std::uint64_t seed) const;

private:
  double mass;
  std::uint64_t count;
};

} // namespace hxtune

#endif
