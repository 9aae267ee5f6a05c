// The toolkit's nucleus model: a fresh three-dimensional configuration of A nucleons (Z
// protons) sampled from the nuclear density for every collision, with Fermi momenta and
// binding energies.
#ifndef HxSampledNucleus_hh
#define HxSampledNucleus_hh

#include "HxNucleon.hh"
#include "HxV3DNucleus.hh"

#include <vector>

class HxSampledNucleus : public HxV3DNucleus {
public:
  HxSampledNucleus() = default;
  // Samples a new configuration from CLHEP's static engine. Throws std::invalid_argument
  // for A < 1, Z < 0 or Z > A.
  void Init(int A, int Z);

  bool StartLoop() override;
  HxNucleon* GetNextNucleon() override;
  std::vector<HxNucleon>& GetNucleons() override { return nucleons; }
  double GetOuterRadius() override { return outerRadius; }
  void DoLorentzBoost(const CLHEP::Hep3Vector& beta) override;

  int GetMassNumber() const { return massNumber; }
  int GetCharge() const { return charge; }

private:
  std::vector<HxNucleon> nucleons;
  std::size_t nextIndex = 0;
  double outerRadius = 0.0;
  int massNumber = 0;
  int charge = 0;
};

#endif
