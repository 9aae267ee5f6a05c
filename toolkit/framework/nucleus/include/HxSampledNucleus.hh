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
//  1. positions: a block of 3A numbers, three per nucleon, by quantity: the A numbers of the
//     radii, then the A of cos theta, then the A of phi. The radius r comes from the density of
//     nucleon centres (HxNuclearDensity::ForNucleus; the proton's own size is left to the
//     nucleon-nucleon profile) through the inverse of its cumulative distribution, the
//     direction from the other two (see SampleDirection); the position is scaled by
//     sqrt(A / (A - 1)) so that after re-centring the mean square radius is the density's
//     (exact for a Gaussian). The nucleons are placed in order; one closer than 0.4 fm to one
//     placed before it is drawn again (radius, cos theta, phi) from the next three numbers of
//     the engine, at once, until it keeps clear.
//  2. the configuration is moved so that its centre of mass is at the origin;
//  3. momenta: a block of 3A numbers, three per nucleon, by quantity as well (nucleon i has
//     the numbers i, A + i and 2A + i), uniform in the local Fermi sphere of the nucleon's
//     species at the radius it was drawn at (see SampleFermiMomentum); the mean momentum is
//     then subtracted from each so that the total is zero, and every nucleon is put on shell.
// A configuration without a redrawn nucleon thus takes 6A numbers.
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

  // A unit vector uniform on the sphere from two flat numbers: cos theta = 2 u1 - 1 and
  // phi = 2 pi u2 (sine and cosine of phi from a table of the unit circle and a short series,
  // good to a few units of the last place).
  static CLHEP::Hep3Vector SampleDirection(CLHEP::HepRandomEngine& engine);
  // A momentum uniform in the sphere of radius fermiMomentum from three flat numbers:
  // |p| = pF max(u1, u2, u3), since the largest of three has the density 3 x^2 of |p| / pF.
  // Given the largest, the other two are independent and uniform below it, so divided by it
  // they are the two numbers of the direction (as in SampleDirection), in the order drawn.
  static CLHEP::Hep3Vector SampleFermiMomentum(double fermiMomentum,
                                               CLHEP::HepRandomEngine& engine);

private:
  // What the configurations of one (A, Z) share, worked out on its first Init.
  struct NucleusData {
    int A;
    int Z;
    HxNuclearDensity density;
    double bindingEnergy;
    double scale;     // sqrt(A / (A - 1)), see the class comment
    double totalMass; // of the nucleons, for the centre of mass
    // Per nucleon: its species, mass and the ratio of its species' Fermi momentum to that of
    // all nucleons together, (Z/A)^(1/3) or (N/A)^(1/3).
    std::vector<const HxParticleDefinition*> definitions;
    std::vector<double> masses;
    std::vector<double> fermiFactors;
    // hbar c (3 pi^2 rho(r))^(1/3) at r = (k - 1) fermiStep for k = 0 ... fermiTable.size() - 1,
    // from a step before the centre to two beyond the sampling radius: the Fermi momentum of
    // all nucleons together at r, a cubic in between.
    double fermiStep;
    double fermiInverseStep;
    std::vector<double> fermiTable;
  };
  const NucleusData& FindNucleusData(int A, int Z);
  // The steps of Init, in the order of their draws. SamplePositions leaves the placed
  // nucleons in xs, ys, zs and returns their centre of mass, SampleMomenta leaves the momenta
  // in pxs, pys, pzs and returns the mean.
  CLHEP::Hep3Vector SamplePositions(const NucleusData& data, CLHEP::HepRandomEngine& engine);
  // Places the nucleons in order at their first attempts (already in xs, ys, zs), drawing
  // three numbers for a new attempt each time one lands on the hard core of one placed
  // before, at most kMaximumAttempts times per nucleon; the last attempt is kept regardless.
  // Light nuclei compare with every nucleon placed so far, heavier ones with those in a cell
  // grid around the new one.
  void PlaceWithoutGrid(const HxNuclearDensity& density, double scale,
                        CLHEP::HepRandomEngine& engine);
  void PlaceWithGrid(const HxNuclearDensity& density, double scale, CLHEP::HepRandomEngine& engine);
  // The rest of the placement of nucleon i when the cells around its first attempt are not
  // all empty.
  void PlaceInCrowd(std::size_t i, const HxNuclearDensity& density, double scale,
                    CLHEP::HepRandomEngine& engine);
  void Redraw(std::size_t i, const HxNuclearDensity& density, double scale,
              CLHEP::HepRandomEngine& engine);
  bool WindowIsEmpty(std::uint32_t window) const;
  bool HasNeighbourInCells(std::uint32_t window, double x, double y, double z) const;
  void PrepareGrid(std::size_t n);
  void ClearGrid(std::size_t n);
  CLHEP::Hep3Vector SampleMomenta(const NucleusData& data, CLHEP::HepRandomEngine& engine);
  std::vector<HxNucleon> nucleons;
  std::size_t nextIndex = 0;
  double outerRadius = 0.0;
  int massNumber = 0;
  int charge = 0;
  std::vector<NucleusData> knownNuclei;
  std::size_t current = 0;
  // Scratch space of Init, kept to avoid allocations: the steps work on arrays of one
  // quantity each, in passes that the compiler vectorises.
  std::vector<double> numbers;       // a block of flat numbers
  std::vector<double> xs, ys, zs;    // positions
  std::vector<double> radii;         // at which each nucleon was drawn
  std::vector<double> pxs, pys, pzs; // momenta
  // Intermediate results of a step.
  std::vector<double> roots, turns, cosines, lengths;
  // The hard-core grid: 32^3 cells two hard cores wide around the origin, index
  // x + 32 y + 1024 z; positions beyond its +-12.8 fm are clamped into the border cells. Each
  // cell holds the index plus one of the first nucleon placed in it (0 when empty) and, in its
  // top bit, whether a later one shares it; those few go to the overflow list. Occupation bits
  // half a cell wide along x, a row of 64 in one word per y and z cell, tell at a glance whether
  // the three hard cores along x around a position, two cells along y and z, hold any nucleon.
  std::vector<std::uint16_t> grid;
  std::vector<std::uint64_t> occupied;
  // Of each nucleon's current attempt: the window that holds every point within the hard core
  // of it (its first half cell along x, first cells along y and z), and its own cell.
  std::vector<std::uint32_t> windows, cells;
  std::vector<std::uint32_t> overflow; // indices plus one
  bool gridInUse = false;              // between PrepareGrid and ClearGrid
};

#endif
