// Written and exponentially tilted passes for the momentum fractions of a soft split-up, and
// the choice of the tilt from a closed-form model of the fraction densities.
#include "detail/HxSoftFractionSampler.hh"

#include <CLHEP/Random/RandomEngine.h>
#include <CLHEP/Units/PhysicalConstants.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace {

// int_0^span t^p e^(-rate t) dt for p = 0 ... 4; decay = e^(-rate span).
void TruncatedMoments(double rate, double span, double decay, double moments[5]) {
  const double x = rate * span;
  if (x < 0.5) {
    // Series in x: the closed form below cancels for small x.
    double spanPower = span;
    for (int p = 0; p < 5; ++p) {
      double term = 1.0;
      double sum = 0.0;
      for (int i = 0; i < 16; ++i) {
        sum += term / (p + 1 + i);
        term *= -x / (i + 1);
      }
      moments[p] = spanPower * sum;
      spanPower *= span;
    }
    return;
  }
  const double inverseRate = 1.0 / rate;
  double partial = 0.0; // sum_{i <= p} x^i / i!
  double power = 1.0;
  double factorial = 1.0;
  double ratePower = inverseRate; // rate^-(p+1)
  for (int p = 0; p < 5; ++p) {
    partial += power / factorial;
    moments[p] = factorial * ratePower * (1.0 - decay * partial);
    power *= x;
    factorial *= p + 1;
    ratePower *= inverseRate;
  }
}

// The model of the tilted fraction densities: h / F = min(1, (99 x)^(-1/2) B(u) / B(0)) with
// the bracket product B falling like its tangent, e^(-slope u), times the tilt e^(-tilt u), on
// [0, L). Where (99 x)^(-1/2) e^(-slope u) > 1 (only for x < 1/99) the envelope caps it.
struct TiltModel {
  double m;
  double room;
  double slopeA; // per sea parton still to come
  double slopeB;
  int draws;
  // The sum over the draws as weighted terms: the first ones exactly, the rest by quadrature.
  // Each keeps the factors of its mean that do not depend on the tilt.
  struct Term {
    double slope;
    double weight;
    double capEnd;
    double v1; // m + capEnd, where the uncapped part starts
    double sqrtV1;
    double slopeFlat; // e^(-slope capEnd) / sqrt(99)
    double slopeMin;  // e^(slope m), held below e^60 (only used where rate m <= 50)
    double slopeSpan; // e^(-slope (L - capEnd))
  };
  Term terms[16];
  int termCount = 0;
  double sqrtTop = 0.0; // sqrt(m + L)

  // The factors of a tilt that all terms share.
  struct Tilt {
    double tilt;
    double tiltMin;  // e^(tilt m), held below e^60 like slopeMin
    double tiltRoom; // e^(-tilt L)
  };
  Tilt Factors(double tilt) const {
    return {tilt, std::exp(std::min(tilt * m, 60.0)), std::exp(-tilt * room)};
  }

  // Where the cap ends: the root of g(u) = ln(99 (m + u)) / 2 + slope u, increasing and
  // concave, below u = 1/99 - m where g >= 0. Newton's method from there lands below the root
  // and then climbs to it; a relative step of 1e-3 is close enough for the model.
  double CapEnd(double slope) const {
    if (99.0 * m >= 1.0) {
      return 0.0;
    }
    double u = 1.0 / 99 - m;
    for (int i = 0; i < 20; ++i) {
      const double g = 0.5 * std::log(99.0 * (m + u)) + slope * u;
      const double step = g / (0.5 / (m + u) + slope);
      u = std::max(u - step, 0.0);
      if (std::fabs(step) <= 1e-3 * u) {
        break;
      }
    }
    return std::min(u, room);
  }

  // Integrals of the density of one term times 1, u and u^2.
  struct Integrals {
    double z0 = 0.0;
    double z1 = 0.0;
    double z2 = 0.0;
  };

  Integrals Moments(const Tilt& f, const Term& term) const {
    Integrals z;
    double tiltFlat = 1.0; // e^(-tilt capEnd)
    if (term.capEnd > 0.0) {
      tiltFlat = AddCapped(f.tilt, term.capEnd, z);
    }
    if (term.capEnd < room) {
      AddUncapped(f, term, tiltFlat, z);
    }
    return z;
  }

