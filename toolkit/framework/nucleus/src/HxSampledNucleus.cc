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
#include <stdexcept>
#include <string>
#include <utility>

namespace {

// Hard-core distance between nucleon centres.
const double kMinimumDistance = 0.4 * CLHEP::fermi;
// Draws per nucleon before its position is accepted regardless. At nuclear densities a
// position is rejected a few per cent of the time, so this bound only guarantees termination.
constexpr int kMaximumAttempts = 1000;
// Up to this mass number the hard-core test compares with every nucleon placed before: a few
// dozen distances cost less than the grid's bookkeeping (the two break even near A = 32).
constexpr int kLargestWithoutGrid = 32;
// Grid cells two hard-core distances wide (see HasNeighbourWithin); a cell then holds 0.08
// nucleons on average at nuclear density, and one in fifty shares its cell with an earlier one.
const double kCellWidth = 2.0 * kMinimumDistance;
// The coordinates of the point that empty grid cells refer to: far from every nucleon.
const double kFarAway = 1e100 * CLHEP::mm;
constexpr std::uint16_t kCrowded = 0x8000;
static_assert(HxSampledNucleus::MaximumMassNumber < kCrowded,
              "position indices fit below the flag");
// Nodes of the Fermi-momentum table over the sampling radius: the cubic through the four
// nodes around r follows the smooth rho^(1/3) to about 1e-8 of the Fermi momentum (the error
// goes as h^4 times its fourth derivative, largest at a Woods-Saxon surface), with a table of
// 8 kB that stays in the cache next to the rest of a collision.
constexpr std::size_t kFermiNodes = 1025;

// cos(2 pi k / n) and sin(2 pi k / n) for k = 0 ... n, built on first use and never changed.
constexpr int kCircleNodes = 256;
struct CircleNode {
  double cosine, sine;
};
const CircleNode* UnitCircle() {
  static const std::vector<CircleNode> table = [] {
    std::vector<CircleNode> nodes(kCircleNodes + 1);
    for (int k = 0; k <= kCircleNodes; ++k) {
      const double phi = CLHEP::twopi * k / kCircleNodes;
      nodes[k] = {std::cos(phi), std::sin(phi)};
    }
    return nodes;
  }();
  return table.data();
}

// cos and sin of 2 pi v for v in [0, 1]: the nearest node of the table, turned by the rest
// delta, |delta| <= pi / 256, whose sine and cosine the Taylor series give to 1e-17 with three
// and four terms. Four times faster than std::cos and std::sin together.
inline void CosSinOfTurn(const CircleNode* circle, double v, double& c, double& s) {
  const double x = v * kCircleNodes;
  const int k = static_cast<int>(x + 0.5); // x >= 0: truncation is the floor
  const double delta = (x - k) * (CLHEP::twopi / kCircleNodes);
  const double d2 = delta * delta;
  // Reciprocal factorials as constants: the compiler keeps a division by a literal.
  constexpr double f3 = 1.0 / 6.0, f5 = 1.0 / 120.0;
  constexpr double f2 = 1.0 / 2.0, f4 = 1.0 / 24.0, f6 = 1.0 / 720.0;
  const double sinDelta = delta * (1.0 - d2 * (f3 - d2 * f5));
  const double cosDelta = 1.0 - d2 * (f2 - d2 * (f4 - d2 * f6));
  c = circle[k].cosine * cosDelta - circle[k].sine * sinDelta;
  s = circle[k].sine * cosDelta + circle[k].cosine * sinDelta;
}

// The unit vector of SampleDirection for the numbers u1, u2, written into three doubles.
inline void Direction(const CircleNode* circle, double u1, double u2, double& x, double& y,
                      double& z) {
  z = 2.0 * u1 - 1.0;
  // sin theta = sqrt(1 - z^2), without the cancellation near the poles.
  const double sinTheta = 2.0 * std::sqrt(u1 * (1.0 - u1));
  double c, s;
  CosSinOfTurn(circle, u2, c, s);
  x = sinTheta * c;
  y = sinTheta * s;
}

// A vector uniform in the unit ball from three numbers (see SampleFermiMomentum).
inline void InUnitBall(const CircleNode* circle, const double* u, double& x, double& y, double& z) {
  const double largest = std::max(u[0], std::max(u[1], u[2]));
  // The other two in the order drawn (a tie, of probability zero, repeats one of them).
  const double first = u[0] == largest ? u[1] : u[0];
  const double second = u[2] == largest ? u[1] : u[2];
  const double scale = largest > 0.0 ? 1.0 / largest : 0.0; // all zero: the centre
  Direction(circle, first * scale, second * scale, x, y, z);
  x *= largest;
  y *= largest;
  z *= largest;
}

// A nucleon's position from its three numbers (see the class comment): radius, direction,
// and the scale that keeps the mean square radius after re-centring.
inline void Position(const CircleNode* circle, const double* u, const HxNuclearDensity& density,
                     double scale, double& x, double& y, double& z, double& r) {
  r = density.SampleRadius(u[0]);
  Direction(circle, u[1], u[2], x, y, z);
  const double scaled = scale * r;
  x *= scaled;
  y *= scaled;
  z *= scaled;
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
                   0.0,
                   {}};
  if (A > 1) {
    // Fraction 1 of the nucleons: a species' own Fermi momentum is this times f^(1/3).
    data.fermiStep = data.density.GetSamplingRadius() / static_cast<double>(kFermiNodes - 1);
    data.fermiInverseStep = 1.0 / data.fermiStep;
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

inline double HxSampledNucleus::FermiMomentumOfAll(const NucleusData& data, double r) {
  // r lies in [0, sampling radius]. Nodes k - 1 ... k + 2 around it, in Newton's form at
  // t = -1, 0, 1, 2; the clamp keeps the four inside the table, so that the first and the last
  // cell use t outside [0, 1).
  const double c = r * data.fermiInverseStep;
  const std::size_t k =
      std::clamp<std::size_t>(static_cast<std::size_t>(c), 1, data.fermiTable.size() - 3);
  const double t = c - static_cast<double>(k);
  const double* f = &data.fermiTable[k - 1];
  const double d1 = f[1] - f[0];
  const double d2 = f[2] - 2.0 * f[1] + f[0];
  const double d3 = f[3] - 3.0 * (f[2] - f[1]) - f[0];
  return f[0] + (t + 1.0) * (d1 + t * (0.5 * d2 + (t - 1.0) * (d3 * (1.0 / 6.0))));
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
  const double u1 = engine.flat();
  const double u2 = engine.flat();
  double x, y, z;
  Direction(UnitCircle(), u1, u2, x, y, z);
  return {x, y, z};
}

CLHEP::Hep3Vector HxSampledNucleus::SampleFermiMomentum(double fermiMomentum,
                                                        CLHEP::HepRandomEngine& engine) {
  double u[3];
  for (double& v : u) {
    v = engine.flat();
  }
  double x, y, z;
  InUnitBall(UnitCircle(), u, x, y, z);
  return fermiMomentum * CLHEP::Hep3Vector(x, y, z);
}

void HxSampledNucleus::PrepareGrid(double halfWidth, std::size_t n) {
  overflow.clear();
  useGrid = n > static_cast<std::size_t>(kLargestWithoutGrid);
  if (!useGrid) {
    return;
  }
  inverseCell = 1.0 / kCellWidth;
  gridOrigin = -halfWidth;
  // At least two cells per axis for the window of HasNeighbourWithin.
  gridSize = std::max<std::size_t>(
      2, static_cast<std::size_t>(std::ceil(2.0 * halfWidth * inverseCell)) + 1);
  const std::size_t cells = gridSize * gridSize * gridSize;
  // A sampling that ended in an exception left its nucleons in the cells.
  if (grid.size() != cells || gridInUse) {
    grid.assign(cells, 0);
  }
  gridInUse = true;
  usedCells.resize(n);
}

inline HxSampledNucleus::GridPlace HxSampledNucleus::Locate(double x, double y, double z) const {
  // Positions lie within a few sampling radii of the grid, so the cell coordinates fit an int;
  // truncation towards zero is the floor wherever the clamp does not replace it by 0.
  const int last = static_cast<int>(gridSize) - 1;
  const double reach = kMinimumDistance * inverseCell;
  std::size_t cell = 0, window = 0;
  for (double v : {x, y, z}) {
    const double c = (v - gridOrigin) * inverseCell;
    cell = cell * gridSize + static_cast<std::size_t>(std::clamp(static_cast<int>(c), 0, last));
    window = window * gridSize +
             static_cast<std::size_t>(std::clamp(static_cast<int>(c - reach), 0, last - 1));
  }
  return {cell, window};
}

inline bool HxSampledNucleus::HasNeighbourWithin(std::size_t placed, const GridPlace& place,
                                                 double x, double y, double z) const {
  const double d2 = kMinimumDistance * kMinimumDistance;
  auto distance2 = [&](std::size_t slot) {
    const double dx = x - xs[slot];
    const double dy = y - ys[slot];
    const double dz = z - zs[slot];
    return dx * dx + dy * dy + dz * dz;
  };
  if (!useGrid) {
    double nearest = d2;
    for (std::size_t slot = 1; slot <= placed; ++slot) {
      nearest = std::min(nearest, distance2(slot));
    }
    return nearest < d2;
  }
  // The cells are as wide as the interval [v - d, v + d] along each axis, so that interval
  // meets two adjacent cells at most: the search looks at a fixed window of 2 x 2 x 2 cells.
  // Positions beyond the grid are clamped into its border cells, both when stored and here;
  // clamping is monotonic, so two centres closer than d still fall into the window.
  const std::size_t g = gridSize;
  const std::uint16_t* w = grid.data() + place.window;
  const unsigned entries[8] = {w[0],     w[1],         w[g],         w[g + 1],
                               w[g * g], w[g * g + 1], w[g * g + g], w[g * g + g + 1]};
  unsigned any = 0;
  for (unsigned e : entries) {
    any |= e;
  }
  // Most windows are empty; in the others all eight are measured without a branch, an empty
  // cell referring to the far point.
  if (any == 0) {
    return false;
  }
  double nearest = d2;
  for (unsigned e : entries) {
    nearest = std::min(nearest, distance2(e & ~unsigned{kCrowded}));
  }
  if (nearest < d2) {
    return true;
  }
  if ((any & kCrowded) != 0) {
    for (std::uint32_t slot : overflow) {
      if (distance2(slot) < d2) {
        return true;
      }
    }
  }
  return false;
}

inline void HxSampledNucleus::AddToGrid(std::size_t i, std::size_t cell) {
  const std::size_t slot = i + 1;
  std::uint16_t& entry = grid[cell];
  if (entry == 0) {
    entry = static_cast<std::uint16_t>(slot);
  } else {
    entry |= kCrowded;
    overflow.push_back(static_cast<std::uint32_t>(slot));
  }
  usedCells[i] = static_cast<std::uint32_t>(cell);
}

void HxSampledNucleus::ClearGrid(std::size_t n) {
  // Only the cells that were filled, instead of the whole grid.
  if (useGrid) {
    for (std::size_t i = 0; i < n; ++i) {
      grid[usedCells[i]] = 0;
    }
    gridInUse = false;
  }
  overflow.clear();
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
  const HxParticleDefinition* proton = HxProton::Proton();
  const double protonMass = proton->GetPDGMass();
  const double neutronMass = HxNeutron::Neutron()->GetPDGMass();
  for (std::size_t i = 0; i < nucleons.size(); ++i) {
    const double m = nucleons[i].GetDefinition() == proton ? protonMass : neutronMass;
    const CLHEP::Hep3Vector p = momenta[i] - recoil;
    nucleons[i].SetPosition(CLHEP::Hep3Vector(xs[i + 1], ys[i + 1], zs[i + 1]) - centre);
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
  xs.resize(n + 1);
  ys.resize(n + 1);
  zs.resize(n + 1);
  xs[0] = ys[0] = zs[0] = kFarAway;
  radii.resize(n);
  numbers.resize(3 * n);
  // The grid spans the nucleus proper; the few nucleons of the far tail share its border.
  PrepareGrid(scale * outerRadius, n);
  engine.flatArray(static_cast<int>(3 * n), numbers.data());
  // The first attempts of all nucleons in one pass: their look-ups in the radius table are
  // independent, so the processor overlaps them.
  const CircleNode* circle = UnitCircle();
  for (std::size_t i = 0; i < n; ++i) {
    Position(circle, &numbers[3 * i], density, scale, xs[i + 1], ys[i + 1], zs[i + 1], radii[i]);
  }
  CLHEP::Hep3Vector massMoment;
  double totalMass = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    PlaceNucleon(i, density, scale, engine);
    const double m = nucleons[i].GetDefinition() == proton ? protonMass : neutronMass;
    massMoment += m * CLHEP::Hep3Vector(xs[i + 1], ys[i + 1], zs[i + 1]);
    totalMass += m;
  }
  ClearGrid(n);
  return massMoment / totalMass;
}

inline void HxSampledNucleus::PlaceNucleon(std::size_t i, const HxNuclearDensity& density,
                                           double scale, CLHEP::HepRandomEngine& engine) {
  const std::size_t slot = i + 1;
  for (int attempt = 1;; ++attempt) {
    const double x = xs[slot], y = ys[slot], z = zs[slot];
    const GridPlace place = useGrid ? Locate(x, y, z) : GridPlace{0, 0};
    if (!HasNeighbourWithin(i, place, x, y, z) || attempt == kMaximumAttempts) {
      if (useGrid) {
        AddToGrid(i, place.cell);
      }
      return;
    }
    double redrawn[3];
    engine.flatArray(3, redrawn);
    Position(UnitCircle(), redrawn, density, scale, xs[slot], ys[slot], zs[slot], radii[i]);
  }
}

CLHEP::Hep3Vector HxSampledNucleus::SampleMomenta(const NucleusData& data,
                                                  CLHEP::HepRandomEngine& engine) {
  // Each species fills its own Fermi sphere, rho_p = Z/A rho, rho_n = N/A rho, so pF of a
  // species is (Z/A)^(1/3) or (N/A)^(1/3) times that of all nucleons.
  const double A = static_cast<double>(massNumber);
  const double protonFactor = std::cbrt(static_cast<double>(charge) / A);
  const double neutronFactor = std::cbrt(static_cast<double>(massNumber - charge) / A);
  const HxParticleDefinition* proton = HxProton::Proton();
  const CircleNode* circle = UnitCircle();
  const std::size_t n = nucleons.size();
  momenta.resize(n);
  numbers.resize(3 * n);
  engine.flatArray(static_cast<int>(3 * n), numbers.data());
  // The Fermi momenta first, in a pass of independent table look-ups that the processor
  // overlaps; they take the place of the radii.
  std::vector<double>& fermi = radii;
  for (std::size_t i = 0; i < n; ++i) {
    const double factor = nucleons[i].GetDefinition() == proton ? protonFactor : neutronFactor;
    fermi[i] = factor * FermiMomentumOfAll(data, radii[i]);
  }
  double sx = 0.0, sy = 0.0, sz = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double pF = fermi[i];
    double x, y, z;
    InUnitBall(circle, &numbers[3 * i], x, y, z);
    momenta[i].set(pF * x, pF * y, pF * z);
    sx += pF * x;
    sy += pF * y;
    sz += pF * z;
  }
  // The recoil that brings the total momentum to zero, shared equally.
  return CLHEP::Hep3Vector(sx, sy, sz) / A;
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
  // CLHEP's HepLorentzVector::boost with the factors of beta alone worked out once for all
  // nucleons: the same operations in the same order, so the same result bit for bit.
  const double bx = beta.x(), by = beta.y(), bz = beta.z();
  const double b2 = bx * bx + by * by + bz * bz;
  const double gamma = 1.0 / std::sqrt(1.0 - b2);
  const double gamma2 = b2 > 0.0 ? (gamma - 1.0) / b2 : 0.0;
  for (HxNucleon& nucleon : nucleons) {
    const CLHEP::HepLorentzVector& p = nucleon.Get4Momentum();
    const double bp = bx * p.x() + by * p.y() + bz * p.z();
    nucleon.Set4Momentum(CLHEP::HepLorentzVector(p.x() + gamma2 * bp * bx + gamma * bx * p.t(),
                                                 p.y() + gamma2 * bp * by + gamma * by * p.t(),
                                                 p.z() + gamma2 * bp * bz + gamma * bz * p.t(),
                                                 gamma * (p.t() + bp)));
  }
  RecordBoost(beta);
}
