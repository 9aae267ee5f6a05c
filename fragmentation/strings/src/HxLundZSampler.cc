// Exact draws of z from the Lund symmetric fragmentation function: tabulated envelopes on a grid
// of c, a log-concave envelope made for c itself beyond it.
#include "detail/HxLundZSampler.hh"

#include "HxFastMath.hh"
#include "HxHadronicException.hh"

#include <CLHEP/Random/RandomEngine.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

namespace {

constexpr int kMantissaBits = 10;     // bins of a table node's place within its octave
constexpr double kStep = 0.25;        // fall of ln g across a piece of a table
constexpr double kDepth = 16.;        // where a table's tails begin
constexpr double kDrop = 0.6;         // the log-concave envelope's points
constexpr double kMargin = 1. + 1e-9; // upper bounds above the rounding of g's evaluation

// In s = -ln z: h(s; c) = ln q = a ln(1 - e^-s) - c (e^s - 1), ln(1 - e^-s) = ln(e^s - 1) - s.
double H(double a, double c, double s) {
  const double em1 = std::expm1(s);
  return (a > 0. ? a * (std::log(em1) - s) : 0.) - c * em1;
}

double Slope(double a, double c, double s) {
  return (a > 0. ? a / std::expm1(s) : 0.) - c * std::exp(s);
}

// The point between inside (f >= 0) and outside (f < 0) where f changes sign.
template <class F> double Bisect(F f, double inside, double outside, int steps) {
  for (int i = 0; i < steps; ++i) {
    const double mid = 0.5 * (inside + outside);
    (f(mid) >= 0. ? inside : outside) = mid;
  }
  return outside;
}

} // namespace

HxLundZSampler::HxLundZSampler(double a)
    : a(a), perOctave(std::max(16, 8 * static_cast<int>(std::ceil(a)))),
      tables(static_cast<std::size_t>((kMaxLog2 - kMinLog2) * perOctave)) {
  for (std::size_t j = 0; j <= tables.size(); ++j) {
    nodes.push_back(std::exp2(kMinLog2 + double(j) / perOctave));
  }
  subOctave.resize(std::size_t(1) << kMantissaBits);
  for (std::size_t i = 0; i < subOctave.size(); ++i) {
    const double m = 1. + double(i) / double(subOctave.size()); // the bin's lower edge
    subOctave[i] = static_cast<int>(std::floor(perOctave * std::log2(m)));
  }
}

HxLundZSampler::~HxLundZSampler() = default;

double HxLundZSampler::LogG(double c, double z) const {
  return -std::log(z) + (a > 0. ? a * std::log1p(-z) : 0.) - c * (1. / z - 1.);
}

// The root in (0, 1] of (1 - a) z^2 - (1 + c) z + c, written without a difference.
double HxLundZSampler::Mode(double c) const {
  return 2. * c / ((1. + c) + std::sqrt((1. - c) * (1. - c) + 4. * a * c));
}

const HxLundZSampler::Table* HxLundZSampler::TableFor(double c) const {
  if (!(c >= nodes.front() && c < nodes.back())) {
    return nullptr;
  }
  // The node at or below c from c's exponent and mantissa bits (c is normal here).
  const std::uint64_t bits = hxfast::Bits(c);
  const int exponent = static_cast<int>(bits >> 52) - 1023;
  const auto bin = static_cast<std::size_t>((bits >> (52 - kMantissaBits)) &
                                            ((std::uint64_t(1) << kMantissaBits) - 1));
  auto j = static_cast<std::size_t>((exponent - kMinLog2) * perOctave + subOctave[bin]);
  while (nodes[j] > c) {
    --j;
  }
  while (nodes[j + 1] <= c) {
    ++j;
  }
  std::unique_ptr<Table>& t = tables[j];
  if (t == nullptr) {
    t = MakeTable(nodes[j], nodes[j + 1]);
  }
  return t.get();
}