  // [0, flat), under the cap: only the tilt falls. Returns e^(-tilt flat).
  static double AddCapped(double tilt, double flat, Integrals& z) {
    const double t = tilt * flat;
    if (t < 0.1) {
      // int_0^1 s^p e^(-t s) ds = sum_k (-t)^k / (k! (k + p + 1)), to t^10 / 10!.
      static constexpr double kInverse[13] = {0.0,      1.0,      1.0 / 2, 1.0 / 3, 1.0 / 4,
                                              1.0 / 5,  1.0 / 6,  1.0 / 7, 1.0 / 8, 1.0 / 9,
                                              1.0 / 10, 1.0 / 11, 1.0 / 12};
      double term = 1.0;
      double s0 = 0.0;
      double s1 = 0.0;
      double s2 = 0.0;
      for (int k = 0; k < 10; ++k) {
        s0 += term * kInverse[k + 1];
        s1 += term * kInverse[k + 2];
        s2 += term * kInverse[k + 3];
        term *= -t * kInverse[k + 1];
      }
      z.z0 += flat * s0;
      z.z1 += flat * flat * s1;
      z.z2 += flat * flat * flat * s2;
      return 1.0 - t * s0; // e^(-t) = 1 - t int_0^1 e^(-t s) ds
    }
    const double e = std::expm1(-t);
    const double inverse = 1.0 / tilt;
    z.z0 += -e * inverse;
    z.z1 += (-e - t * (1.0 + e)) * inverse * inverse;
    z.z2 += (-2.0 * e - (1.0 + e) * t * (t + 2.0)) * inverse * inverse * inverse;
    return 1.0 + e;
  }

  // [flat, L): (99 v)^(-1/2) e^(-rate (v - m)) with v = m + u, from v1 = m + flat on, through
  // j_p = int_0^span (v1 + t)^(-1/2) e^(-rate t) t^p dt for p = 0, 1, 2 (u = flat + t).
  void AddUncapped(const Tilt& f, const Term& term, double tiltFlat, Integrals& z) const {
    const double rate = f.tilt + term.slope;
    const double flat = term.capEnd;
    const double v1 = term.v1;
    const double span = room - flat;
    const double weight = tiltFlat * term.slopeFlat; // e^(-rate flat) / sqrt(99)
    // e^(-rate span), from e^(-tilt span) = e^(-tilt L) / e^(-tilt flat) unless that underflows.
    const double spanDecay =
        tiltFlat > 1e-200 ? f.tiltRoom / tiltFlat * term.slopeSpan : std::exp(-rate * span);
    double w0 = 0.0; // weight times j_p
    double w1 = 0.0;
    double w2 = 0.0;
    if (std::min(span, 1.0 / rate) < 0.02 * v1) {
      // (1 + t / v1)^(-1/2) to second order: t / v1 < 0.02 where the weight is.
      double i[5];
      TruncatedMoments(rate, span, spanDecay, i);
      const double c = weight / term.sqrtV1;
      const double w = 1.0 / v1;
      w0 = c * (i[0] - 0.5 * w * i[1] + 0.375 * w * w * i[2]);
      w1 = c * (i[1] - 0.5 * w * i[2] + 0.375 * w * w * i[3]);
      w2 = c * (i[2] - 0.5 * w * i[3] + 0.375 * w * w * i[4]);
    } else {
      // Error functions of s = sqrt(rate v); here rate v1 <= 50, so e^(s1^2) stays finite,
      // and e^(s1^2) e^(-rate flat) = e^(rate m). Beyond rate span = 40, erfc(s2) is below
      // erfc(s1) e^-40. j1 and j2 by parts: (1/2 + p - rate v1) j_p + p v1 j_(p-1) -
      // rate j_(p+1) = [sqrt(v1 + t) t^p e^(-rate t)] from 0 to span.
      const double rootRate = std::sqrt(rate);
      const double s1 = rootRate * term.sqrtV1;
      const double difference =
          std::erfc(s1) - (rate * span < 40.0 ? std::erfc(rootRate * sqrtTop) : 0.0);
      const double inverseRate = 1.0 / rate;
      w0 = std::sqrt(CLHEP::pi) / (rootRate * std::sqrt(99.0)) * f.tiltMin * term.slopeMin *
           difference;
      const double end = weight * sqrtTop * spanDecay; // weight sqrt(v1 + span) e^(-rate span)
      w1 = ((0.5 - rate * v1) * w0 + weight * term.sqrtV1 - end) * inverseRate;
      w2 = ((1.5 - rate * v1) * w1 + v1 * w0 - end * span) * inverseRate;
    }
    z.z0 += w0;
    z.z1 += flat * w0 + w1;
    z.z2 += flat * flat * w0 + 2.0 * flat * w1 + w2;
  }

