// The toolkit's nucleus model: samples a fresh configuration of nucleons for every collision.
#include "HxSampledNucleus.hh"

#include "HxNeutron.hh"
#include "HxNuclearBindingEnergy.hh"
#include "HxProton.hh"

#include <CLHEP/Random/Random.h>
#include <CLHEP/Random/RandomEngine.h>
#include <CLHEP/Units/PhysicalConstants.h>
#include <CLHEP/Units/SystemOfUnits.h>
#include <CLHEP/Vector/LorentzVector.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Hard-core distance between nucleon centres.
const double kMinimumDistance = 0.4 * CLHEP::fermi;
// Draws per nucleon before its position is accepted regardless. At nuclear densities a
// position is rejected a few per cent of the time, so this bound only guarantees termination.
constexpr int kMaximumAttempts = 1000;
// Ends the chain of nucleons in a grid cell. Zero cannot serve, since it is the index of the first
// nucleon.
constexpr std::uint32_t kNoNucleon = std::numeric_limits<std::uint32_t>::max();

} // namespace

// Looks up the entry for (A, Z), trying the current one first, then the rest, and builds it on
// first use, so the density's table is computed once per nuclide. The position is kept as an index
// rather than a pointer, so it stays valid when the container grows.
const HxSampledNucleus::NucleusData& HxSampledNucleus::FindNucleusData(int A, int Z) {
  if (current < knownNuclei.size() && knownNuclei[current].A == A && knownNuclei[current].Z == Z) {
    return knownNuclei[current];
  }
  for (std::size_t i = 0; i < knownNuclei.size(); ++i) {
    if (knownNuclei[i].A == A && knownNuclei[i].Z == Z) {
      current = i;
      return knownNuclei[i];
    }
  }
  // The entry is built before current changes, so an exception here leaves the previous nucleus
  // selected.
  knownNuclei.push_back(NucleusData{A, Z, HxNuclearDensity::ForNucleus(A, Z),
                                    HxNuclearBindingEnergy::GetBindingEnergyPerNucleon(A, Z)});
  current = knownNuclei.size() - 1;
  return knownNuclei.back();
}

const HxNuclearDensity& HxSampledNucleus::GetDensity() const {
  if (knownNuclei.empty()) {
    throw std::logic_error("HxSampledNucleus::GetDensity: no Init yet");
  }
  return knownNuclei[current].density;
}

double HxSampledNucleus::GetBindingEnergyPerNucleon() const {
  return knownNuclei.empty() ? 0.0 : knownNuclei[current].bindingEnergy;
}

CLHEP::Hep3Vector HxSampledNucleus::SampleFermiMomentum(double fermiMomentum,
                                                        CLHEP::HepRandomEngine& engine) {
  return SampleInFermiSphere(fermiMomentum * fermiMomentum * fermiMomentum, engine);
}

// Takes the cube of the Fermi momentum, which callers get directly from the density, and uses
// three random numbers: one for the modulus and two for an isotropic direction. A zero cube gives
// a zero vector.
CLHEP::Hep3Vector HxSampledNucleus::SampleInFermiSphere(double fermiMomentumCubed,
                                                        CLHEP::HepRandomEngine& engine) {
  // |p| = pF u^(1/3), written with one cube root.
  const double p = std::cbrt(fermiMomentumCubed * engine.flat());
  const double cosTheta = 1.0 - 2.0 * engine.flat();
  const double phi = CLHEP::twopi * engine.flat();
  // Rounding may push the difference slightly below zero, which would turn the root into NaN.
  const double sinTheta = std::sqrt(std::max(0.0, 1.0 - cosTheta * cosTheta));
  return {p * sinTheta * std::cos(phi), p * sinTheta * std::sin(phi), p * cosTheta};
}

// Lays a cubic grid over [-halfWidth, halfWidth] on each axis and empties it for n nucleons. Cells
// are 1 fm wide, so a half width of 9.7 fm gives ceil(19.4) + 1 = 21 cells per axis, 9261 in all.
void HxSampledNucleus::PrepareGrid(double halfWidth, std::size_t n) {
  // Cells at least twice the hard-core distance wide: a sphere of that radius then touches
  // at most two cells along each axis.
  const double cell = std::max(2.0 * kMinimumDistance, 1.0 * CLHEP::fermi);
  inverseCell = 1.0 / cell;
  gridOrigin = -halfWidth;
  gridSize = static_cast<std::size_t>(std::ceil(2.0 * halfWidth * inverseCell)) + 1;
  const std::size_t cells = gridSize * gridSize * gridSize;
  // Cells are cleared for real only when the grid changes size or the stamp is about to wrap,
  // because after a wrap old stamps could match again. Stamp 0 marks a cell never filled, as the
  // increment below makes the first stamp in use 1.
  if (cellStamp.size() != cells || stamp == std::numeric_limits<std::uint32_t>::max()) {
    cellStamp.assign(cells, 0);
    cellHead.assign(cells, 0);
    stamp = 0;
  }
  ++stamp; // empties every cell at once
  nextInCell.resize(n);
}

