// The toolkit's nucleus model: a fresh three-dimensional configuration of A nucleons (Z
// protons) sampled from the nuclear density for every collision, with Fermi momenta and
// binding energies.
#ifndef HxSampledNucleus_hh
#define HxSampledNucleus_hh

#include "HxNuclearDensity.hh"
#include "HxNucleon.hh"
#include "HxV3DNucleus.hh"

#include <CLHEP/Vector/ThreeVector.h>

#include <cstdint>
#include <vector>

namespace CLHEP {
class HepRandomEngine;
}

// A configuration is built as follows (all numbers from CLHEP's static engine, in this order):
//  1. positions, nucleon by nucleon: radius from the density of nucleon centres
//     (HxNuclearDensity::ForNucleus; the proton's own size is left to the nucleon-nucleon
//     profile) by one flat number, then cos(theta) = 1 - 2u and phi = 2 pi u; the position is
//     scaled by sqrt(A / (A - 1)) so that after re-centring the mean square radius is the
//     density's (exact for a Gaussian). A nucleon closer than 0.4 fm to one placed before it
//     is drawn again (all three numbers).
//  2. the configuration is moved so that its centre of mass is at the origin;
//  3. momenta, nucleon by nucleon: uniform in the local Fermi sphere of the nucleon's species
//     at the radius it was drawn at (three numbers, see SampleFermiMomentum); the mean
//     momentum is then subtracted from each so that the total is zero, and every nucleon is
//     put on shell.
// Protons are spread evenly through the array (nucleon i is a proton when floor((i+1)Z/A) >
// floor(iZ/A)), so that any prefix of the iteration holds protons in the proportion Z/A.
// Every nucleon carries the nucleus's binding energy per nucleon (HxNuclearBindingEnergy).
// A = 1 is one nucleon at rest at the origin with zero binding and draws nothing.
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
  // Boosts the four-momenta. Positions are not boosted: the selection reads only their
  // transverse components, which a boost along the beam leaves unchanged. Not validated: a
  // NaN or infinite component of beta, or |beta| >= 1, leaves every four-momentum not finite.
  void DoLorentzBoost(const CLHEP::Hep3Vector& beta) override;

  int GetMassNumber() const { return massNumber; }
  int GetCharge() const { return charge; }
  // The density of the last Init; throws std::logic_error before the first. The reference
  // is valid until the next Init.
  const HxNuclearDensity& GetDensity() const;
  // Binding energy per nucleon (MeV) of the last Init.
  double GetBindingEnergyPerNucleon() const;

  // A momentum uniform in the sphere of radius fermiMomentum: |p| = pF u1^(1/3),
  // cos(theta) = 1 - 2 u2, phi = 2 pi u3, drawn from the given engine in this order.
  static CLHEP::Hep3Vector SampleFermiMomentum(double fermiMomentum,
                                               CLHEP::HepRandomEngine& engine);

private:
  // Per-(A, Z) data, kept so that building the next configuration is cheap.
  struct NucleusData {
    int A;
    int Z;
    HxNuclearDensity density;
    double bindingEnergy;
  };
  const NucleusData& FindNucleusData(int A, int Z);
  static CLHEP::Hep3Vector SampleInFermiSphere(double fermiMomentumCubed,
                                               CLHEP::HepRandomEngine& engine);
  // Cell grid over the placed nucleons for the hard-core test.
  void PrepareGrid(double halfWidth, std::size_t n);
  inline std::size_t CellIndex(double v) const;
  bool HasNeighbourWithin(double x, double y, double z) const;
  void AddToGrid(std::size_t i);

  std::vector<HxNucleon> nucleons;
  std::size_t nextIndex = 0;
  double outerRadius = 0.0;
  int massNumber = 0;
  int charge = 0;
  std::vector<NucleusData> knownNuclei;
  std::size_t current = 0;
  // Scratch space of Init, kept to avoid allocations.
  std::vector<double> xs, ys, zs, radii;
  std::vector<CLHEP::Hep3Vector> momenta;
  double inverseCell = 0.0;
  double gridOrigin = 0.0;
  std::size_t gridSize = 0;
  std::uint32_t stamp = 0;
  std::vector<std::uint32_t> cellStamp, cellHead, nextInCell;
};

#endif