  // The terms of the sum of the means over the draws, slope slopeB + k slopeA for nSea = k.
  // Beyond the first terms the summand is smooth in k: the rest is the integral over k from
  // the last exact term's edge, by 8-point Gauss-Legendre in ln(slope), where slope times
  // the mean hardly varies (the midpoint rule's error, g'' / 24 per term, stays below 1e-3
  // of the sum there). The nodes do not depend on the tilt, nor do their cap ends.
  void PrepareTerms() {
    sqrtTop = std::sqrt(m + room);
    constexpr int kExactTerms = 8;
    const int exact = draws <= 2 * kExactTerms ? draws : kExactTerms;
    for (int k = 0; k < exact; ++k) {
      AddTerm(slopeB + k * slopeA, 1.0);
    }
    if (exact < draws) {
      static constexpr double kNodes[4] = {0.1834346424956498, 0.5255324099163290,
                                           0.7966664774136267, 0.9602898564975363};
      static constexpr double kWeights[4] = {0.3626837833783620, 0.3137066959041760,
                                             0.2223810344533745, 0.1012285362903763};
      const double low = std::log(slopeB + (exact - 0.5) * slopeA);
      const double high = std::log(slopeB + (draws - 0.5) * slopeA);
      const double half = 0.5 * (high - low);
      const double mid = 0.5 * (high + low);
      for (int i = 0; i < 4; ++i) {
        for (double side : {-1.0, 1.0}) {
          const double slope = std::exp(mid + side * half * kNodes[i]);
          AddTerm(slope, kWeights[i] * half * slope / slopeA);
        }
      }
    }
  }

  void AddTerm(double slope, double weight) {
    const double capEnd = CapEnd(slope);
    const double v1 = m + capEnd;
    terms[termCount++] = Term{slope,
                              weight,
                              capEnd,
                              v1,
                              std::sqrt(v1),
                              std::exp(-slope * capEnd) / std::sqrt(99.0),
                              std::exp(std::min(slope * m, 60.0)),
                              std::exp(-slope * (room - capEnd))};
  }

  // The model's tilted mean of sum u and its variance.
  void MeanSum(double tilt, double& mean, double& variance) const {
    const Tilt f = Factors(tilt);
    mean = 0.0;
    variance = 0.0;
    for (int t = 0; t < termCount; ++t) {
      const Integrals z = Moments(f, terms[t]);
      const double termMean = z.z1 / z.z0;
      mean += terms[t].weight * termMean;
      variance += terms[t].weight * std::max(z.z2 / z.z0 - termMean * termMean, 0.0);
    }
  }

  double MeanSum(double tilt) const {
    double mean = 0.0;
    double variance = 0.0;
    MeanSum(tilt, mean, variance);
    return mean;
  }
};

// (m + d)^p - m^p for d >= 0, without cancellation.
double PowerDifference(double m, double d, double p) {
  return std::pow(m, p) * std::expm1(p * std::log1p(d / m));
}

