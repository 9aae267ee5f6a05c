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
#include <string>
#include <utility>

namespace {

// Hard-core distance between nucleon centres.
const double kMinimumDistance = 0.4 * CLHEP::fermi;
// Draws per nucleon before its position is accepted regardless. At nuclear densities a
// position is rejected a few per cent of the time, so this bound only guarantees termination.
constexpr int kMaximumAttempts = 1000;
constexpr std::uint32_t kNoNucleon = std::numeric_limits<std::uint32_t>::max();
// Grid cells two hard-core distances wide (see HasNeighbourWithin); a cell then holds 0.08
// nucleons on average at nuclear density.
const double kCellWidth = 2.0 * kMinimumDistance;
// Nodes of the Fermi-momentum table over the sampling radius: linear interpolation of the
// smooth rho^(1/3) is then good to about 1e-6 of the Fermi momentum.
constexpr std::size_t kFermiNodes = 4097;

// Marsaglia's unit vector (see SampleDirection), written into three doubles: inlined into the
// sampling loops, it keeps the components in registers.
inline void Direction(CLHEP::HepRandomEngine& engine, double& x, double& y, double& z) {
  for (;;) {
    const double a = 2.0 * engine.flat() - 1.0;
    const double b = 2.0 * engine.flat() - 1.0;
    const double s = a * a + b * b;
    if (s < 1.0) {
      const double w = 2.0 * std::sqrt(1.0 - s);
      x = w * a;
      y = w * b;
      z = 1.0 - 2.0 * s;
      return;
    }
  }
}

// The largest of three flat numbers: |p| / pF in a uniformly filled Fermi sphere.
inline double LargestOfThree(CLHEP::HepRandomEngine& engine) {
  const double u1 = engine.flat();
  const double u2 = engine.flat();
  const double u3 = engine.flat();
  return std::max(u1, std::max(u2, u3));
}

} // namespace

void HxSampledNucleus::CheckNucleus(int A, int Z) {
  if (A < 1 || A > MaximumMassNumber || Z < 0 || Z > A) {
    throw std::invalid_argument(
        "HxSampledNucleus: need 1 <= A <= " + std::to_string(MaximumMassNumber) +
        " and 0 <= Z <= A, got A = " + std::to_string(A) + ", Z = " + std::to_string(Z));
  }
}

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
  NucleusData data{A,
                   Z,
                   HxNuclearDensity::ForNucleus(A, Z),
                   HxNuclearBindingEnergy::GetBindingEnergyPerNucleon(A, Z),
                   0.0,
                   {}};
  if (A > 1) {
    // Fraction 1 of the nucleons: a species' own Fermi momentum is this times f^(1/3).
    data.fermiStep = data.density.GetSamplingRadius() / static_cast<double>(kFermiNodes - 1);
    data.fermiTable.resize(kFermiNodes);
    for (std::size_t k = 0; k < kFermiNodes; ++k) {
      data.fermiTable[k] =
          data.density.GetFermiMomentum(data.fermiStep * static_cast<double>(k), 1.0);
    }
  }
  knownNuclei.push_back(std::move(data));
  current = knownNuclei.size() - 1;
  return knownNuclei.back();
}

