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
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The vectorised passes of Init, built twice by GCC on x86-64: for processors with 256-bit
// vectors and for the rest, the choice made once when the library is loaded. Neither uses
// fused multiply-adds (the file is built without contraction), so both give the same numbers.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
#define HX_VECTOR_PASS [[gnu::target_clones("avx2", "default")]]
#else
#define HX_VECTOR_PASS
#endif

namespace {

// Hard-core distance between nucleon centres.
const double kMinimumDistance = 0.4 * CLHEP::fermi;
// Draws per nucleon before its position is accepted regardless. At nuclear densities a
// position is rejected a few per cent of the time, so this bound only guarantees termination.
constexpr int kMaximumAttempts = 1000;
// Up to this mass number the hard-core test compares with every nucleon placed before: a few
// dozen distances cost less than the grid's bookkeeping (the two break even near A = 32).
constexpr int kLargestWithoutGrid = 32;
constexpr std::uint16_t kCrowded = 0x8000;
static_assert(HxSampledNucleus::MaximumMassNumber < kCrowded, "nucleon indices fit below the flag");
// Cells of the Fermi-momentum table over the sampling radius: the cubic through the four
// nodes around r follows the smooth rho^(1/3) to about 1e-8 of the Fermi momentum (the error
// goes as h^4 times its fourth derivative, largest at a Woods-Saxon surface), with a table of
// 8 kB that stays in the cache next to the rest of a collision.
constexpr std::size_t kFermiCells = 1024;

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
// and four terms. Four times faster than std::cos and std::sin together, and free of branches,
// so that a loop of them is vectorised.
struct CosSin {
  double c, s;
};
inline CosSin CosSinOfTurn(const CircleNode* __restrict circle, double v) {
  const double x = v * kCircleNodes;
  const int k = static_cast<int>(x + 0.5); // x >= 0: truncation is the floor
  const double delta = (x - k) * (CLHEP::twopi / kCircleNodes);
  const double d2 = delta * delta;
  // Reciprocal factorials as constants: the compiler keeps a division by a literal.
  constexpr double f3 = 1.0 / 6.0, f5 = 1.0 / 120.0;
  constexpr double f2 = 1.0 / 2.0, f4 = 1.0 / 24.0, f6 = 1.0 / 720.0;
  const double sinDelta = delta * (1.0 - d2 * (f3 - d2 * f5));
  const double cosDelta = 1.0 - d2 * (f2 - d2 * (f4 - d2 * f6));
  const double cosine = circle[k].cosine, sine = circle[k].sine;
  return {cosine * cosDelta - sine * sinDelta, sine * cosDelta + cosine * sinDelta};
}

// v[i] = sqrt(v[i]) for n non-negative numbers, a pass of its own like those below. A square root
// costs as much as a dozen multiplications; the file is built without errno for the maths
// functions, so that the compiler vectorises std::sqrt, which is correctly rounded at any width.
HX_VECTOR_PASS [[gnu::noinline]] void TakeSquareRoots(double* __restrict v, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    v[i] = std::sqrt(v[i]);
  }
}

// The numbers of SampleDirection for a position: sin theta from u1 (cos theta = 2 u1 - 1) is
// 2 sqrt(u1 (1 - u1)), without the cancellation of sqrt(1 - cos^2) near the poles.
inline double HalfSinThetaSquared(double u1) {
  return u1 * (1.0 - u1);
}
struct Vector {
  double x, y, z;
};
// The vector of the given length along the direction of u1, u2, given sqrt(u1 (1 - u1)).
inline Vector AlongDirection(const CircleNode* circle, double u1, double u2, double halfSinTheta,
                             double length) {
  const CosSin phi = CosSinOfTurn(circle, u2);
  const double transverse = 2.0 * halfSinTheta * length;
  return {transverse * phi.c, transverse * phi.s, (2.0 * u1 - 1.0) * length};
}

