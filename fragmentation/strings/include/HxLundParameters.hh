// The parameters of Lund string fragmentation, each defined once with its source, the Monash
// 2013 tune's values as defaults; a tuning writes its own set.
#ifndef HxLundParameters_hh
#define HxLundParameters_hh

#include <CLHEP/Units/SystemOfUnits.h>

// Sources: [L] B. Andersson, G. Gustafson, G. Ingelman, T. Sjostrand, Phys. Rep. 97 (1983) 31;
// [B] B. Andersson, "The Lund Model" (Cambridge 1998); [M] the Monash 2013 tune, Eur. Phys. J.
// C 74 (2014) 3024, its table of fragmentation parameters.
struct HxLundParameters {
  // Symmetric fragmentation function f(z) ~ z^-1 (1 - z)^a exp(-b mT^2 / z) [L, B], with the
  // [M] values. A step from a diquark or antidiquark end uses a + aDiquark ([M], the role of
  // its extra a for diquarks).
  double a = 0.68;
  double aDiquark = 0.97;
  double b = 0.98 / (CLHEP::GeV * CLHEP::GeV);

  // Transverse momentum of each quark (or diquark) of a new pair: Gaussian exp(-pT^2 /
  // sigma^2), so sigma / sqrt(2) per component and <pT^2> = sigma^2 per quark; the two quarks of
  // a pair get opposite pT [L]. This is the tune's convention [M]: a hadron of two independent
  // quarks has sigma per component.
  double sigmaPt = 0.335 * CLHEP::GeV;

  // Flavours of new pairs by tunnelling, u : d : s = 1 : 1 : strangeSuppression [L, M]; a
  // diquark-antidiquark pair instead of a quark pair at the rate diquarkSuppression (qq/q), with
  // its two flavours drawn as quarks are, an extra factor strangeDiquark for each s quark, and
  // spin 1 (weight 3 for its states) suppressed by spinOneDiquark against spin 0 [M].
  double strangeSuppression = 0.217;
  double diquarkSuppression = 0.081;
  double strangeDiquark = 0.915;
  double spinOneDiquark = 0.0275;

  // Vector to pseudoscalar ratio of mesons without and with an s quark or antiquark [M].
  double vectorLight = 0.50;
  double vectorStrange = 0.55;
  // eta and eta' kept with these probabilities, the break drawn again otherwise [M]; their
  // flavour content from the pseudoscalar mixing angle of the quadratic mass formula, theta_P =
  // -11.3 degrees (Particle Data Group, Review of Particle Physics, Phys. Rev. D 110 (2024)
  // 030001, the quark model review).
  double etaSuppression = 0.60;
  double etaPrimeSuppression = 0.12;
  double pseudoscalarMixingAngle = -11.3 * CLHEP::deg;

  // Constituent quark masses of the end flavours in the stopping threshold (a diquark the sum of
  // its two): A. De Rujula, H. Georgi, S. L. Glashow, Phys. Rev. D 12 (1975) 147.
  double constituentUD = 336. * CLHEP::MeV;
  double constituentS = 540. * CLHEP::MeV;

  // The iteration stops once the rest of the string is lighter than m(end 1) + m(end 2) +
  // stopMass (constituent masses), that sum times (1 + stopSmear (2r - 1)) with r drawn once per
  // string so that no sharp edge shows; the last two hadrons then take what is left [L, B]:
  // stopMass of the order of 1 GeV as there, the smearing a choice made here.
  double stopMass = 1.0 * CLHEP::GeV;
  double stopSmear = 0.2;
  // Draws of the finish's break and pT while they leave no two-body solution, before the string
  // is fragmented again; iterative fragmentations of one string before the fallback
  // (HxFragmentationStatistics::fallbacks).
  int finishTries = 100;
  int maxTries = 100;

  // Raises HxHadronicException naming the first member out of its range.
  void Validate() const;
};

#endif