// The model's bracket slopes alone, without the terms of its mean (withTerms false).
TiltModel MakeModel(int n, double anXmin, double room, double largeXPower, bool withTerms = true) {
  const double top = anXmin + room; // y at x = m
  const double sqrtMin = std::sqrt(anXmin);
  const double sqrtTop = std::sqrt(top);
  // Logarithmic slopes at u = 0 of sqrt(y) - sqrt(m) and y^(b+1) - m^(b+1), y = top - u.
  const double slopeA = (sqrtTop + sqrtMin) / (2.0 * sqrtTop * room);
  const double p = largeXPower + 1.0;
  const double slopeB = p * std::pow(top, largeXPower) / PowerDifference(anXmin, room, p);
  TiltModel model{anXmin, room, slopeA, slopeB, 2 * n - 1, {}, 0};
  if (withTerms) {
    model.PrepareTerms();
  }
  return model;
}

} // namespace

inline double HxSoftFractionSampler::LargeXBracket(double d, double sy, double inverseSum) const {
  if (largeXPower == 0.0) {
    return d;
  }
  if (largeXPower == 1.0) {
    return d * (2.0 * anXmin + d);
  }
  if (largeXPower == 2.5) {
    // y^(7/2) - m^(7/2) = (sqrt(y) - sqrt(m)) sum_i sqrt(y)^(6-i) sqrt(m)^i.
    double sum = sy + sqrtMin;
    for (int i = 2; i < 7; ++i) {
      sum = sum * sy + sqrtMinPowers[i];
    }
    return d * inverseSum * sum;
  }
  return PowerDifference(anXmin, d, largeXPower + 1.0);
}

HxSoftFractionSampler::HxSoftFractionSampler(int n, double anXmin, double largeXPower, bool tilted,
                                             double tilt)
    : n(n), anXmin(anXmin), largeXPower(largeXPower), room((1.0 - (2 * n - 1) * anXmin) - anXmin),
      tilted(tilted), tilt(tilt) {
  if (!(n >= 1 && anXmin > 0.0 && room > 0.0 && tilt >= 0.0 && std::isfinite(tilt))) {
    throw std::invalid_argument("HxSoftFractionSampler: needs n >= 1, anXmin > 0, "
                                "2n anXmin < 1 and a finite tilt >= 0");
  }
  sqrtMin = std::sqrt(anXmin);
  const double sqrtTop = std::sqrt(anXmin + room);
  aBracketScale = (sqrtTop + sqrtMin) / room;
  sqrtMinPowers[0] = 1.0;
  for (int i = 1; i < 7; ++i) {
    sqrtMinPowers[i] = sqrtMinPowers[i - 1] * sqrtMin;
  }
  inverseLargeXBracketTop = 1.0 / LargeXBracket(room, sqrtTop, 1.0 / (sqrtTop + sqrtMin));
  if (tilted) {
    PrepareTiltedDraws();
  } else {
    PrepareWrittenDraws();
  }
}

void HxSoftFractionSampler::PrepareWrittenDraws() {
  const int totalSea = 2 * n - 2;
  densities.reserve(2 * n - 1);
  densities.emplace_back(kSmallXPower, anXmin, totalSea, totalSea, largeXPower);
  for (int draw = 1; draw < 2 * n - 1; ++draw) {
    densities.push_back(densities.front().WithSeaPartons(totalSea - draw));
  }
}

// The grid the tilted envelopes share: 0, then points x = m + u doubling from where the
// steepest draw's cap ends, so that phi = (99 x)^(-1/2) falls by a factor sqrt(2) over a piece
// (the last one running to L). Doubling x turns e^(-c u) at the next point into a square times
// e^(-c m).
struct HxSoftFractionSampler::TiltGrid {
  static constexpr int kPoints = 40;

  TiltGrid(double anXmin, double room, double lower);
  // e^(-c u) at every point, the point L apart.
  void Decays(double c, double* values) const;

  double m;
  double room;
  int points = 1;           // below L; grid[points] = L
  double grid[kPoints + 1]; // u of each point
  double phi[kPoints + 1];  // a hair above (99 x)^(-1/2)
  double inversePhi[kPoints + 1];
  double logPhi[kPoints + 1]; // ln (99 x)^(-1/2), from the doubling
};