// A vector uniform in the unit ball from three numbers (see SampleFermiMomentum). With L the
// largest and a, b the other two, the vector is L times the direction of (a / L, b / L);
// multiplied out, L cos theta = 2 a - L and L sin theta = 2 sqrt(a (L - a)), so that only the
// azimuth needs a quotient. The parts before the square root and after it are separate, so
// that the passes over many nucleons can take the roots two at a time.
struct BallNumbers {
  double turn;         // b / L, the azimuth's number
  double cosine;       // 2 a - L
  double halfSineRoot; // a (L - a), whose root is half of L sin theta
};
inline BallNumbers InUnitBall(double u0, double u1, double u2) {
  // Without a branch: which number is the largest is a coin toss.
  const double u12 = u1 > u2 ? u1 : u2;
  const double largest = u0 > u12 ? u0 : u12;
  // The other two in the order drawn: u1 and u2 when u0 is the largest, else u0 and the
  // smaller of u1, u2 (ties, of probability zero, go either way).
  const bool zeroLargest = u0 >= u12;
  const double first = zeroLargest ? u1 : u0;
  const double second = zeroLargest ? u2 : (u2 >= u1 ? u1 : u2);
  // All three zero (the centre): 0 over the smallest positive double, not 0 / 0.
  const double divisor = largest > 0.0 ? largest : std::numeric_limits<double>::denorm_min();
  return {second / divisor, 2.0 * first - largest, first * (largest - first)};
}
inline Vector FromBallNumbers(const CircleNode* circle, double turn, double cosine, double root,
                              double length) {
  const CosSin phi = CosSinOfTurn(circle, turn);
  const double transverse = 2.0 * root * length;
  return {transverse * phi.c, transverse * phi.s, cosine * length};
}

// The passes of Init over all nucleons, one quantity at a time. Each is a function of its own,
// kept out of line, so that the compiler may take its arrays as disjoint (after inlining it
// may not), and free of branches, so that it vectorises them: a loop of table look-ups becomes
// one of gathered loads.

// x, y, z[i]: the vector of length scale * r[i] along the direction of polar[i], azimuth[i],
// given root[i] = sqrt(polar[i] (1 - polar[i])).
HX_VECTOR_PASS [[gnu::noinline]] void
AlongDirections(const CircleNode* __restrict circle, const double* __restrict polar,
                const double* __restrict azimuth, const double* __restrict root,
                const double* __restrict r, double scale, std::size_t n, double* __restrict x,
                double* __restrict y, double* __restrict z) {
  for (std::size_t i = 0; i < n; ++i) {
    const Vector v = AlongDirection(circle, polar[i], azimuth[i], root[i], scale * r[i]);
    x[i] = v.x;
    y[i] = v.y;
    z[i] = v.z;
  }
}

// InUnitBall for the numbers u0, u1, u2[i].
HX_VECTOR_PASS [[gnu::noinline]] void
ToBallNumbers(const double* __restrict u0, const double* __restrict u1, const double* __restrict u2,
              std::size_t n, double* __restrict turn, double* __restrict cosine,
              double* __restrict halfSineRoot) {
  for (std::size_t i = 0; i < n; ++i) {
    const BallNumbers b = InUnitBall(u0[i], u1[i], u2[i]);
    turn[i] = b.turn;
    cosine[i] = b.cosine;
    halfSineRoot[i] = b.halfSineRoot;
  }
}

// p[i] = factor[i] times the cubic through the four nodes around r[i] of the table of the
// Fermi momentum of all nucleons (see NucleusData), in Newton's form at t = -1, 0, 1, 2. The
// table reaches a step beyond the centre and two beyond the sampling radius, so that every r in
// [0, sampling radius] has its four nodes without a clamp.
HX_VECTOR_PASS [[gnu::noinline]] void FermiMomenta(const double* __restrict table,
                                                   double inverseStep, const double* __restrict r,
                                                   const double* __restrict factor, std::size_t n,
                                                   double* __restrict p) {
  for (std::size_t i = 0; i < n; ++i) {
    const double c = r[i] * inverseStep;
    const int k = static_cast<int>(c); // c >= 0: the floor
    const double t = c - static_cast<double>(k);
    const double f0 = table[k], f1 = table[k + 1], f2 = table[k + 2], f3 = table[k + 3];
    const double d1 = f1 - f0;
    const double d2 = f2 - 2.0 * f1 + f0;
    const double d3 = f3 - 3.0 * (f2 - f1) - f0;
    p[i] = factor[i] * (f0 + (t + 1.0) * (d1 + t * (0.5 * d2 + (t - 1.0) * (d3 * (1.0 / 6.0)))));
  }
}

