// The choice of a decay channel by its branching fraction, among all of a particle's channels or
// among those open at a mass, renormalised. Private to the decay table and the decayer.
#ifndef HxChannelChoice_hh
#define HxChannelChoice_hh

#include <CLHEP/Random/RandomEngine.h>

#include <cstddef>

class HxChannelChoice {
public:
  // Entries: a particle's channels in the table's order, each with `channel` (its
  // HxDecayTable::Channel) and `cumulative` (the fractions up to and including its own, the
  // last exactly 1). With allOpen (mass at or above every threshold) the draw goes against the
  // cumulative; else among the channels whose threshold is at most mass, at least one
  // (unchecked). One draw when two or more are open, none otherwise. Returns the position.
  template <class Entry>
  static std::size_t Choose(const Entry* first, std::size_t size, double mass, bool allOpen,
                            CLHEP::HepRandomEngine& engine) {
    if (allOpen) {
      if (size == 1) {
        return 0;
      }
      const double u = engine.flat();
      std::size_t i = 0;
      while (i + 1 < size && first[i].cumulative <= u) {
        ++i;
      }
      return i;
    }
    double open = 0.;
    std::size_t count = 0;
    std::size_t last = 0;
    for (std::size_t i = 0; i < size; ++i) {
      if (first[i].channel->threshold <= mass) {
        open += first[i].channel->fraction;
        ++count;
        last = i;
      }
    }
    if (count == 1) {
      return last;
    }
    double u = engine.flat() * open;
    for (std::size_t i = 0; i < last; ++i) {
      if (first[i].channel->threshold <= mass && (u -= first[i].channel->fraction) < 0.) {
        return i;
      }
    }
    return last;
  }
};

#endif
