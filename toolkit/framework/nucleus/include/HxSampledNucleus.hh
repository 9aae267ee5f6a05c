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
//  1. positions, nucleon by nucleon: radius r from the density of nucleon centres
//     (HxNuclearDensity::ForNucleus; the proton's own size is left to the nucleon-nucleon
//     profile) by one flat number through the inverse of its tabulated cumulative
//     distribution, then a direction (see SampleDirection); the position is scaled by
//     sqrt(A / (A - 1)) so that after re-centring the mean square radius is the density's
//     (exact for a Gaussian). A nucleon closer than 0.4 fm to one placed before it is drawn
//     again (radius and direction).
//  2. the configuration is moved so that its centre of mass is at the origin;
//  3. momenta, nucleon by nucleon: uniform in the local Fermi sphere of the nucleon's species
//     at the radius it was drawn at (see SampleFermiMomentum); the mean momentum is then
//     subtracted from each so that the total is zero, and every nucleon is put on shell.
// Protons are spread evenly through the array (nucleon i is a proton when floor((i+1)Z/A) >
// floor(iZ/A)), so that any prefix of the iteration holds protons in the proportion Z/A.
// Every nucleon carries the nucleus's binding energy per nucleon (HxNuclearBindingEnergy).
// A = 1 is one nucleon at rest at the origin with zero binding and draws nothing.
//
// Init runs once per collision, so called again for the same (A, Z) it allocates nothing: the
// tables of each (A, Z) are built on its first Init and kept, and the nucleon array and the
// scratch space are reused.
class HxSampledNucleus : public HxV3DNucleus {
public:
  // Heaviest nucleus accepted: above every known one (the heaviest made, Og-294), and a
  // bound that keeps a mistyped A from asking for gigabytes.
  static constexpr int MaximumMassNumber = 300;

  HxSampledNucleus() = default;
  // Samples a new configuration from CLHEP's static engine. Throws std::invalid_argument
  // (see CheckNucleus) before anything is drawn or allocated.
  void Init(int A, int Z);
  // Throws std::invalid_argument unless 1 <= A <= MaximumMassNumber and 0 <= Z <= A.
  static void CheckNucleus(int A, int Z);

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

  // A unit vector uniform on the sphere by Marsaglia's method (Ann. Math. Stat. 43 (1972)
  // 645): pairs (a, b) = (2 u1 - 1, 2 u2 - 1) are drawn until s = a^2 + b^2 < 1, then the
  // direction is (2 a sqrt(1 - s), 2 b sqrt(1 - s), 1 - 2 s). 4/pi pairs on average, and no
  // trigonometric function.
  static CLHEP::Hep3Vector SampleDirection(CLHEP::HepRandomEngine& engine);
  // A momentum uniform in the sphere of radius fermiMomentum: |p| = pF max(u1, u2, u3) (the
  // largest of three flat numbers has the density 3 x^2 of |p| / pF), then the direction
  // (SampleDirection), drawn from the given engine in this order.
  static CLHEP::Hep3Vector SampleFermiMomentum(double fermiMomentum,
                                               CLHEP::HepRandomEngine& engine);

private:
  // Per-(A, Z) data, kept so that building the next configuration is cheap.
  struct NucleusData {
    int A;
    int Z;
    HxNuclearDensity density;
    double bindingEnergy;
    // hbar c (3 pi^2 rho(r))^(1/3) at r = k * fermiStep, for k = 0 ... fermiTable.size() - 1:
    // the Fermi momentum of all nucleons together at r, interpolated linearly in between.
    double fermiStep;
    std::vector<double> fermiTable;
  };
  const NucleusData& FindNucleusData(int A, int Z);
  static double FermiMomentumOfAll(const NucleusData& data, double r);
  // The steps of Init, in the order of their draws. SamplePositions returns the centre of
  // mass of the placed nucleons, SampleMomenta the mean Fermi momentum.
  void AssignSpecies(int A, int Z);
  CLHEP::Hep3Vector SamplePositions(const HxNuclearDensity& density,
                                    CLHEP::HepRandomEngine& engine);
  // Draws until the nucleon keeps its hard core clear of those already placed, at most
  // kMaximumAttempts times; the last attempt is kept regardless.
  void PlaceNucleon(std::size_t i, const HxNuclearDensity& density, double scale,
                    CLHEP::HepRandomEngine& engine);
  CLHEP::Hep3Vector SampleMomenta(const NucleusData& data, CLHEP::HepRandomEngine& engine);
  // Cell grid over the placed nucleons for the hard-core test.
  void PrepareGrid(double halfWidth, std::size_t n);
  inline std::size_t CellIndex(double v) const;
  // First cell of the search window along one axis.
  inline std::size_t WindowStart(double v) const;
  bool HasNeighbourWithin(double x, double y, double z) const;
  void AddToGrid(std::size_t i);
  void ClearGrid(std::size_t n);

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
  // First nucleon of each cell and the next one of the same cell, kNoNucleon-terminated.
  std::vector<std::uint32_t> cellHead, nextInCell, cellOf;
  bool gridInUse = false; // between PrepareGrid and ClearGrid
};

#endif