// x, y, z[i]: FromBallNumbers of length[i].
HX_VECTOR_PASS [[gnu::noinline]] void
FromBallNumbers(const CircleNode* __restrict circle, const double* __restrict turn,
                const double* __restrict cosine, const double* __restrict root,
                const double* __restrict length, std::size_t n, double* __restrict x,
                double* __restrict y, double* __restrict z) {
  for (std::size_t i = 0; i < n; ++i) {
    const Vector v = FromBallNumbers(circle, turn[i], cosine[i], root[i], length[i]);
    x[i] = v.x;
    y[i] = v.y;
    z[i] = v.z;
  }
}

// v[i] -= shift for three arrays, and energy[i] = |v[i]|^2 + m[i]^2 for the roots.
HX_VECTOR_PASS [[gnu::noinline]] void Balance(double sx, double sy, double sz,
                                              const double* __restrict m, std::size_t n,
                                              double* __restrict x, double* __restrict y,
                                              double* __restrict z, double* __restrict energy) {
  for (std::size_t i = 0; i < n; ++i) {
    x[i] -= sx;
    y[i] -= sy;
    z[i] -= sz;
    energy[i] = x[i] * x[i] + y[i] * y[i] + z[i] * z[i] + m[i] * m[i];
  }
}

// The hard-core grid (see the members grid and occupied). Grid coordinates are in units of the
// hard core, half a cell, from 0 at -32 hard cores to 64 at +32; clamped into [1, 62.5], their
// integer parts k give the own cell k / 2 and the window's first cell (k - 1) / 2, both inside
// the grid. Clamping is monotonic and shortens no distance, so two centres closer than the
// hard core stay closer than one unit after it: along each axis the interval of +- 1 unit
// around a position meets the two cells of its window at most, and along x, where the
// occupation bits are a unit wide, the three units k - 1, k, k + 1. A window is kept as its
// first unit along x, k - 1 in bits 0-5, and its first cell along y and z above them.
constexpr std::uint32_t kGridCells = 32;
inline std::uint32_t GridCoordinate(double v) {
  const double c = v * (1.0 / kMinimumDistance) + kGridCells;
  const double lower = c > 1.0 ? c : 1.0;
  const double inside = lower < 2 * kGridCells - 1.5 ? lower : 2 * kGridCells - 1.5;
  return static_cast<std::uint32_t>(static_cast<int>(inside)); // positive: the floor
}
struct GridPlace {
  std::uint32_t window, cell;
};
inline GridPlace PlaceInGrid(double x, double y, double z) {
  const std::uint32_t kx = GridCoordinate(x), ky = GridCoordinate(y), kz = GridCoordinate(z);
  return {(kx - 1) | ((ky - 1) >> 1) << 6 | ((kz - 1) >> 1) << 11,
          (kx >> 1) | (ky >> 1) << 5 | (kz >> 1) << 10};
}
// PlaceInGrid for n positions; two at a time where the processor has the instructions (the
// compiler's own vectorisation of the clamps is poor), with the same operations.
[[gnu::noinline]] void PlacesInGrid(const double* __restrict x, const double* __restrict y,
                                    const double* __restrict z, std::size_t n,
                                    std::uint32_t* __restrict window,
                                    std::uint32_t* __restrict cell) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128d inverse = _mm_set1_pd(1.0 / kMinimumDistance);
  const __m128d centre = _mm_set1_pd(kGridCells);
  const __m128d low = _mm_set1_pd(1.0);
  const __m128d high = _mm_set1_pd(2 * kGridCells - 1.5);
  const __m128i one = _mm_set1_epi32(1);
  // The integer parts of two grid coordinates; maxpd gives its second operand for NaN, as the
  // comparison of GridCoordinate does.
  auto coordinates = [&](const double* v) {
    const __m128d c = _mm_add_pd(_mm_mul_pd(_mm_loadu_pd(v), inverse), centre);
    return _mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(c, low), high));
  };
  auto half = [](__m128i k, int shift) { return _mm_slli_epi32(_mm_srli_epi32(k, 1), shift); };
  for (; i + 2 <= n; i += 2) {
    const __m128i kx = coordinates(x + i), ky = coordinates(y + i), kz = coordinates(z + i);
    const __m128i w =
        _mm_or_si128(_mm_or_si128(_mm_sub_epi32(kx, one), half(_mm_sub_epi32(ky, one), 6)),
                     half(_mm_sub_epi32(kz, one), 11));
    const __m128i c = _mm_or_si128(_mm_or_si128(half(kx, 0), half(ky, 5)), half(kz, 10));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(window + i), w);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(cell + i), c);
  }
