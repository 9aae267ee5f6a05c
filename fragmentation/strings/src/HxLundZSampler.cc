// Exact draws of z from the Lund symmetric fragmentation function by log-concave envelopes.
#include "detail/HxLundZSampler.hh"

#include "HxFastMath.hh"
#include "HxHadronicException.hh"

#include <CLHEP/Random/RandomEngine.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

namespace {

constexpr int kMantissaBins = 1024;

// h(s; c) = a ln(1 - e^-s) - c (e^s - 1), with ln(1 - e^-s) = ln(e^s - 1) - s.
double H(double a, double c, double s) {
  const double em1 = std::expm1(s);
  return (a > 0. ? a * (std::log(em1) - s) : 0.) - c * em1;
}

double Slope(double a, double c, double s) {
  return (a > 0. ? a / std::expm1(s) : 0.) - c * std::exp(s);
}

} // namespace

HxLundZSampler::HxLundZSampler(double a)
    : a(a), perOctave(std::max(16, 8 * static_cast<int>(std::ceil(a)))) {
  const int n = (kMaxLog2 - kMinLog2) * perOctave;
  nodes.reserve(static_cast<std::size_t>(n));
  for (int j = 0; j < n; ++j) {
    nodes.push_back(MakeEnvelope(std::exp2(kMinLog2 + double(j) / perOctave)));
  }
  subOctave.resize(kMantissaBins);
  for (int i = 0; i < kMantissaBins; ++i) {
    subOctave[static_cast<std::size_t>(i)] =
        static_cast<int>(std::floor(perOctave * std::log2(1. + double(i) / kMantissaBins) + 1e-9));
  }
}

// The drop points by bisection, from a bracket grown out of the curvature's width at the mode.
HxLundZSampler::Envelope HxLundZSampler::MakeEnvelope(double c) const {
  Envelope e;
  e.c = c;
  double s0 = 0.;
  if (a > 0.) {
    const double q = std::sqrt(1. + 4. * a / c);
    const double oneMinusZ0 = (4. * a / c) / ((1. + q) * (1. + q));
    s0 = -std::log1p(-oneMinusZ0);
    e.logScale = a * std::log(oneMinusZ0) - 2. * a / (1. + q);
  }
  const auto fallen = [&](double s) { return H(a, c, s) - e.logScale + kDrop; }; // < 0 beyond
  const double em1 = std::expm1(s0);
  const double curvature = (a > 0. ? a * (em1 + 1.) / (em1 * em1) : 0.) + c * (em1 + 1.);
  const double width = 1. / std::sqrt(curvature);
  const auto bisect = [&](double inside, double outside) {
    for (int i = 0; i < 40; ++i) {
      const double mid = 0.5 * (inside + outside);
      (fallen(mid) > 0. ? inside : outside) = mid;
    }
    return outside;
  };
  double step = width;
  while (fallen(s0 + step) > 0.) {
    step *= 2.;
  }
  e.s0 = s0;
  e.sR = bisect(s0, s0 + step);
  e.gR = H(a, c, e.sR) - e.logScale;
  e.lambdaR = Slope(a, c, e.sR);
  e.areaRight = std::exp(e.gR) / -e.lambdaR;
  e.invLambdaR = 1. / e.lambdaR;
  e.chordR = e.gR / (e.sR - s0);
  if (a > 0.) {
    double lo = std::max(s0 - width, 0.5 * s0);
    while (fallen(lo) > 0.) {
      lo *= 0.5; // h falls without bound towards s = 0
    }
    e.sL = bisect(s0, lo);
    e.gL = H(a, c, e.sL) - e.logScale;
    e.lambdaL = Slope(a, c, e.sL);
    e.leftSpan = -std::expm1(-e.lambdaL * e.sL);
    e.areaLeft = std::exp(e.gL) * e.leftSpan / e.lambdaL;
    e.invLambdaL = 1. / e.lambdaL;
    e.chordL = e.gL / (s0 - e.sL);
  }
  e.areaFlat = e.sR - e.sL;
  e.area = e.areaFlat + e.areaRight + e.areaLeft;
  return e;
}