inline std::size_t HxSampledNucleus::CellIndex(double v) const {
  // Truncation is the floor here: the argument is clamped to [0, gridSize - 1] first.
  const double c = (v - gridOrigin) * inverseCell;
  // Coordinates beyond the grid fall into its edge cells. Insertion and search share this mapping,
  // so a neighbour at the border is still found.
  return static_cast<std::size_t>(std::clamp(c, 0.0, static_cast<double>(gridSize - 1)));
}

bool HxSampledNucleus::HasNeighbourWithin(double x, double y, double z) const {
  const double d = kMinimumDistance;
  const double d2 = d * d;
  const std::size_t x0 = CellIndex(x - d), x1 = CellIndex(x + d);
  const std::size_t y0 = CellIndex(y - d), y1 = CellIndex(y + d);
  const std::size_t z0 = CellIndex(z - d), z1 = CellIndex(z + d);
  for (std::size_t ix = x0; ix <= x1; ++ix) {
    for (std::size_t iy = y0; iy <= y1; ++iy) {
      for (std::size_t iz = z0; iz <= z1; ++iz) {
        const std::size_t cell = (ix * gridSize + iy) * gridSize + iz;
        // A cell with an older stamp still holds the chain of an earlier configuration, which must
        // not be followed.
        if (cellStamp[cell] != stamp) {
          continue;
        }
        for (std::uint32_t j = cellHead[cell]; j != kNoNucleon; j = nextInCell[j]) {
          const double dx = x - xs[j];
          const double dy = y - ys[j];
          const double dz = z - zs[j];
          if (dx * dx + dy * dy + dz * dz < d2) {
            return true;
          }
        }
      }
    }
  }
  return false;
}

// Puts nucleon i at the head of its cell's chain. Its coordinates must already be stored, and the
// old head must be read before the stamp and head are overwritten.
void HxSampledNucleus::AddToGrid(std::size_t i) {
  const std::size_t cell =
      (CellIndex(xs[i]) * gridSize + CellIndex(ys[i])) * gridSize + CellIndex(zs[i]);
  nextInCell[i] = cellStamp[cell] == stamp ? cellHead[cell] : kNoNucleon;
  cellStamp[cell] = stamp;
  cellHead[cell] = static_cast<std::uint32_t>(i);
}