#endif
  for (; i < n; ++i) {
    const GridPlace p = PlaceInGrid(x[i], y[i], z[i]);
    window[i] = p.window;
    cell[i] = p.cell;
  }
}

// Sum of w[i] v[i] (w null: of v[i]) in two partial sums, which halve the chain of additions.
double Sum(const double* v, const double* w, std::size_t n) {
  double s[2] = {0.0, 0.0};
  std::size_t i = 0;
  for (; i + 2 <= n; i += 2) {
    for (std::size_t k = 0; k < 2; ++k) {
      s[k] += w == nullptr ? v[i + k] : w[i + k] * v[i + k];
    }
  }
  for (; i < n; ++i) {
    s[0] += w == nullptr ? v[i] : w[i] * v[i];
  }
  return s[0] + s[1];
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
                   1.0,
                   0.0,
                   {},
                   {},
                   {},
                   0.0,
                   0.0,
                   {}};
  // Protons are spread evenly: floor((i+1) Z / A) exceeds floor(i Z / A) exactly when
  // (i Z mod A) + Z reaches A. Each species fills its own Fermi sphere, rho_p = Z/A rho,
  // rho_n = N/A rho, so pF of a species is (Z/A)^(1/3) or (N/A)^(1/3) times that of all.
  const HxParticleDefinition* proton = HxProton::Proton();
  const HxParticleDefinition* neutron = HxNeutron::Neutron();
  const double protonFactor = std::cbrt(static_cast<double>(Z) / A);
  const double neutronFactor = std::cbrt(static_cast<double>(A - Z) / A);
  int remainder = 0;
  for (int i = 0; i < A; ++i) {
    remainder += Z;
    const bool isProton = remainder >= A;
    if (isProton) {
      remainder -= A;
    }
    const HxParticleDefinition* type = isProton ? proton : neutron;
    data.definitions.push_back(type);
    data.masses.push_back(type->GetPDGMass());
    data.fermiFactors.push_back(isProton ? protonFactor : neutronFactor);
    data.totalMass += type->GetPDGMass();
  }
  if (A > 1) {
    data.scale = std::sqrt(static_cast<double>(A) / static_cast<double>(A - 1));
    // Fraction 1 of the nucleons: a species' own Fermi momentum is this times its factor.
    data.fermiStep = data.density.GetSamplingRadius() / static_cast<double>(kFermiCells);
    data.fermiInverseStep = 1.0 / data.fermiStep;
    // At r = -1 ... kFermiCells + 2 steps: the density's formula is smooth through the centre.
    data.fermiTable.resize(kFermiCells + 4);
    for (std::size_t k = 0; k < data.fermiTable.size(); ++k) {
      const double r = data.fermiStep * (static_cast<double>(k) - 1.0);
      data.fermiTable[k] = data.density.GetFermiMomentum(r, 1.0);
    }
  }
  knownNuclei.push_back(std::move(data));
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

CLHEP::Hep3Vector HxSampledNucleus::SampleDirection(CLHEP::HepRandomEngine& engine) {
  const double u1 = engine.flat();
  const double u2 = engine.flat();
  const Vector v = AlongDirection(UnitCircle(), u1, u2, std::sqrt(HalfSinThetaSquared(u1)), 1.0);
  return {v.x, v.y, v.z};
}

