// Fragmentation of strings at rest.
#include "SingleStrings.hh"

#include "generation/EventSeeder.hh"

#include "HxDecayer.hh"
#include "HxMTwistEngine.hh"
#include "HxScopedEngine.hh"
#include "HxStringFragmentation.hh"

#include <CLHEP/Units/SystemOfUnits.h>

#include <cmath>
#include <vector>

namespace hxtune {

// Fragments and decays a given number of quark-antiquark strings of one mass at rest and returns
// sums over them. The engine is reseeded for each string from the run seed, the string's index and
// a fixed stream, so a string's random numbers do not depend on how many its predecessors used.
// Sums of squares go along so that the spread can be had as well as the mean.
nlohmann::json SingleStrings::Run(const HxLundParameters& parameters, std::uint64_t seed) const {
  constexpr int flavours[] = {2, 2, 2, 2, 1, 3}; // u : d : s = 4 : 1 : 1
  constexpr std::uint64_t stream = 3;
  const hxqgs::EventSeeder seeder(seed);
  HxMTwistEngine engine;
  const HxScopedEngine installed(engine);
  HxStringFragmentation fragmentation(parameters);
  HxDecayer decayer;
  std::vector<HxHadron> hadrons;
  // Two massless ends back to back along z: for 91.2 GeV each carries 45.6 GeV, so the momenta
  // cancel and the pair's mass is 91.2 GeV.
  const double half = 0.5 * mass * CLHEP::GeV;
  double primaries = 0.0, charged = 0.0, charged2 = 0.0, central = 0.0, central2 = 0.0;
  for (std::uint64_t i = 0; i < count; ++i) {
    seeder.Seed(engine, i, stream);
    const int q = flavours[i % 6];
    const HxStringEnds s{{q, {0.0, 0.0, half, half}}, {-q, {0.0, 0.0, -half, half}}};
    hadrons.clear();
    fragmentation.Fragment(s, hadrons);
    // Counted before Decay, which works on the same list.
    primaries += static_cast<double>(hadrons.size());
    decayer.Decay(hadrons);
    double n = 0.0, c = 0.0;
    for (const HxHadron& h : hadrons) {
      if (h.IsFinal() && std::lround(h.GetCharge()) != 0) {
        n += 1.0;
        c += std::fabs(h.momentum.rapidity()) < 0.5;
      }
    }
    charged += n;
    charged2 += n * n;
    central += c;
    central2 += c * c;
  }
  return {{"mass_GeV", mass},    {"strings", count},     {"primaries", primaries},
          {"charged", charged},  {"charged2", charged2}, {"central", central},
          {"central2", central2}};
}

} // namespace hxtune
