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
// The small-x power of the model, and (1/99)^a for it: the same pow the envelope would take,
// taken once.
constexpr double kSmallXSquareRoot = -0.5;
double GridInverseSquareRoot() {
  static const double value = std::pow(1.0 / 99, kSmallXSquareRoot);
  return value;
}
// Largest nSea for which the factor of the bound of RejectedByBound covers its roundings.
constexpr int kMostBoundedSea = 100000;

} // namespace

// The power of the first bracket: pow(d, 0) is 1 for every d, so without sea partons the
// bracket is never needed.
double HxFractionDensity::RoomPower(double y) const {
  return nSea == 0 ? 1.0 : std::pow(std::pow(y, a + 1.0) - minA, nSea);
}

HxFractionDensity::HxFractionDensity(double smallXPower, double anXmin, int nSea, int totalSea,
                                     double largeXPower)
    : a(smallXPower), b(largeXPower), anXmin(anXmin), nSea(nSea), totalSea(totalSea),
      seaRoom(totalSea * anXmin), minA(nSea == 0 ? 0.0 : std::pow(anXmin, smallXPower + 1.0)),
      minB(std::pow(anXmin, largeXPower + 1.0)) {
  // The envelope is the largest of 0 and the terms x^a * (bracketed factors at x = anXmin) on
  // the grid x = 1/i, i = 1 ... 99. x^a is largest at i = 99 for a < 0 and at i = 1
  // otherwise; rounded products keep the order of their factors, so when the bracketed
  // product is positive that term is the largest, and otherwise no term is positive.
  const double room = 1.0 - anXmin - anXmin * totalSea;
  gridXPower = a == kSmallXSquareRoot ? GridInverseSquareRoot()
               : a < 0.0              ? std::pow(1.0 / 99, a)
                                      : 1.0;
  firstBracketAtRoom = nSea == 0 ? 0.0 : std::pow(room, a + 1.0) - minA;
  lastBracketAtRoom = std::pow(room, b + 1.0) - minB;
  upper = 1.0 - (totalSea + 1) * anXmin;
  SetUpForSea();
}

HxFractionDensity HxFractionDensity::WithSeaPartons(int otherSea) const {
  if (nSea == 0 && otherSea != 0) {
    return HxFractionDensity(a, anXmin, otherSea, totalSea, b);
  }
  HxFractionDensity other = *this;
  other.nSea = otherSea;
  other.SetUpForSea();
  return other;
}

void HxFractionDensity::SetUpForSea() {
  // pow(d, 0) is 1 for every d, as RoomPower takes it.
  const double roomPower = nSea == 0 ? 1.0 : std::pow(firstBracketAtRoom, nSea);
  envelope = std::max(0.0, gridXPower * roomPower * lastBracketAtRoom);

  // The fast test needs a = -1/2 (x^a = 1/sqrt(x), y^(a+1) = sqrt(y)), a large-x power with a
  // product form, and a finite positive scale.
  form = LargeXForm::None;
  const bool usable = a == kSmallXSquareRoot && anXmin > 0.0 && std::isfinite(anXmin) &&
                      envelope > 0.0 && std::isfinite(envelope) && nSea >= 0;
  if (usable) {
    if (b == 0.0) {
      form = LargeXForm::Linear;
    } else if (b == 1.0) {
      form = LargeXForm::Square;
    } else if (b == 2.5) {
      form = LargeXForm::ThreeAndHalf;
    }
  }
  // Where both brackets are surely positive they are at most their first terms, so that
  // f^2 <= y^(nSea + 2b + 2) / x. The pow expression squared exceeds that bound by at most
  // 2 (nSea + 3) times two ulps and four roundoffs; the bound's own power and the product
  // r^2 F^2 x add at most boundPower + 1 roundoffs: about (9 nSea + 40) roundoffs in all, which
  // 2^-30 (2^23 roundoffs) covers up to nSea = 10^5.
  boundPower = 0;
  boundLowestY = 0.0;
  boundFactor = std::numeric_limits<double>::infinity();
  if (form != LargeXForm::None && nSea <= kMostBoundedSea) {
    boundPower = nSea + static_cast<int>(2.0 * b) + 2;
    boundLowestY = anXmin * (1.0 + 0x1p-20);
    boundFactor = 1.0 + 0x1p-30;
  }
}