CLHEP::Hep3Vector HxSampledNucleus::SampleFermiMomentum(double fermiMomentum,
                                                        CLHEP::HepRandomEngine& engine) {
  double u[3];
  for (double& v : u) {
    v = engine.flat();
  }
  const BallNumbers b = InUnitBall(u[0], u[1], u[2]);
  const Vector p =
      FromBallNumbers(UnitCircle(), b.turn, b.cosine, std::sqrt(b.halfSineRoot), fermiMomentum);
  return {p.x, p.y, p.z};
}

void HxSampledNucleus::PrepareGrid(std::size_t n) {
  overflow.clear();
  // A sampling that ended in an exception left its nucleons in the cells.
  constexpr std::size_t g = kGridCells;
  if (grid.size() != g * g * g || gridInUse) {
    grid.assign(g * g * g, 0);
    occupied.assign(g * g, 0);
  }
  gridInUse = true;
  windows.resize(n);
  cells.resize(n);
}

inline bool HxSampledNucleus::WindowIsEmpty(std::uint32_t window) const {
  // Four rows of occupation bits, from data that stays in the first-level cache.
  const std::uint64_t* row = occupied.data() + (window >> 6);
  const std::uint64_t bits = row[0] | row[1] | row[kGridCells] | row[kGridCells + 1];
  return ((bits >> (window & 63)) & 7u) == 0;
}

bool HxSampledNucleus::HasNeighbourInCells(std::uint32_t window, double x, double y,
                                           double z) const {
  // The occupied units of the window, by their bits: unit u of row r (y, y + 1, z, z + 1) at
  // bit u + 4 r. Two nucleons in one cell may send the loop to it twice, which does no harm.
  constexpr std::uint32_t g = kGridCells;
  const std::uint32_t rows = window >> 6;
  const std::uint32_t column = window & 63;
  const std::uint64_t* row = occupied.data() + rows;
  std::uint32_t filled =
      static_cast<std::uint32_t>((row[0] >> column & 7u) | (row[1] >> column & 7u) << 4 |
                                 (row[g] >> column & 7u) << 8 | (row[g + 1] >> column & 7u) << 12);
  constexpr std::uint32_t offsets[4] = {0, 1, g, g + 1}; // in rows
  const double d2 = kMinimumDistance * kMinimumDistance;
  // Grid entries are nucleon indices plus one.
  auto distance2 = [this, x, y, z](std::size_t entry) {
    const double dx = x - xs[entry - 1];
    const double dy = y - ys[entry - 1];
    const double dz = z - zs[entry - 1];
    return dx * dx + dy * dy + dz * dz;
  };
  bool crowded = false;
  for (; filled != 0; filled &= filled - 1) {
    const auto bit = static_cast<std::uint32_t>(__builtin_ctz(filled));
    const std::uint16_t entry = grid[(rows + offsets[bit >> 2]) << 5 | (column + (bit & 3u)) >> 1];
    if (distance2(entry & (kCrowded - 1u)) < d2) {
      return true;
    }
    crowded |= (entry & kCrowded) != 0;
  }
  if (crowded) {
    for (std::uint32_t entry : overflow) {
      if (distance2(entry) < d2) {
        return true;
      }
    }
  }
  return false;
}

void HxSampledNucleus::ClearGrid(std::size_t n) {
  // Only the cells and rows that were filled, instead of the whole grid.
  for (std::size_t i = 0; i < n; ++i) {
    grid[cells[i]] = 0;
    occupied[cells[i] >> 5] = 0;
  }
  gridInUse = false;
  overflow.clear();
}

