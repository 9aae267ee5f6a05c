// The tuned defaults and range checks of the fragmentation parameters.
#include "HxLundParameters.hh"

#include "HxHadronicException.hh"

#include <CLHEP/Units/SystemOfUnits.h>

#include <cmath>
#include <sstream>

namespace {

// The exception's text carries the parameter's name, its value and the allowed range.
void Require(bool ok, const char* name, double value, const char* range) {
  if (!ok) {
    std::ostringstream message;
    message << "HxLundParameters: " << name << " = " << value << " is out of range (" << range
            << ")";
    throw HxHadronicException(__FILE__, __LINE__, message.str());
  }
}

bool Finite(double x) {
  return std::isfinite(x);
}

// tune* constants: written by tools/tune_fragmentation.py
#include "HxLundTune.inc"

// Converts a number given in GeV^-2 to CLHEP's internal units, where b times a squared mass is
// dimensionless.
const double kPerGeV2 = 1. / (CLHEP::GeV * CLHEP::GeV);

} // namespace

// Only these six parameters come from the tune constants; the constructor's list leaves the others
// alone.
HxLundParameters::HxLundParameters()
    : a(tuneA), b(tuneB * kPerGeV2), sigmaPt(tuneSigmaPt * CLHEP::GeV),
      strangeSuppression(tuneStrangeSuppression), diquarkSuppression(tuneDiquarkSuppression),
      stopMass(tuneStopMass * CLHEP::GeV) {}

// Overrides the same six parameters, so the others keep the values of a default-constructed
// object.
HxLundParameters HxLundParameters::Monash2013() {
  HxLundParameters p;
  p.a = 0.68;
  p.b = 0.98 * kPerGeV2;
  p.sigmaPt = 0.335 * CLHEP::GeV;
  p.strangeSuppression = 0.217;
  p.diquarkSuppression = 0.081;
  p.stopMass = 1.0 * CLHEP::GeV;
  return p;
}

// Throws at the first parameter out of range. Comparisons with NaN are false, so the checks
// bounded on both sides reject NaN and infinity without Finite.
void HxLundParameters::Validate() const {
  Require(Finite(a) && a >= 0., "a", a, "finite, >= 0");
  // A negative aDiquark is allowed as long as the diquark exponent is not: a = 0.68 with -0.5
  // leaves 0.18 and passes.
  Require(Finite(aDiquark) && a + aDiquark >= 0., "aDiquark", aDiquark,
          "finite, a + aDiquark >= 0");
  // b mT^2 has to stay within what double precision draws z for (HxLundZSampler).
  const double perGeV2 = 1. / (CLHEP::GeV * CLHEP::GeV);
  Require(b >= 1e-6 * perGeV2 && b <= 1e6 * perGeV2, "b", b, "1e-6 to 1e6 GeV^-2");
  // Zero is valid and switches transverse momentum off in the fragmenter.
  Require(Finite(sigmaPt) && sigmaPt >= 0., "sigmaPt", sigmaPt, "finite, >= 0");
  Require(Finite(strangeSuppression) && strangeSuppression >= 0., "strangeSuppression",
          strangeSuppression, "finite, >= 0");
  Require(Finite(diquarkSuppression) && diquarkSuppression >= 0., "diquarkSuppression",
          diquarkSuppression, "finite, >= 0");
  Require(Finite(strangeDiquark) && strangeDiquark >= 0., "strangeDiquark", strangeDiquark,
          "finite, >= 0");
  Require(Finite(spinOneDiquark) && spinOneDiquark >= 0., "spinOneDiquark", spinOneDiquark,
          "finite, >= 0");
  Require(Finite(vectorLight) && vectorLight >= 0., "vectorLight", vectorLight, "finite, >= 0");
  Require(Finite(vectorStrange) && vectorStrange >= 0., "vectorStrange", vectorStrange,
          "finite, >= 0");
  Require(etaSuppression >= 0. && etaSuppression <= 1., "etaSuppression", etaSuppression, "[0, 1]");
  Require(etaPrimeSuppression >= 0. && etaPrimeSuppression <= 1., "etaPrimeSuppression",
          etaPrimeSuppression, "[0, 1]");
  Require(Finite(pseudoscalarMixingAngle), "pseudoscalarMixingAngle", pseudoscalarMixingAngle,
          "finite");
  Require(Finite(constituentUD) && constituentUD >= 0., "constituentUD", constituentUD,
          "finite, >= 0");
  Require(Finite(constituentS) && constituentS >= 0., "constituentS", constituentS, "finite, >= 0");
  Require(Finite(stopMass) && stopMass >= 0., "stopMass", stopMass, "finite, >= 0");
  // Below 1, the smearing factor 1 + stopSmear (2u - 1) stays positive: 0.9 gives 0.1 to 1.9.
  Require(stopSmear >= 0. && stopSmear < 1., "stopSmear", stopSmear, "[0, 1)");
  // With no tries the two-body finish could not succeed.
  Require(finishTries >= 1, "finishTries", finishTries, ">= 1");
  // With no tries each string heavy enough to iterate would go straight to the two-hadron
  // fallback.
  Require(maxTries >= 1, "maxTries", maxTries, ">= 1");
}