HxSoftFractionSampler::TiltGrid::TiltGrid(double anXmin, double room, double lower)
    : m(anXmin), room(room) {
  const double logHalf = -0.5 * std::log(2.0);
  // phi a hair above (99 x)^(-1/2), so that rounding keeps phi(b_i) >= phi(u) on the piece.
  const auto setPoint = [&](int i, double x, double logValue) {
    grid[i] = x - anXmin;
    inversePhi[i] = (1.0 - 1e-12) * std::sqrt(99.0 * x);
    phi[i] = 1.0 / inversePhi[i];
    logPhi[i] = logValue;
  };
  setPoint(0, anXmin, -0.5 * std::log(99.0 * anXmin));
  double logValue = -0.5 * std::log(99.0 * lower);
  for (double x = lower; x - anXmin < room && points < kPoints; x *= 2.0) {
    setPoint(points++, x, logValue);
    logValue += logHalf;
  }
  grid[points] = room;
}

void HxSoftFractionSampler::TiltGrid::Decays(double c, double* values) const {
  values[0] = 1.0;
  if (points > 1) {
    const double step = std::exp(-c * m);
    values[1] = std::exp(-c * grid[1]);
    for (int i = 2; i < points; ++i) {
      values[i] = values[i - 1] * values[i - 1] * step;
    }
  }
  values[points] = std::exp(-c * room);
}

inline HxSoftFractionSampler::Envelope
HxSoftFractionSampler::BuildEnvelope(const TiltGrid& g, double slope, double envelopeTilt,
                                     const double* decays, int& used) {
  const int points = g.points;
  Envelope e;
  e.tilt = envelopeTilt;
  const double inverseTilt = tilt > 0.0 ? 1.0 / tilt : 0.0;
  e.inverseTilt = envelopeTilt > 0.0 ? inverseTilt : 0.0;
  e.slope = slope;
  e.rate = envelopeTilt + slope;
  e.inverseRate = 1.0 / e.rate;
  // The kink: where phi_i e^(-slope u) reaches 1, in the first piece where it does.
  int i = 0;
  if (g.logPhi[0] > 0.0) {
    while (i < points && !(g.logPhi[i] < slope * g.grid[i + 1])) {
      ++i;
    }
  }
  e.kink = i == points ? room : std::max(g.grid[i], std::max(g.logPhi[i], 0.0) / slope);
  e.flatWeight = envelopeTilt > 0.0 ? -std::expm1(-envelopeTilt * e.kink) * e.inverseTilt : e.kink;
  e.firstPiece = used;
  double cumulative = e.flatWeight;
  if (e.kink < room) {
    double start = e.kink;
    double decay = std::exp(-e.rate * e.kink);
    const double negligible = 1e-13 * decay;
    while (i < points) {
      // Beyond a negligible decay, one last piece with this coefficient runs to L.
      const int next = decays[i + 1] < negligible ? points : i + 1;
      pieces[used++] = {start, decay, cumulative, g.phi[i], e.rate * g.inversePhi[i]};
      cumulative += g.phi[i] * (decay - decays[next]) * e.inverseRate;
      start = g.grid[next];
      decay = decays[next];
      i = next;
    }
  }
  // End marker.
  pieces[used++] = {room, decays[points], cumulative, 0.0, 0.0};
  e.total = cumulative;
  e.pieceCount = used - e.firstPiece - 1;
  return e;
}

void HxSoftFractionSampler::PrepareTiltedDraws() {
  const TiltModel model = MakeModel(n, anXmin, room, largeXPower, false);
  const int draws = 2 * n - 1;
  // A hair below the tangent keeps rounding on the safe side of B_j(u) / B_j(0) <= e^(-lambda u).
  const double slopeA = (1.0 - 1e-9) * model.slopeA;
  const double slopeB = (1.0 - 1e-9) * model.slopeB;
  const double steepest = slopeB + (draws - 1) * slopeA;
  double lower = anXmin + model.CapEnd(steepest);
  if (!(lower > anXmin)) {
    lower = 1.5 * anXmin;
  }
  const TiltGrid grid(anXmin, room, lower);
  // e^(-c b_i) for c = tilt + slopeB (tilted draws without sea), slopeB (the closing draw)
  // and slopeA (the factor one more sea parton adds).
  double decays[TiltGrid::kPoints + 1];
  double closingBase[TiltGrid::kPoints + 1];
  double perSea[TiltGrid::kPoints + 1];
  grid.Decays(tilt + slopeB, decays);
  grid.Decays(slopeB, closingBase);
  grid.Decays(slopeA, perSea);

  envelopes.resize(draws + 1);
  pieces.resize((draws + 1) * (grid.points + 1));
  int used = 0;
  envelopes[draws] = BuildEnvelope(grid, slopeB, 0.0, closingBase, used);
  for (int nSea = 0; nSea < draws; ++nSea) {
    envelopes[draws - 1 - nSea] = BuildEnvelope(grid, slopeB + nSea * slopeA, tilt, decays, used);
    for (int i = 0; i <= grid.points; ++i) {
      decays[i] *= perSea[i];
    }
  }
  PrepareClosingBound();
}

