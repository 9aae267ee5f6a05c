// The parameters of Lund string fragmentation, each defined once with its source: the Monash
// 2013 tune's values, and as defaults for the ones that set multiplicities and yields those
// tuned to measured pp multiplicities (tools/tune_fragmentation.py, docs/fragmentation.md).
#ifndef HxLundParameters_hh
#define HxLundParameters_hh

#include <CLHEP/Units/SystemOfUnits.h>

// Sources: [L] B. Andersson, G. Gustafson, G. Ingelman, T. Sjostrand, Phys. Rep. 97 (1983) 31;
// [B] B. Andersson, "The Lund Model" (Cambridge 1998); [M] the Monash 2013 tune, Eur. Phys. J.
// C 74 (2014) 3024, its table of fragmentation parameters.
struct HxLundParameters {
  // Symmetric fragmentation function f(z) ~ z^-1 (1 - z)^a exp(-b mT^2 / z) [L, B], with the
  // [M] values a = 0.68, b = 0.98 GeV^-2 as the start of the tune, which sets the defaults. A
  // step from a diquark or antidiquark end uses a + aDiquark ([M], the role of its extra a for
  // diquarks).
  double a;
  double aDiquark = 0.97;
  double b;

  // Transverse momentum of each quark (or diquark) of a new pair: Gaussian exp(-pT^2 /
  // sigma^2), so sigma / sqrt(2) per component and <pT^2> = sigma^2 per quark; the two quarks of
  // a pair get opposite pT [L]. This is the tune's convention [M]: a hadron of two independent
  // quarks has sigma per component. [M]: 0.335 GeV; the default is tuned.
  double sigmaPt;

  // Flavours of new pairs by tunnelling, u : d : s = 1 : 1 : strangeSuppression [L, M]; a
  // diquark-antidiquark pair instead of a quark pair at the rate diquarkSuppression (qq/q), with
  // its two flavours drawn as quarks are, an extra factor strangeDiquark for each s quark, and
  // spin 1 (weight 3 for its states) suppressed by spinOneDiquark against spin 0 [M]. [M]: s/u
  // = 0.217, qq/q = 0.081; the defaults are tuned.
  double strangeSuppression;
  double diquarkSuppression;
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
  // stopMass of the order of 1 GeV as there (1 GeV the start of the tune, which sets the
  // default), the smearing a choice made here.
  double stopMass;
  double stopSmear = 0.2;
  // Draws of the finish's break and pT while they leave no two-body solution, before the string
  // is fragmented again; iterative fragmentations of one string before the fallback
  // (HxFragmentationStatistics::fallbacks).
  int finishTries = 100;
  int maxTries = 100;

  // The tuned values (HxLundTune.inc, written by tools/tune_fragmentation.py) of a, b, sigmaPt,
  // strangeSuppression, diquarkSuppression and stopMass; the values above for the others.
  HxLundParameters();
  // The start of the tune: [M] (and stopMass 1 GeV) for those six.
  static HxLundParameters Monash2013();

  // Raises HxHadronicException naming the first member out of its range.
  void Validate() const;
};

#endif
