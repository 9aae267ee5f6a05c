// The bookkeeping of one decay: four-momentum and charge conserved, daughters on their mass
// shells. Private to the decayer, which runs it after every decay in builds without NDEBUG.
#ifndef HxDecayCheck_hh
#define HxDecayCheck_hh

#include "HxHadron.hh"

#include <cstddef>
#include <vector>

class HxDecayCheck {
public:
  // Relative to the parent's energy for the sum of the daughters' four-momenta, to each
  // daughter's energy for its shell |E - sqrt(p^2 + m^2)|.
  static constexpr double tolerance = 1e-12;

  // |sum of daughters - parent| / parent energy, the four components' Euclidean norm.
  static double MomentumMismatch(const std::vector<HxHadron>& hadrons, std::size_t parent,
                                 std::size_t firstDaughter, std::size_t daughters);
  // The worst |E - sqrt(p^2 + m^2)| / E of the daughters.
  static double ShellMismatch(const std::vector<HxHadron>& hadrons, std::size_t firstDaughter,
                              std::size_t daughters);
  // Raises HxHadronicException naming the parent when a mismatch exceeds the tolerance, the
  // charges do not add up or a daughter does not name the parent.
  static void Check(const std::vector<HxHadron>& hadrons, std::size_t parent,
                    std::size_t firstDaughter, std::size_t daughters);
};

#endif
