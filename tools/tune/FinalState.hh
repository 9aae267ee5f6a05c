// The final-state particles of one event as the measurements see them: charge, pseudorapidity,
// rapidity, transverse momentum and energy in the pp centre-of-mass frame (the model's frame).
#ifndef hxtune_FinalState_hh
#define hxtune_FinalState_hh

#include "HxHadron.hh"

#include <vector>

namespace hxtune {

class FinalState {
public:
  struct Particle {
    int pdg = 0;
    int charge = 0;   // units of eplus
    double eta = 0.0; // +-inf along the axis
    double rapidity = 0.0;
    double pt = 0.0;     // GeV
    double energy = 0.0; // GeV
  };

  // The hadrons, leptons and photons that did not decay.
  void Fill(const std::vector<HxHadron>& hadrons);
  const std::vector<Particle>& GetParticles() const { return particles; }
  // Charged particles with |eta| below etaMax (a Particle's eta, so +-inf never counts).
  int CountCharged(double etaMax) const;
  // With at least one charged particle in (etaLow, etaHigh).
  bool HasCharged(double etaLow, double etaHigh) const;

private:
  std::vector<Particle> particles;
};

} // namespace hxtune

#endif