double HxSampledNucleus::FermiMomentumOfAll(const NucleusData& data, double r) {
  // r lies in [0, sampling radius]; the clamp keeps the last cell for r at its end.
  const double c = r / data.fermiStep;
  const std::size_t k = std::min(static_cast<std::size_t>(c), data.fermiTable.size() - 2);
  const double t = c - static_cast<double>(k);
  return data.fermiTable[k] + t * (data.fermiTable[k + 1] - data.fermiTable[k]);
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

CLHEP::Hep3Vector HxSampledNucleus::SampleDirection(CLHEP::HepRandomEngine& engine) {
  double x, y, z;
  Direction(engine, x, y, z);
  return {x, y, z};
}

CLHEP::Hep3Vector HxSampledNucleus::SampleFermiMomentum(double fermiMomentum,
                                                        CLHEP::HepRandomEngine& engine) {
  const double p = fermiMomentum * LargestOfThree(engine);
  double x, y, z;
  Direction(engine, x, y, z);
  return {p * x, p * y, p * z};
}

void HxSampledNucleus::PrepareGrid(double halfWidth, std::size_t n) {
  inverseCell = 1.0 / kCellWidth;
  gridOrigin = -halfWidth;
  // At least two cells per axis for the window of HasNeighbourWithin.
  gridSize = std::max<std::size_t>(
      2, static_cast<std::size_t>(std::ceil(2.0 * halfWidth * inverseCell)) + 1);
  const std::size_t cells = gridSize * gridSize * gridSize;
  // A sampling that ended in an exception left its nucleons in the cells.
  if (cellHead.size() != cells || gridInUse) {
    cellHead.assign(cells, kNoNucleon);
  }
  gridInUse = true;
  nextInCell.resize(n);
  cellOf.resize(n);
}

inline std::size_t HxSampledNucleus::CellIndex(double v) const {
  // Truncation is the floor here: the argument is clamped to [0, gridSize - 1] first.
  const double c = (v - gridOrigin) * inverseCell;
  return static_cast<std::size_t>(std::clamp(c, 0.0, static_cast<double>(gridSize - 1)));
}

inline std::size_t HxSampledNucleus::WindowStart(double v) const {
  const double c = (v - kMinimumDistance - gridOrigin) * inverseCell;
  return static_cast<std::size_t>(std::clamp(c, 0.0, static_cast<double>(gridSize - 2)));
}

bool HxSampledNucleus::HasNeighbourWithin(double x, double y, double z) const {
  // The cells are as wide as the interval [v - d, v + d] along each axis, so that interval
  // meets two adjacent cells at most: the search looks at a fixed window of 2 x 2 x 2 cells,
  // which keeps its branches predictable. Positions beyond the grid are clamped into its
  // border cells, both when stored and here; clamping is monotonic, so two centres closer
  // than d still fall into the window.
  const double d2 = kMinimumDistance * kMinimumDistance;
  const std::size_t ix = WindowStart(x), iy = WindowStart(y), iz = WindowStart(z);
  const std::size_t g = gridSize;
  const std::size_t base = (ix * g + iy) * g + iz;
  const std::size_t window[8] = {
      base,         base + 1,         base + g,         base + g + 1,
      base + g * g, base + g * g + 1, base + g * g + g, base + g * g + g + 1};
  for (std::size_t cell : window) {
    for (std::uint32_t j = cellHead[cell]; j != kNoNucleon; j = nextInCell[j]) {
      const double dx = x - xs[j];
      const double dy = y - ys[j];
      const double dz = z - zs[j];
      if (dx * dx + dy * dy + dz * dz < d2) {
        return true;
      }
    }
  }
  return false;
}

void HxSampledNucleus::AddToGrid(std::size_t i) {
  const std::size_t cell =
      (CellIndex(xs[i]) * gridSize + CellIndex(ys[i])) * gridSize + CellIndex(zs[i]);
  nextInCell[i] = cellHead[cell];
  cellHead[cell] = static_cast<std::uint32_t>(i);
  cellOf[i] = static_cast<std::uint32_t>(cell);
}

void HxSampledNucleus::ClearGrid(std::size_t n) {
  // Only the cells that were filled, instead of the whole grid.
  for (std::size_t i = 0; i < n; ++i) {
    cellHead[cellOf[i]] = kNoNucleon;
  }
  gridInUse = false;
}

void HxSampledNucleus::Init(int A, int Z) {
  CheckNucleus(A, Z);
  const NucleusData& data = FindNucleusData(A, Z);
  outerRadius = data.density.GetOuterRadius();
  nextIndex = 0;
  ResetVelocity();
  AssignSpecies(A, Z);

  if (A == 1) {
    nucleons[0].SetPosition(CLHEP::Hep3Vector());
    nucleons[0].Set4Momentum(
        CLHEP::HepLorentzVector(0.0, 0.0, 0.0, nucleons[0].GetDefinition()->GetPDGMass()));
    nucleons[0].SetBindingEnergy(0.0);
    return;
  }

  CLHEP::HepRandomEngine& engine = *CLHEP::HepRandom::getTheEngine();
  const CLHEP::Hep3Vector centre = SamplePositions(data.density, engine);
  const CLHEP::Hep3Vector recoil = SampleMomenta(data, engine);
  const double protonMass = HxProton::Proton()->GetPDGMass();
  const double neutronMass = HxNeutron::Neutron()->GetPDGMass();
  for (std::size_t i = 0; i < nucleons.size(); ++i) {
    const double m = nucleons[i].GetDefinition() == HxProton::Proton() ? protonMass : neutronMass;
    const CLHEP::Hep3Vector p = momenta[i] - recoil;
    nucleons[i].SetPosition(CLHEP::Hep3Vector(xs[i], ys[i], zs[i]) - centre);
    nucleons[i].Set4Momentum(CLHEP::HepLorentzVector(p, std::sqrt(p.mag2() + m * m)));
    nucleons[i].SetBindingEnergy(data.bindingEnergy);
  }
}

void HxSampledNucleus::AssignSpecies(int A, int Z) {
  const HxParticleDefinition* proton = HxProton::Proton();
  const HxParticleDefinition* neutron = HxNeutron::Neutron();
  const auto n = static_cast<std::size_t>(A);
  if (A != massNumber || Z != charge || nucleons.size() != n) {
    nucleons.assign(n, HxNucleon());
  }
  massNumber = A;
  charge = Z;
  // floor((i+1) Z / A) exceeds floor(i Z / A) exactly when (i Z mod A) + Z reaches A.
  int remainder = 0;
  for (std::size_t i = 0; i < n; ++i) {
    remainder += Z;
    const bool isProton = remainder >= A;
    if (isProton) {
      remainder -= A;
    }
    nucleons[i].SetDefinition(isProton ? proton : neutron);
    nucleons[i].Hit(nullptr);
  }
}

CLHEP::Hep3Vector HxSampledNucleus::SamplePositions(const HxNuclearDensity& density,
                                                    CLHEP::HepRandomEngine& engine) {
  const std::size_t n = nucleons.size();
  const double scale = std::sqrt(static_cast<double>(n) / static_cast<double>(n - 1));
  const HxParticleDefinition* proton = HxProton::Proton();
  const double protonMass = proton->GetPDGMass();
  const double neutronMass = HxNeutron::Neutron()->GetPDGMass();
  xs.resize(n);
  ys.resize(n);
  zs.resize(n);
  radii.resize(n);
  // The grid spans the nucleus proper; the few nucleons of the far tail share its border.
  PrepareGrid(scale * outerRadius, n);
  CLHEP::Hep3Vector massMoment;
  double totalMass = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    PlaceNucleon(i, density, scale, engine);
    const double m = nucleons[i].GetDefinition() == proton ? protonMass : neutronMass;
    massMoment += m * CLHEP::Hep3Vector(xs[i], ys[i], zs[i]);
    totalMass += m;
  }
  ClearGrid(n);
  return massMoment / totalMass;
}

