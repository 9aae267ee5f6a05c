// The relativistic Breit-Wigner mass distribution of a resonance.
#include "HxBreitWigner.hh"

#include "HxHadronicException.hh"
#include "HxParticleDefinition.hh"
#include "detail/HxUnitCircle.hh"

#include <CLHEP/Random/Random.h>
#include <CLHEP/Units/SystemOfUnits.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {
// Draws masses by inverting the distribution: it is flat in theta = atan((m^2 - M^2) / (M Gamma)),
// so a uniform number scaled to the angles between the bounds gives a mass. The constructor checks
// the shape and stores the angle of lower and the range up to upper, on which sampling, density
// and cumulative rest. A narrow shape has no angles and stands at its pole mass.
const char* const kSourceFile = "fragmentation/decays/src/HxBreitWigner";
} // namespace

const double HxBreitWigner::narrowWidth = 0.1 * CLHEP::MeV;

HxBreitWigner::HxBreitWigner(double mass, double width, double lower, double upper)
    : mass(mass), width(width), lower(lower), upper(upper), narrow(width < narrowWidth) {
  const bool shapeOk = std::isfinite(mass) && mass > 0. && std::isfinite(width) && width >= 0.;
  // A NaN lower fails these comparisons, an infinite upper passes. A narrow shape needs its pole
  // within the bounds, as both Sample methods return it unchecked.
  const bool boundsOk = lower >= 0. && !std::isnan(upper) && lower <= upper &&
                        (!narrow || (lower <= mass && mass <= upper));
  if (!shapeOk || !boundsOk) {
    std::ostringstream message;
    message << "HxBreitWigner: no mass of the shape M = " << mass / CLHEP::MeV
            << " MeV, Gamma = " << width / CLHEP::MeV << " MeV between " << lower / CLHEP::MeV
            << " and " << upper / CLHEP::MeV << " MeV";
    throw HxHadronicException(kSourceFile, __LINE__, message.str());
  }
  // A narrow shape leaves the angles unset, so sampling, Density and Cumulative test narrow before
  // using them; a zero width would have Theta divide by zero.
  if (!narrow) {
    massWidth = mass * width;
    thetaLower = Theta(lower);
    thetaRange = Theta(upper) - thetaLower;
  }
}

HxBreitWigner::HxBreitWigner(const HxParticleDefinition& particle, double lower, double upper)
    : HxBreitWigner(particle.GetPDGMass(), particle.GetPDGWidth(), lower, upper) {}

double HxBreitWigner::Theta(double m) const {
  // An infinite m gives pi/2, as it should.
  return std::atan((m - mass) * ((m + mass) / massWidth));
}

double HxBreitWigner::MassAt(double theta) const {
  // Theta solved for s = m^2: theta = 0 gives the pole.
  const double s = mass * mass + massWidth * HxUnitCircle::Tan(theta);
  // Rounding may carry s a few ulp past a bound.
  return std::clamp(std::sqrt(std::max(s, 0.)), lower, upper);
}

double HxBreitWigner::Sample() const {
  if (narrow) {
    return mass;
  }
  const double u = CLHEP::HepRandom::getTheEngine()->flat();
  return MassAt(thetaLower + u * thetaRange);
}

double HxBreitWigner::Sample(double tighterUpper) const {
  if (narrow) {
    return mass;
  }
  const double u = CLHEP::HepRandom::getTheEngine()->flat();
  // MassAt clamps to lower and upper only, so rounding past the tighter bound is cut here.
  return std::min(MassAt(thetaLower + u * (Theta(tighterUpper) - thetaLower)), tighterUpper);
}

double HxBreitWigner::Density(double m) const {
  if (narrow || m < lower || m > upper) {
    return 0.;
  }
  const double d = (m - mass) * (m + mass);
  // d(theta)/dm divided by the whole range, which integrates to 1 between the bounds.
  return 2. * m * massWidth / (thetaRange * (d * d + massWidth * massWidth));
}

double HxBreitWigner::Cumulative(double m) const {
  if (m < lower) {
    return 0.;
  }
  // Tested before the division, this also answers bounds that coincide, where thetaRange is 0.
  if (m >= upper) {
    return 1.;
  }
  if (narrow) {
    return m >= mass ? 1. : 0.;
  }
  return std::clamp((Theta(m) - thetaLower) / thetaRange, 0., 1.);
}