void HxSampledNucleus::Init(int A, int Z) {
  if (A < 1 || Z < 0 || Z > A) {
    throw std::invalid_argument("HxSampledNucleus::Init: need A >= 1 and 0 <= Z <= A");
  }
  const NucleusData& data = FindNucleusData(A, Z);
  const HxNuclearDensity& density = data.density;
  massNumber = A;
  charge = Z;
  outerRadius = density.GetOuterRadius();
  nextIndex = 0;
  ResetVelocity();

  const HxParticleDefinition* proton = HxProton::Proton();
  const HxParticleDefinition* neutron = HxNeutron::Neutron();
  const auto n = static_cast<std::size_t>(A);
  nucleons.assign(n, HxNucleon());
  for (std::size_t i = 0; i < n; ++i) {
    // Spreads the protons evenly over the indices; the differences telescope, so exactly Z are
    // chosen. For A = 4, Z = 2 the quotients run 0, 0, 1, 1, 2, giving n, p, n, p.
    const bool isProton =
        ((i + 1) * static_cast<std::size_t>(Z)) / n > (i * static_cast<std::size_t>(Z)) / n;
    nucleons[i].SetDefinition(isProton ? proton : neutron);
  }

  // A lone nucleon rests at the origin and draws no random numbers. Leaving here also avoids the
  // division by A - 1 below.
  if (A == 1) {
    nucleons[0].SetPosition(CLHEP::Hep3Vector());
    nucleons[0].Set4Momentum(
        CLHEP::HepLorentzVector(0.0, 0.0, 0.0, nucleons[0].GetDefinition()->GetPDGMass()));
    nucleons[0].SetBindingEnergy(0.0);
    return;
  }

  CLHEP::HepRandomEngine& engine = *CLHEP::HepRandom::getTheEngine();
  // Moving the centre of mass to the origin shrinks the mean square radius of independent nucleons
  // by (A - 1) / A. Stretching the positions beforehand makes up for it, by a factor of 1.155 for
  // A = 4.
  const double scale = std::sqrt(static_cast<double>(A) / static_cast<double>(A - 1));
  xs.resize(n);
  ys.resize(n);
  zs.resize(n);
  radii.resize(n);
  PrepareGrid(scale * density.GetSamplingRadius(), n);
  for (std::size_t i = 0; i < n; ++i) {
    for (int attempt = 1;; ++attempt) {
      const double r = density.SampleRadius(engine.flat());
      const double cosTheta = 1.0 - 2.0 * engine.flat();
      const double phi = CLHEP::twopi * engine.flat();
      const double rho = scale * r * std::sqrt(std::max(0.0, 1.0 - cosTheta * cosTheta));
      const double x = rho * std::cos(phi);
      const double y = rho * std::sin(phi);
      const double z = scale * r * cosTheta;
      // The last attempt is accepted even if it overlaps, so the minimum distance is not strictly
      // guaranteed.
      if (!HasNeighbourWithin(x, y, z) || attempt == kMaximumAttempts) {
        xs[i] = x;
        ys[i] = y;
        zs[i] = z;
        // The unstretched radius is kept, since the local Fermi momentum is evaluated from the
        // density at that point.
        radii[i] = r;
        AddToGrid(i);
        break;
      }
    }
  }

  // Centre of mass to the origin.
  CLHEP::Hep3Vector centre;
  double totalMass = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double m = nucleons[i].GetDefinition()->GetPDGMass();
    centre += m * CLHEP::Hep3Vector(xs[i], ys[i], zs[i]);
    totalMass += m;
  }
  centre /= totalMass;

  // Fermi momenta; each species fills its own Fermi sphere, rho_p = Z/A rho, rho_n = N/A rho.
  const double protonFraction = static_cast<double>(Z) / static_cast<double>(A);
  const double neutronFraction = 1.0 - protonFraction;
  const double hbarc3 = CLHEP::hbarc * CLHEP::hbarc * CLHEP::hbarc;
  CLHEP::Hep3Vector totalMomentum;
  momenta.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double fraction =
        nucleons[i].GetDefinition() == proton ? protonFraction : neutronFraction;
    // pF^3 = (hbar c)^3 3 pi^2 f rho(r), as HxNuclearDensity::GetFermiMomentum.
    const double pF3 = hbarc3 * 3.0 * CLHEP::pi2 * fraction * density.GetDensity(radii[i]);
    momenta[i] = SampleInFermiSphere(pF3, engine);
    totalMomentum += momenta[i];
  }
  // Each nucleon gives up an equal share, so the momenta add up to zero.
  const CLHEP::Hep3Vector recoil = totalMomentum / static_cast<double>(A);

  for (std::size_t i = 0; i < n; ++i) {
    const double m = nucleons[i].GetDefinition()->GetPDGMass();
    const CLHEP::Hep3Vector p = momenta[i] - recoil;
    nucleons[i].SetPosition(CLHEP::Hep3Vector(xs[i], ys[i], zs[i]) - centre);
    // The energy is computed after the recoil is removed, which puts the nucleon on its mass
    // shell. Binding is stored separately and not subtracted here.
    nucleons[i].Set4Momentum(CLHEP::HepLorentzVector(p, std::sqrt(p.mag2() + m * m)));
    nucleons[i].SetBindingEnergy(data.bindingEnergy);
  }
}

bool HxSampledNucleus::StartLoop() {
  nextIndex = 0;
  return !nucleons.empty();
}

// Returns null once all nucleons are handed out, until StartLoop or Init rewinds the index. The
// pointer refers to the nucleus's own storage, which the next Init refills.
HxNucleon* HxSampledNucleus::GetNextNucleon() {
  if (nextIndex >= nucleons.size()) {
    return nullptr;
  }
  return &nucleons[nextIndex++];
}

// Transforms the four-momenta only; positions stay as they were.
void HxSampledNucleus::DoLorentzBoost(const CLHEP::Hep3Vector& beta) {
  for (HxNucleon& nucleon : nucleons) {
    CLHEP::HepLorentzVector p = nucleon.Get4Momentum();
    p.boost(beta);
    nucleon.Set4Momentum(p);
  }
  RecordBoost(beta);
}