double HxFractionDensity::Density(double x) const {
  const double y = 1.0 - x - seaRoom;
  return std::pow(x, a) * RoomPower(y) * (std::pow(y, b + 1.0) - minB);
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

// f sqrt(x) from square roots and products, and its margin. The relative bound, in roundoffs,
// on |fast - f| + |pow expression - f| for the real f at this x and y is first order: pow is
// taken as good to one ulp (two roundoffs); the differences lose what their terms carry,
// scaled by term / difference; the power of the first bracket multiplies its relative error
// by nSea; the constant collects x^a, the final products and subtractions, and the rounding of
// r F sqrt(x). Multiplied by the product itself, every term / difference ratio becomes a
// product. Four times the bound covers second-order terms, a pow off by two ulps, and the
// bound being computed from rounded values. false where a bracket is not positive.
bool HxFractionDensity::FastDensity(double x, double y, ScaledDensity& density) const {
  const double sx = std::sqrt(x);
  const double sy = std::sqrt(y);
  const RoundedValue yb = LargeXPowerOf(y, sy);
  const double dB = yb.value - minB;
  if (!(dB > 0.0)) {
    return false;
  }
  double roomPower = 1.0;
  double spread = 0.0; // nSea * 3 sy / dA, times the product
  if (nSea > 0) {
    const double dA = sy - minA;
    if (!(dA > 0.0)) {
      return false;
    }
    const double lowerPower = HxIntegerPower(dA, nSea - 1);
    roomPower = lowerPower * dA;
    spread = 3.0 * nSea * sy * lowerPower * dB;
  }
  // The subnormal range of the room's power: the relative bounds no longer hold.
  if (!(roomPower > kSmallestTrusted)) {
    return false;
  }
  const double value = roomPower * dB;
  const double scaledBound =
      (yb.roundings + 2.0) * yb.value * roomPower + (14.0 + 3.0 * nSea) * value + spread;
  density = {value, 4.0 * kRoundoff * scaledBound, sx};
  return true;
}

// Severe cancellation (a bound above 1e-6) or the subnormal range: such a value leaves the
// decision to pow.
bool HxFractionDensity::Trusted(const ScaledDensity& density) {
  return density.margin < 4e-6 * density.value && density.value > kSmallestTrusted &&
         std::isfinite(density.value);
}

// r F sqrt(x) against f sqrt(x) outside the margin. r F is rounded as the pow expression
// rounds it.
bool HxFractionDensity::DecideOutsideMargin(const ScaledDensity& density, double r,
                                            bool& accepted) const {
  const double threshold = (r * envelope) * density.rootX;
  if (threshold > density.value + density.margin) {
    accepted = false;
    return true;
  }
  if (threshold < density.value - density.margin) {
    accepted = true;
    return true;
  }
  return false;
}

// Most candidates lie far above f: r F sqrt(x) beyond the brackets' first terms rejects them
// without a square root. Above boundLowestY, y^(1/2) and y^(b+1) exceed m^(1/2) and m^(b+1)
// by far more than the pow errors, so both brackets of the pow expression are non-negative.
bool HxFractionDensity::RejectedByBound(double x, double y, double threshold) const {
  if (!(y > boundLowestY && threshold > 0.0)) {
    return false;
  }
  const double yPower = HxIntegerPower(y, boundPower);
  return yPower > kSmallestTrusted && (threshold * threshold) * x > yPower * boundFactor;
}

bool HxFractionDensity::FastDecision(double x, double r, bool& accepted) const {
  const double y = 1.0 - x - seaRoom;
  if (!(x > 0.0 && y > 0.0)) {
    return false;
  }
  if (RejectedByBound(x, y, r * envelope)) {
    accepted = false;
    return true;
  }
  ScaledDensity density;
  return FastDensity(x, y, density) && Trusted(density) &&
         DecideOutsideMargin(density, r, accepted);
}

bool HxFractionDensity::Decide(double x, double r) const {
  bool accepted = false;
  if (form != LargeXForm::None && FastDecision(x, r, accepted)) {
    return accepted;
  }
  return !(r * envelope > Density(x));
}

bool HxFractionDensity::Accepts(double x, double r) const {
  return Decide(x, r);
}

double HxFractionDensity::Sample(CLHEP::HepRandomEngine& engine) const {
  for (;;) {
    const double x = anXmin + CLHEP::RandFlat::shoot(&engine) * (upper - anXmin);
    const double r = engine.flat();
    // An empty range has the one value anXmin; rounding could make its density negative and
    // reject it forever.
    if (Decide(x, r) || !(upper > anXmin)) {
      return x;
    }
  }
}