void HxSoftFractionSampler::PrepareClosingBound() {
  // e^(-theta R) G(R) is log-concave (G is concave, its density g falls), so it is largest
  // where g = theta G, found piece by piece: in the flat piece at 1 / theta, in a tail piece
  // where phi e^(-slope R) (1 + theta / slope) = theta (C + phi D / slope), or at the start of
  // the piece where g jumps below theta G. A margin covers the rounding of the value.
  const Envelope& e = envelopes.back();
  double best = room;
  if (tilt > 0.0) {
    if (1.0 / tilt < e.kink) {
      best = 1.0 / tilt;
    } else {
      for (int p = 0; p < e.pieceCount; ++p) {
        const TailPiece& a = pieces[e.firstPiece + p];
        const TailPiece& b = pieces[e.firstPiece + p + 1];
        if (!(a.coefficient * a.decay > tilt * a.cumulative)) {
          best = a.start;
          break;
        }
        if (!(a.coefficient * b.decay > tilt * b.cumulative)) {
          const double level = tilt * (a.cumulative * e.slope + a.coefficient * a.decay) /
                               (a.coefficient * (e.slope + tilt));
          best = std::clamp(-std::log(level) / e.slope, a.start, b.start);
          break;
        }
      }
    }
  }
  closingMaximum = (1.0 + 1e-9) * std::exp(-tilt * best) * ClosingWeight(best);
}

double HxSoftFractionSampler::ClosingWeight(double rest) const {
  const Envelope& e = envelopes.back();
  if (!(rest > e.kink) || e.pieceCount == 0) {
    return std::min(rest, e.flatWeight);
  }
  const TailPiece* p = &pieces[e.firstPiece];
  const TailPiece* const last = p + (e.pieceCount - 1);
  while (p < last && !(rest < p[1].start)) {
    ++p;
  }
  return p->cumulative + p->coefficient * (p->decay - std::exp(-e.slope * rest)) * e.inverseRate;
}

double HxSoftFractionSampler::EnvelopeValue(int envelope, double u) const {
  const Envelope& e = envelopes[envelope];
  if (u < e.kink || e.pieceCount == 0) {
    return std::exp(-e.tilt * u);
  }
  const TailPiece* p = &pieces[e.firstPiece];
  const TailPiece* const last = p + (e.pieceCount - 1);
  while (p < last && !(u < p[1].start)) {
    ++p;
  }
  return p->coefficient * std::exp(-e.rate * u);
}

double HxSoftFractionSampler::ClosingAcceptance(double rest) const {
  return std::exp(-tilt * rest) * ClosingWeight(rest) / closingMaximum;
}

HxSoftFractionSampler HxSoftFractionSampler::ForCollisions(int n, double anXmin,
                                                           double largeXPower) {
  const double room = (1.0 - (2 * n - 1) * anXmin) - anXmin;
  if (n <= kExactCollisions && room >= kSmallestWrittenRoom) {
    return Written(n, anXmin, largeXPower);
  }
  return Tilted(n, anXmin, largeXPower, ChooseTilt(n, anXmin, largeXPower));
}

HxSoftFractionSampler HxSoftFractionSampler::Written(int n, double anXmin, double largeXPower) {
  return HxSoftFractionSampler(n, anXmin, largeXPower, false, 0.0);
}

HxSoftFractionSampler HxSoftFractionSampler::Tilted(int n, double anXmin, double largeXPower,
                                                    double tilt) {
  return HxSoftFractionSampler(n, anXmin, largeXPower, true, tilt);
}