// Pieces between the points where ln g(c0) has fallen by kStep, 2 kStep, ... from its maximum;
// each piece's upper bound g(c0) at its end nearer the maximum, lower bound g(c1) at the other.
std::unique_ptr<HxLundZSampler::Table> HxLundZSampler::MakeTable(double c0, double c1) const {
  auto t = std::make_unique<Table>();
  t->c0 = c0;
  const double z0 = Mode(c0);
  t->logScale = LogG(c0, z0);
  std::vector<double> edges = {z0};
  for (double fall = kStep; fall <= kDepth && edges.front() > 0.; fall += kStep) {
    const auto f = [&](double z) { return LogG(c0, z) - t->logScale + fall; };
    edges.insert(edges.begin(), Bisect(f, edges.front(), 0., 64));
  }
  edges.insert(edges.begin(), 0.);
  for (double fall = kStep; fall <= kDepth && edges.back() < 1.; fall += kStep) {
    const auto f = [&](double z) { return LogG(c0, z) - t->logScale + fall; };
    if (f(1.) >= 0.) { // a = 0: g(1) above this level; the last piece ends at 1
      break;
    }
    edges.push_back(Bisect(f, edges.back(), 1., 64));
  }
  if (edges.back() < 1.) {
    edges.push_back(1.);
  }
  const auto g = [&](double c, double z) {
    return z > 0. && (z < 1. || a == 0.) ? std::exp(LogG(c, z) - t->logScale) : 0.;
  };
  double total = 0.;
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    Piece p;
    p.lo = edges[i];
    p.width = edges[i + 1] - edges[i];
    const bool rising = edges[i + 1] <= z0;
    p.upper = kMargin * g(c0, rising ? edges[i + 1] : edges[i]);
    p.ratio = p.upper > 0. ? std::min(g(c1, rising ? edges[i] : edges[i + 1]) / p.upper, 1.) : 0.;
    total += p.upper * p.width;
    t->pieces.push_back(p);
  }
  t->logArea = t->logScale + std::log(total);
  BuildAlias(*t, total);
  return t;
}

// Walker's alias table over the pieces' areas (Vose's construction).
void HxLundZSampler::BuildAlias(Table& t, double total) {
  const std::size_t n = t.pieces.size();
  std::vector<double> scaled(n);
  std::vector<std::size_t> small, large;
  for (std::size_t i = 0; i < n; ++i) {
    scaled[i] = t.pieces[i].upper * t.pieces[i].width * double(n) / total;
    (scaled[i] < 1. ? small : large).push_back(i);
  }
  while (!small.empty() && !large.empty()) {
    const std::size_t s = small.back();
    const std::size_t l = large.back();
    small.pop_back();
    t.pieces[s].prob = scaled[s];
    t.pieces[s].alias = static_cast<int>(l);
    scaled[l] -= 1. - scaled[s];
    if (scaled[l] < 1.) {
      large.pop_back();
      small.push_back(l);
    }
  }
  for (Piece& p : t.pieces) {
    p.invProb = p.prob > 0. ? 1. / p.prob : 0.;
    p.invRest = p.prob < 1. ? 1. / (1. - p.prob) : 0.;
  }
}

double HxLundZSampler::SampleTable(const Table& t, double c, CLHEP::HepRandomEngine& engine,
                                   const double* first) const {
  const std::size_t n = t.pieces.size();
  double r[2] = {first[0], first[1]};
  for (bool drawn = false;; drawn = true) {
    if (drawn) {
      engine.flatArray(2, r);
    }
    const double x = r[0] * double(n);
    const std::size_t i = std::min(static_cast<std::size_t>(x), n - 1);
    const double f = x - double(i);
    // The piece itself or its alias, chosen without a branch (half the draws go either way).
    const Piece& first = t.pieces[i];
    const bool own = f < first.prob;
    const double u = own ? f * first.invProb : (f - first.prob) * first.invRest;
    const Piece& p = t.pieces[own ? i : static_cast<std::size_t>(first.alias)];
    const double z = p.lo + std::min(u, 1.) * p.width;
    if (r[1] <= p.ratio) {
      return z;
    }
    if (!(z > 0. && z < 1.)) {
      continue;
    }
    const double logG =
        -hxfast::Log(z) + (a > 0. ? a * hxfast::Log(1. - z) : 0.) - c * (1. / z - 1.) - t.logScale;
    if (r[1] * p.upper <= hxfast::Exp(std::min(logG, 0.))) {
      return z;
    }
  }
}

