// The bookkeeping of one decay: four-momentum and charge conserved, daughters on their mass
// shells. Private to the decayer, which runs it after every decay in every build.
#ifndef HxDecayCheck_hh
#define HxDecayCheck_hh

#include "HxHadron.hh"
#include "HxParticleDefinition.hh"

#include <cmath>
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
  // charges do not add up or a daughter does not name the parent. Inline, in squares without a
  // root or a division, as it follows every decay: a shell |E - e| <= tolerance E, with
  // e = sqrt(p^2 + m^2), is tested as |E^2 - e^2| = |E - e| (E + e) <= 2 tolerance E^2, the
  // same to 1e-12 of the tolerance where it matters (e = E to 1e-12); rounding of the squares
  // adds some 1e-16 E^2.
  static void Check(const std::vector<HxHadron>& hadrons, std::size_t parent,
                    std::size_t firstDaughter, std::size_t daughters) {
    const HxHadron& p = hadrons[parent];
    double charge = 0.;
    bool linked = true;
    bool shells = true;
    CLHEP::HepLorentzVector sum;
    for (std::size_t i = firstDaughter; i < firstDaughter + daughters; ++i) {
      const HxHadron& h = hadrons[i];
      charge += h.definition->GetPDGCharge();
      linked = linked && h.parent == static_cast<int>(parent);
      sum += h.momentum;
      const double e = h.momentum.e();
      const double offShell = e * e - (h.momentum.vect().mag2() + h.mass * h.mass);
      shells = shells && e > 0. && std::abs(offShell) <= 2. * tolerance * (e * e);
    }
    const CLHEP::HepLorentzVector d = sum - p.momentum;
    const double energy = p.momentum.e();
    const bool momentumOk =
        d.e() * d.e() + d.vect().mag2() <= (tolerance * tolerance) * (energy * energy);
    // Charges are multiples of eplus = 1: their sums are exact.
    if (!(momentumOk && shells && linked && charge == p.definition->GetPDGCharge())) {
      Fail(hadrons, parent, firstDaughter, daughters);
    }
  }

private:
  [[noreturn]] static void Fail(const std::vector<HxHadron>& hadrons, std::size_t parent,
                                std::size_t firstDaughter, std::size_t daughters);
};

#endif