const HxLundZSampler::Envelope& HxLundZSampler::Choose(double c, Envelope& own, bool& slow) const {
  if (!(c > 0.) || !std::isfinite(c)) {
    std::ostringstream why;
    why << "HxLundZSampler: b mT^2 = " << c << " is not positive and finite";
    throw HxHadronicException(__FILE__, __LINE__, why.str());
  }
  slow = !(c >= nodes.front().c && c < std::exp2(double(kMaxLog2)));
  if (!slow) {
    // The node at or below c from c's exponent and mantissa bits (c is normal here).
    const std::uint64_t bits = hxfast::Bits(c);
    const int exponent = static_cast<int>(bits >> 52) - 1023;
    const auto bin = static_cast<std::size_t>((bits >> (52 - 10)) & (kMantissaBins - 1));
    auto j = static_cast<std::size_t>((exponent - kMinLog2) * perOctave + subOctave[bin]);
    j = std::min(j, nodes.size() - 1);
    while (j > 0 && nodes[j].c > c) {
      --j;
    }
    return nodes[j];
  }
  own = MakeEnvelope(c);
  return own;
}

double HxLundZSampler::LogEnvelope(double c, double s) const {
  Envelope own;
  bool slow = false;
  const Envelope& e = Choose(c, own, slow);
  double g = 0.;
  if (s > e.sR) {
    g = e.gR + e.lambdaR * (s - e.sR);
  } else if (s < e.sL) {
    g = e.gL + e.lambdaL * (s - e.sL);
  }
  return e.logScale + g;
}

double HxLundZSampler::LogEnvelopeIntegral(double c) const {
  Envelope own;
  bool slow = false;
  const Envelope& e = Choose(c, own, slow);
  return e.logScale + std::log(e.area);
}

double HxLundZSampler::Sample(double c, CLHEP::HepRandomEngine& engine, double& oneMinusZ,
                              bool& slow) const {
  Envelope own;
  const Envelope& e = Choose(c, own, slow);
  const double dc = c - e.c; // >= 0: the node's envelope holds for c
  for (;;) {
    double u = engine.flat() * e.area;
    double s = 0.;
    double g = 0.;      // ln of the envelope over e^logScale at s
    double chord = -1.; // lower bound of ln q(s; node) - logScale on the flat piece
    if (u < e.areaFlat) {
      s = e.sL + u;
      chord = s < e.s0 ? (e.s0 - s) * e.chordL : (s - e.s0) * e.chordR;
    } else if ((u -= e.areaFlat) < e.areaRight) {
      const double t = u / e.areaRight;
      if (!(t > 0.)) {
        continue;
      }
      const double lnT = hxfast::Log(t);
      s = e.sR + lnT * e.invLambdaR;
      g = e.gR + lnT;
    } else {
      const double w = 1. - std::min((u - e.areaRight) / e.areaLeft, 1.) * e.leftSpan;
      if (!(w > 0.)) {
        continue;
      }
      const double lnW = hxfast::Log(w);
      s = e.sL + lnW * e.invLambdaL;
      g = e.gL + lnW;
    }
    // e^s - 1: from expm1 where the grid ends (c large, s tiny).
    const double q = hxfast::Exp(s);
    const double em1 = slow ? std::expm1(s) : q - 1.;
    if (!(em1 > 0.) || !(q < HUGE_VAL)) {
      continue;
    }
    const double v = engine.flat();
    if (v > 1. + chord - dc * em1) {
      const double h =
          (a > 0. ? a * ((slow ? std::log(em1) : hxfast::Log(em1)) - s) : 0.) - c * em1;
      if (!(v <= hxfast::Exp(std::min(h - e.logScale - g, 0.)))) {
        continue;
      }
    }
    const double z = 1. / q;
    oneMinusZ = em1 * z;
    return z;
  }
}