// The drop points by bisection, from a bracket grown out of the curvature's width at the mode.
HxLundZSampler::Envelope HxLundZSampler::MakeEnvelope(double c) const {
  Envelope e;
  if (a > 0.) {
    const double q = std::sqrt(1. + 4. * a / c);
    const double oneMinusZ0 = (4. * a / c) / ((1. + q) * (1. + q));
    e.s0 = -std::log1p(-oneMinusZ0);
    e.logScale = a * std::log(oneMinusZ0) - 2. * a / (1. + q);
  }
  const auto fallen = [&](double s) { return H(a, c, s) - e.logScale + kDrop; }; // < 0 beyond
  const double em1 = std::expm1(e.s0);
  const double curvature = (a > 0. ? a * (em1 + 1.) / (em1 * em1) : 0.) + c * (em1 + 1.);
  const double width = 1. / std::sqrt(curvature);
  double step = width;
  while (fallen(e.s0 + step) > 0.) {
    step *= 2.;
  }
  e.sR = Bisect(fallen, e.s0, e.s0 + step, 64);
  e.gR = H(a, c, e.sR) - e.logScale;
  e.lambdaR = Slope(a, c, e.sR);
  e.areaRight = std::exp(e.gR) / -e.lambdaR;
  if (a > 0.) {
    double lo = std::max(e.s0 - width, 0.5 * e.s0);
    while (fallen(lo) > 0.) {
      lo *= 0.5; // h falls without bound towards s = 0
    }
    e.sL = Bisect(fallen, e.s0, lo, 64);
    e.gL = H(a, c, e.sL) - e.logScale;
    e.lambdaL = Slope(a, c, e.sL);
    e.leftSpan = -std::expm1(-e.lambdaL * e.sL);
    e.areaLeft = std::exp(e.gL) * e.leftSpan / e.lambdaL;
  }
  e.areaFlat = e.sR - e.sL;
  e.area = e.areaFlat + e.areaRight + e.areaLeft;
  return e;
}

double HxLundZSampler::SampleEnvelope(const Envelope& e, double c, CLHEP::HepRandomEngine& engine,
                                      const double* first, double& oneMinusZ) const {
  double r[2] = {first[0], first[1]};
  for (bool drawn = false;; drawn = true) {
    if (drawn) {
      engine.flatArray(2, r);
    }
    double u = r[0] * e.area;
    double s = 0.;
    double g = 0.; // ln of the envelope over e^logScale at s
    if (u < e.areaFlat) {
      s = e.sL + u;
    } else if ((u -= e.areaFlat) < e.areaRight) {
      const double lnT = std::log(u / e.areaRight);
      s = e.sR + lnT / e.lambdaR;
      g = e.gR + lnT;
    } else {
      const double lnW = std::log(1. - std::min((u - e.areaRight) / e.areaLeft, 1.) * e.leftSpan);
      s = e.sL + lnW / e.lambdaL;
      g = e.gL + lnW;
    }
    const double em1 = std::expm1(s);
    if (!(em1 > 0.) || !std::isfinite(em1) || !std::isfinite(g)) {
      continue;
    }
    const double h = (a > 0. ? a * (std::log(em1) - s) : 0.) - c * em1;
    if (r[1] <= std::exp(std::min(h - e.logScale - g, 0.))) {
      const double z = std::exp(-s);
      oneMinusZ = -std::expm1(-s);
      return z;
    }
  }
}

void HxLundZSampler::Require(double c) {
  if (!(c > 0.) || !std::isfinite(c)) {
    std::ostringstream why;
    why << "HxLundZSampler: b mT^2 = " << c << " is not positive and finite";
    throw HxHadronicException(__FILE__, __LINE__, why.str());
  }
}

double HxLundZSampler::Sample(double c, CLHEP::HepRandomEngine& engine, double& oneMinusZ,
                              bool& slow) const {
  Require(c);
  double first[2];
  engine.flatArray(2, first);
  return Draw(c, first, engine, oneMinusZ, slow);
}

double HxLundZSampler::Sample(double c, const double* first, CLHEP::HepRandomEngine& engine,
                              double& oneMinusZ, bool& slow) const {
  Require(c);
  return Draw(c, first, engine, oneMinusZ, slow);
}

double HxLundZSampler::Draw(double c, const double* first, CLHEP::HepRandomEngine& engine,
                            double& oneMinusZ, bool& slow) const {
  if (const Table* t = TableFor(c)) {
    slow = false;
    const double z = SampleTable(*t, c, engine, first);
    oneMinusZ = 1. - z;
    return z;
  }
  slow = true;
  return SampleEnvelope(MakeEnvelope(c), c, engine, first, oneMinusZ);
}

double HxLundZSampler::LogEnvelope(double c, double z) const {
  if (const Table* t = TableFor(c)) {
    const auto piece = std::upper_bound(t->pieces.begin(), t->pieces.end(), z,
                                        [](double x, const Piece& p) { return x < p.lo; }) -
                       1;
    return t->logScale + std::log(piece->upper);
  }
  const Envelope e = MakeEnvelope(c);
  const double s = -std::log(z);
  double g = 0.;
  if (s > e.sR) {
    g = e.gR + e.lambdaR * (s - e.sR);
  } else if (s < e.sL) {
    g = e.gL + e.lambdaL * (s - e.sL);
  }
  return e.logScale + g + s; // the density of s over z's Jacobian
}

double HxLundZSampler::LogEnvelopeIntegral(double c) const {
  if (const Table* t = TableFor(c)) {
    return t->logArea;
  }
  const Envelope e = MakeEnvelope(c);
  return e.logScale + std::log(e.area);
}