void HxSampledNucleus::Init(int A, int Z) {
  CheckNucleus(A, Z);
  const NucleusData& data = FindNucleusData(A, Z);
  outerRadius = data.density.GetOuterRadius();
  nextIndex = 0;
  ResetVelocity();
  const auto n = static_cast<std::size_t>(A);
  if (A != massNumber || Z != charge || nucleons.size() != n) {
    nucleons.assign(n, HxNucleon());
  }
  massNumber = A;
  charge = Z;

  if (A == 1) {
    nucleons[0].SetDefinition(data.definitions[0]);
    nucleons[0].SetPosition(CLHEP::Hep3Vector());
    nucleons[0].Set4Momentum(CLHEP::HepLorentzVector(0.0, 0.0, 0.0, data.masses[0]));
    nucleons[0].SetBindingEnergy(0.0);
    nucleons[0].Hit(nullptr);
    return;
  }

  CLHEP::HepRandomEngine& engine = *CLHEP::HepRandom::getTheEngine();
  const CLHEP::Hep3Vector centre = SamplePositions(data, engine);
  const CLHEP::Hep3Vector recoil = SampleMomenta(data, engine);
  // The balanced momenta and their energies on shell, then the one pass over the nucleons.
  Balance(recoil.x(), recoil.y(), recoil.z(), data.masses.data(), n, pxs.data(), pys.data(),
          pzs.data(), roots.data());
  TakeSquareRoots(roots.data(), n);
  const double* px = pxs.data();
  const double* py = pys.data();
  const double* pz = pzs.data();
  const double* energy = roots.data();
  const double cx = centre.x(), cy = centre.y(), cz = centre.z();
  const double* x = xs.data();
  const double* y = ys.data();
  const double* z = zs.data();
  const HxParticleDefinition* const* definition = data.definitions.data();
  for (std::size_t i = 0; i < n; ++i) {
    HxNucleon& nucleon = nucleons[i];
    nucleon.SetDefinition(definition[i]);
    nucleon.SetPosition(CLHEP::Hep3Vector(x[i] - cx, y[i] - cy, z[i] - cz));
    nucleon.Set4Momentum(CLHEP::HepLorentzVector(px[i], py[i], pz[i], energy[i]));
    nucleon.SetBindingEnergy(data.bindingEnergy);
    nucleon.Hit(nullptr);
  }
}

CLHEP::Hep3Vector HxSampledNucleus::SamplePositions(const NucleusData& data,
                                                    CLHEP::HepRandomEngine& engine) {
  const std::size_t n = nucleons.size();
  const double scale = data.scale;
  const HxNuclearDensity& density = data.density;
  xs.resize(n);
  ys.resize(n);
  zs.resize(n);
  radii.resize(n);
  roots.resize(n);
  turns.resize(n);
  cosines.resize(n);
  lengths.resize(n);
  pxs.resize(n);
  pys.resize(n);
  pzs.resize(n);
  numbers.resize(3 * n);
  engine.flatArray(static_cast<int>(3 * n), numbers.data());
  // The first attempts of all nucleons, one quantity at a time: the radii, the sines of the
  // polar angles, the positions.
  const double* radiusNumber = numbers.data();
  const double* polarNumber = radiusNumber + n;
  const double* azimuthNumber = polarNumber + n;
  density.SampleRadii(radiusNumber, n, radii.data());
  for (std::size_t i = 0; i < n; ++i) {
    roots[i] = HalfSinThetaSquared(polarNumber[i]);
  }
  TakeSquareRoots(roots.data(), n);
  AlongDirections(UnitCircle(), polarNumber, azimuthNumber, roots.data(), radii.data(), scale, n,
                  xs.data(), ys.data(), zs.data());
  if (n > static_cast<std::size_t>(kLargestWithoutGrid)) {
    PlaceWithGrid(density, scale, engine);
  } else {
    PlaceWithoutGrid(density, scale, engine);
  }
  const double* mass = data.masses.data();
  const double inverseMass = 1.0 / data.totalMass;
  return {Sum(xs.data(), mass, n) * inverseMass, Sum(ys.data(), mass, n) * inverseMass,
          Sum(zs.data(), mass, n) * inverseMass};
}

void HxSampledNucleus::Redraw(std::size_t i, const HxNuclearDensity& density, double scale,
                              CLHEP::HepRandomEngine& engine) {
  double u[3];
  engine.flatArray(3, u);
  radii[i] = density.SampleRadius(u[0]);
  const Vector v = AlongDirection(UnitCircle(), u[1], u[2], std::sqrt(HalfSinThetaSquared(u[1])),
                                  scale * radii[i]);
  xs[i] = v.x;
  ys[i] = v.y;
  zs[i] = v.z;
}