double HxSoftFractionSampler::ChooseTilt(int n, double anXmin, double largeXPower) {
  const double room = (1.0 - (2 * n - 1) * anXmin) - anXmin;
  const TiltModel model = MakeModel(n, anXmin, room, largeXPower);
  // Newton's method on g = ln(mean / L) in ln(tilt), with dg / d ln(tilt) = -tilt variance /
  // mean (the derivative of a tilted mean is minus the variance), kept inside the bracket of
  // the root found so far and bisecting where a step would leave it; to 1 % in the tilt or
  // 5e-3 in the mean: the pass acceptance is flat near its optimum. Each mean is below that
  // of the tilt alone, at most 1 / tilt, so at (2n - 1) / L the sum is below L: the upper
  // end of the bracket. The chosen tilts lie between 0.1 and 0.8 of it (n = 7 ... 100,
  // 100 GeV/c to 5.02 TeV): the start is 0.3 of it. Where even a tilt of no effect leaves
  // the model mean below L, none is needed.
  double logLow = -std::numeric_limits<double>::infinity();
  double logHigh = std::log(model.draws / room);
  double logTilt = logHigh + std::log(0.3);
  bool untiltedChecked = false;
  for (int iteration = 0; iteration < 60; ++iteration) {
    const double tilt = std::exp(logTilt);
    double mean = 0.0;
    double variance = 0.0;
    model.MeanSum(tilt, mean, variance);
    const double excess = mean / room - 1.0;
    if (std::fabs(excess) < 5e-3) {
      return tilt;
    }
    if (excess > 0.0) {
      logLow = logTilt;
    } else {
      logHigh = logTilt;
      if (tilt * room < 1e-3 && !untiltedChecked) {
        untiltedChecked = true;
        if (model.MeanSum(0.0) <= room) {
          return 0.0;
        }
      }
    }
    const double slope = -tilt * variance / mean;
    double next = logTilt - std::log1p(excess) / slope;
    if (!(next > logLow && next < logHigh)) {
      next = std::isfinite(logLow) ? 0.5 * (logLow + logHigh) : logHigh - 2.0;
    }
    if (std::fabs(next - logTilt) < 0.01) {
      return std::exp(next);
    }
    logTilt = next;
  }
  return std::exp(logTilt);
}

double HxSoftFractionSampler::ModelMeanExcess(double tilt) const {
  return MakeModel(n, anXmin, room, largeXPower).MeanSum(tilt);
}

bool HxSoftFractionSampler::TrySampleFractions(CLHEP::HepRandomEngine& engine,
                                               std::vector<double>& fractions) const {
  fractions.resize(2 * n);
  return TrySampleFractions(engine, fractions.data());
}

bool HxSoftFractionSampler::TrySampleFractions(CLHEP::HepRandomEngine& engine,
                                               double* fractions) const {
  return tilted ? TryTiltedPass(engine, fractions) : TryWrittenPass(engine, fractions);
}

bool HxSoftFractionSampler::TryWrittenPass(CLHEP::HepRandomEngine& engine,
                                           double* fractions) const {
  double sum = fractions[0] = densities[0].Sample(engine);
  for (int i = 0; i < n - 1; ++i) {
    const double xa = fractions[2 * i + 1] = densities[2 * i + 1].Sample(engine);
    const double xb = fractions[2 * i + 2] = densities[2 * i + 2].Sample(engine);
    sum = sum + xa + xb;
    // No room is left for the last valence parton, whatever the remaining draws give.
    if (anXmin >= 1.0 - sum) {
      return false;
    }
  }
  const double rest = 1.0 - sum;
  if (anXmin >= rest) {
    return false;
  }
  fractions[2 * n - 1] = rest;
  return true;
}

