// Density and envelope of one momentum fraction, with a pow-free acceptance test that decides
// exactly as the pow expression does.
#include "detail/HxFractionDensity.hh"

#include <CLHEP/Random/RandFlat.h>
#include <CLHEP/Random/RandomEngine.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Unit roundoff of double.
constexpr double kRoundoff = std::numeric_limits<double>::epsilon() / 2;
// Below this the relative error bounds of the fast density no longer hold (subnormal range).
constexpr double kSmallestTrusted = 1e-290;

} // namespace

HxFractionDensity::HxFractionDensity(double smallXPower, double anXmin, int nSea, int totalSea,
                                     double largeXPower)
    : a(smallXPower), b(largeXPower), anXmin(anXmin), nSea(nSea), seaRoom(totalSea * anXmin),
      minA(std::pow(anXmin, smallXPower + 1.0)), minB(std::pow(anXmin, largeXPower + 1.0)) {
  // The envelope is the largest of 0 and the terms x^a * (bracketed factors at x = anXmin) on
  // the grid x = 1/i, i = 1 ... 99. x^a is largest at i = 99 for a < 0 and at i = 1
  // otherwise; rounded products keep the order of their factors, so when the bracketed
  // product is positive that term is the largest, and otherwise no term is positive.
  const double room = 1.0 - anXmin - anXmin * totalSea;
  const double gridXPower = a < 0.0 ? std::pow(1.0 / 99, a) : 1.0;
  envelope = std::max(0.0, gridXPower * std::pow(std::pow(room, a + 1.0) - minA, nSea) *
                               (std::pow(room, b + 1.0) - minB));
  upper = 1.0 - (totalSea + 1) * anXmin;

  // The fast test needs a = -1/2 (x^a = 1/sqrt(x), y^(a+1) = sqrt(y)), a large-x power with a
  // product form, and a finite positive scale.
  const bool usable = a == -0.5 && anXmin > 0.0 && std::isfinite(anXmin) && envelope > 0.0 &&
                      std::isfinite(envelope) && nSea >= 0;
  if (usable) {
    if (b == 0.0) {
      form = LargeXForm::Linear;
    } else if (b == 1.0) {
      form = LargeXForm::Square;
    } else if (b == 2.5) {
      form = LargeXForm::ThreeAndHalf;
    }
  }
}

double HxFractionDensity::Density(double x) const {
  const double y = 1.0 - x - seaRoom;
  return std::pow(x, a) * std::pow(std::pow(y, a + 1.0) - minA, nSea) *
         (std::pow(y, b + 1.0) - minB);
}

// y^(b+1) by products, with the number of roundings it carries.
HxFractionDensity::RoundedValue HxFractionDensity::LargeXPowerOf(double y, double sy) const {
  if (form == LargeXForm::Square) {
    return {y * y, 1.0};
  }
  if (form == LargeXForm::ThreeAndHalf) {
    return {y * y * y * sy, 4.0};
  }
  return {y, 0.0};
}

// f from square roots and products, with a first-order bound, in roundoffs, on |fast - f| +
// |pow expression - f| relative to f for the real f at this x and y. pow is taken as good to
// one ulp (two roundoffs). The differences lose what their terms carry, scaled by term /
// difference; the power of the first bracket multiplies its relative error by nSea; the
// constant collects x^a, the final products and subtractions. false where a bracket is not
// positive.
bool HxFractionDensity::FastDensity(double x, double y, RoundedValue& density) const {
  const double sx = std::sqrt(x);
  const double sy = std::sqrt(y);
  const RoundedValue yb = LargeXPowerOf(y, sy);
  const double dB = yb.value - minB;
  if (!(dB > 0.0)) {
    return false;
  }
  double roomPower = 1.0;
  double bound = (yb.roundings + 2.0) * yb.value / dB + 12.0;
  if (nSea > 0) {
    const double dA = sy - minA;
    if (!(dA > 0.0)) {
      return false;
    }
    roomPower = HxIntegerPower(dA, nSea);
    bound += nSea * (3.0 * sy / dA + 3.0);
  }
  // The subnormal range of the room's power: the relative bounds no longer hold.
  if (!(roomPower > kSmallestTrusted)) {
    return false;
  }
  density = {roomPower * dB / sx, bound};
  return true;
}

// Severe cancellation or the subnormal range: such a value leaves the decision to pow.
bool HxFractionDensity::Trusted(const RoundedValue& density) {
  return density.roundings * kRoundoff < 1e-6 && density.value > kSmallestTrusted &&
         std::isfinite(density.value);
}

// r F against f outside the margin around f. Four times the bound covers second-order terms,
// a pow off by two ulps, and the bound being computed from rounded values.
bool HxFractionDensity::DecideOutsideMargin(const RoundedValue& density, double r,
                                            bool& accepted) const {
  const double margin = 4.0 * density.roundings * kRoundoff * density.value;
  const double threshold = r * envelope;
  if (threshold > density.value + margin) {
    accepted = false;
    return true;
  }
  if (threshold < density.value - margin) {
    accepted = true;
    return true;
  }
  return false;
}

bool HxFractionDensity::FastDecision(double x, double r, bool& accepted) const {
  const double y = 1.0 - x - seaRoom;
  if (!(x > 0.0 && y > 0.0)) {
    return false;
  }
  RoundedValue density;
  return FastDensity(x, y, density) && Trusted(density) &&
         DecideOutsideMargin(density, r, accepted);
}

bool HxFractionDensity::Accepts(double x, double r) const {
  bool accepted = false;
  if (form != LargeXForm::None && FastDecision(x, r, accepted)) {
    return accepted;
  }
  return !(r * envelope > Density(x));
}

double HxFractionDensity::Sample(CLHEP::HepRandomEngine& engine) const {
  for (;;) {
    const double x = anXmin + CLHEP::RandFlat::shoot(&engine) * (upper - anXmin);
    const double r = engine.flat();
    // An empty range has the one value anXmin; rounding could make its density negative and
    // reject it forever.
    if (Accepts(x, r) || !(upper > anXmin)) {
      return x;
    }
  }
}