void HxSampledNucleus::PlaceWithGrid(const HxNuclearDensity& density, double scale,
                                     CLHEP::HepRandomEngine& engine) {
  const std::size_t n = nucleons.size();
  PrepareGrid(n);
  PlacesInGrid(xs.data(), ys.data(), zs.data(), n, windows.data(), cells.data());
  std::uint16_t* cell = grid.data();
  std::uint64_t* row = occupied.data();
  const std::uint32_t* own = cells.data();
  const std::uint32_t* window = windows.data();
  for (std::size_t i = 0; i < n; ++i) {
    // Most windows are empty; the others are measured, and the nucleon perhaps drawn again.
    if (!WindowIsEmpty(window[i])) {
      PlaceInCrowd(i, density, scale, engine);
    }
    // The row of the own cell, at the unit after the window's first (see GridCoordinate).
    const std::uint32_t c = own[i];
    row[c >> 5] |= std::uint64_t{2} << (window[i] & 63);
    const auto entry = static_cast<std::uint16_t>(i + 1);
    if (cell[c] == 0) {
      cell[c] = entry;
    } else {
      cell[c] |= kCrowded;
      overflow.push_back(entry);
    }
  }
  ClearGrid(n);
}

void HxSampledNucleus::PlaceInCrowd(std::size_t i, const HxNuclearDensity& density, double scale,
                                    CLHEP::HepRandomEngine& engine) {
  for (int attempt = 1; attempt < kMaximumAttempts; ++attempt) {
    if (!HasNeighbourInCells(windows[i], xs[i], ys[i], zs[i])) {
      return;
    }
    Redraw(i, density, scale, engine);
    const GridPlace p = PlaceInGrid(xs[i], ys[i], zs[i]);
    windows[i] = p.window;
    cells[i] = p.cell;
    if (WindowIsEmpty(p.window)) {
      return;
    }
  }
}

void HxSampledNucleus::PlaceWithoutGrid(const HxNuclearDensity& density, double scale,
                                        CLHEP::HepRandomEngine& engine) {
  const double d2 = kMinimumDistance * kMinimumDistance;
  const std::size_t n = nucleons.size();
  for (std::size_t i = 1; i < n; ++i) {
    for (int attempt = 1;; ++attempt) {
      const double x = xs[i], y = ys[i], z = zs[i];
      // The nearest by a running minimum: a few dozen distances, too few for the set-up of
      // a vectorised loop.
      double nearest = d2;
      for (std::size_t j = 0; j < i; ++j) {
        const double dx = x - xs[j];
        const double dy = y - ys[j];
        const double dz = z - zs[j];
        const double distance2 = dx * dx + dy * dy + dz * dz;
        nearest = distance2 < nearest ? distance2 : nearest;
      }
      if (!(nearest < d2) || attempt == kMaximumAttempts) {
        break;
      }
      Redraw(i, density, scale, engine);
    }
  }
}

CLHEP::Hep3Vector HxSampledNucleus::SampleMomenta(const NucleusData& data,
                                                  CLHEP::HepRandomEngine& engine) {
  const std::size_t n = nucleons.size();
  engine.flatArray(static_cast<int>(3 * n), numbers.data());
  const double* u0 = numbers.data();
  ToBallNumbers(u0, u0 + n, u0 + 2 * n, n, turns.data(), cosines.data(), roots.data());
  TakeSquareRoots(roots.data(), n);
  // Scaled by the local Fermi momentum of the nucleon's species at the radius it was drawn at.
  FermiMomenta(data.fermiTable.data(), data.fermiInverseStep, radii.data(),
               data.fermiFactors.data(), n, lengths.data());
  FromBallNumbers(UnitCircle(), turns.data(), cosines.data(), roots.data(), lengths.data(), n,
                  pxs.data(), pys.data(), pzs.data());
  // The recoil that brings the total momentum to zero, shared equally.
  const double inverseA = 1.0 / static_cast<double>(n);
  return {Sum(pxs.data(), nullptr, n) * inverseA, Sum(pys.data(), nullptr, n) * inverseA,
          Sum(pzs.data(), nullptr, n) * inverseA};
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