void HxSampledNucleus::PlaceNucleon(std::size_t i, const HxNuclearDensity& density, double scale,
                                    CLHEP::HepRandomEngine& engine) {
  for (int attempt = 1;; ++attempt) {
    const double r = density.SampleRadius(engine.flat());
    double x, y, z;
    Direction(engine, x, y, z);
    const double scaled = scale * r;
    x *= scaled;
    y *= scaled;
    z *= scaled;
    if (!HasNeighbourWithin(x, y, z) || attempt == kMaximumAttempts) {
      xs[i] = x;
      ys[i] = y;
      zs[i] = z;
      radii[i] = r;
      AddToGrid(i);
      return;
    }
  }
}

CLHEP::Hep3Vector HxSampledNucleus::SampleMomenta(const NucleusData& data,
                                                  CLHEP::HepRandomEngine& engine) {
  // Each species fills its own Fermi sphere, rho_p = Z/A rho, rho_n = N/A rho, so pF of a
  // species is (Z/A)^(1/3) or (N/A)^(1/3) times that of all nucleons.
  const double A = static_cast<double>(massNumber);
  const double protonFactor = std::cbrt(static_cast<double>(charge) / A);
  const double neutronFactor = std::cbrt(static_cast<double>(massNumber - charge) / A);
  const std::size_t n = nucleons.size();
  CLHEP::Hep3Vector totalMomentum;
  momenta.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double factor =
        nucleons[i].GetDefinition() == HxProton::Proton() ? protonFactor : neutronFactor;
    // As SampleFermiMomentum, inlined.
    const double p = factor * FermiMomentumOfAll(data, radii[i]) * LargestOfThree(engine);
    double x, y, z;
    Direction(engine, x, y, z);
    momenta[i].set(p * x, p * y, p * z);
    totalMomentum += momenta[i];
  }
  // The recoil that brings the total momentum to zero, shared equally.
  return totalMomentum / A;
}

bool HxSampledNucleus::StartLoop() {
  nextIndex = 0;
  return !nucleons.empty();
}

HxNucleon* HxSampledNucleus::GetNextNucleon() {
  if (nextIndex >= nucleons.size()) {
    return nullptr;
  }
  return &nucleons[nextIndex++];
}

void HxSampledNucleus::DoLorentzBoost(const CLHEP::Hep3Vector& beta) {
  for (HxNucleon& nucleon : nucleons) {
    CLHEP::HepLorentzVector p = nucleon.Get4Momentum();
    p.boost(beta);
    nucleon.Set4Momentum(p);
  }
  RecordBoost(beta);
}