bool HxSoftFractionSampler::TryTiltedPass(CLHEP::HepRandomEngine& engine, double* fractions) const {
  const int closing = 2 * n - 2;
  double excess = 0.0;
  for (int draw = 0; draw < closing; ++draw) {
    const double u = DrawTiltedExcess(engine, draw);
    fractions[draw] = anXmin + u;
    excess += u;
    if (!(excess < room)) {
      return false;
    }
  }
  // The prefix weight e^(-theta R) G(R) / its maximum, R the room the closing draw may take.
  const double rest = room - excess;
  const double weight = ClosingWeight(rest);
  if (!(engine.flat() * closingMaximum < std::exp(-tilt * rest) * weight)) {
    return false;
  }
  // One candidate of the closing envelope on [0, R); rejected, the whole pass is.
  const double t = engine.flat() * weight;
  double u = 0.0;
  if (!EnvelopeCandidate(envelopes.back(), 0, t, engine.flat(), u) || !(u < rest)) {
    return false;
  }
  fractions[closing] = anXmin + u;
  // The rest from the room left, so that it is never below anXmin.
  fractions[2 * n - 1] = anXmin + (rest - u);
  return true;
}

inline bool HxSoftFractionSampler::EnvelopeCandidate(const Envelope& e, int nSea, double t,
                                                     double r, double& u) const {
  // level: r times the envelope relative to e^(-tilt u), against min(1, phi(u) B(u) / B(0)).
  double level = r;
  if (t < e.flatWeight || e.pieceCount == 0) {
    u = e.tilt > 0.0 ? -std::log1p(-t * e.tilt) * e.inverseTilt : t;
  } else {
    const TailPiece* p = &pieces[e.firstPiece];
    const TailPiece* const last = p + (e.pieceCount - 1);
    while (p < last && !(t < p[1].cumulative)) {
      ++p;
    }
    // The weight up to u inverted: e^(-rate u) = D - (t - C) rate / phi_i.
    const double decay = p->decay - (t - p->cumulative) * p->scale;
    u = -std::log(decay) * e.inverseRate;
    level = r * p->coefficient * (e.tilt > 0.0 ? std::exp(-e.slope * u) : decay);
  }
  if (!(u < room) || !(level <= 1.0)) {
    return false; // rounding at the upper end of the range, or rejected under the cap
  }
  // level <= phi(u) B(u) / B(0) as level sqrt(99 x) <= the brackets relative to their values
  // at u = 0, in terms of d = L - u = y - m, which is known here without cancellation.
  const double d = room - u;
  const double sy = std::sqrt(anXmin + d);
  const double inverseSum = 1.0 / (sy + sqrtMin);
  const double aBracket = d * inverseSum * aBracketScale;
  const double brackets =
      HxIntegerPower(aBracket, nSea) * LargeXBracket(d, sy, inverseSum) * inverseLargeXBracketTop;
  return level * std::sqrt(99.0 * (anXmin + u)) <= brackets;
}

double HxSoftFractionSampler::DrawTiltedExcess(CLHEP::HepRandomEngine& engine, int draw) const {
  const int nSea = 2 * n - 2 - draw;
  const Envelope& e = envelopes[draw];
  for (;;) {
    const double t = engine.flat() * e.total;
    double u = 0.0;
    if (EnvelopeCandidate(e, nSea, t, engine.flat(), u)) {
      return u;
    }
  }
}

const HxSoftFractionSampler& HxSoftFractionSamplerCache::ForCollisions(int n, double anXmin,
                                                                       double largeXPower) {
  if (entries.capacity() == 0) {
    entries.reserve(kEntries); // kept in place: a sampler handed out stays where it is
  }
  for (Entry& entry : entries) {
    // The same arguments (a NaN never matches: it is prepared, and raises, anew).
    if (entry.n == n && entry.anXmin == anXmin && entry.largeXPower == largeXPower) {
      ++entry.uses;
      return entry.sampler;
    }
  }
  Entry made{n, anXmin, largeXPower, 0,
             HxSoftFractionSampler::ForCollisions(n, anXmin, largeXPower)};
  if (entries.size() < kEntries) {
    entries.push_back(std::move(made));
    return entries.back().sampler;
  }
  // The least used entry makes room: hadrons of other energies come once each and must not
  // push out the samplers of the beam energy.
  Entry* replaced = &entries.front();
  for (Entry& entry : entries) {
    if (entry.uses < replaced->uses) {
      replaced = &entry;
    }
  }
  *replaced = std::move(made);
  return replaced->sampler;
}
