// The flavour side of string fragmentation: which string ends exist, which hadrons two ends
// make, and the tables a break draws from (new pair, hadron and the end left behind).
#ifndef HxFlavourTables_hh
#define HxFlavourTables_hh

#include <array>
#include <memory>
#include <vector>

class HxParticleDefinition;
struct HxLundParameters;

// Ends are numbered 0..23: quarks d u s, antiquarks, the nine diquarks 1103 2101 2103 2203 3101
// 3103 3201 3203 3303, antidiquarks. A quark or an antidiquark is a colour triplet, an antiquark
// or a diquark an antitriplet; a string joins one of each, and so does a hadron.
//
// Hadrons of two ends (Join), with their a-priori probabilities:
// - a meson q qbar' is a vector with probability r / (1 + r), r = vectorLight or, with an s or
//   sbar, vectorStrange; otherwise a pseudoscalar. u ubar and d dbar pseudoscalars are pi0,
//   eta, eta' with 1/2, cos^2(phi) / 2, sin^2(phi) / 2, s sbar eta and eta' with sin^2(phi) and
//   cos^2(phi), phi = theta_P + atan(sqrt 2) the mixing angle in the quark-flavour basis; the
//   vectors are ideally mixed (rho0, omega 1/2 each; phi). eta and eta' carry a weight, their
//   suppression: a break keeps them with that probability and is drawn again otherwise.
// - a baryon of a diquark (q1 q2)_S and a quark q3 is each baryon of that flavour content in
//   proportion to its SU(6) spin-flavour overlap |<B | (q1 q2)_S q3>|^2 summed over spin states
//   (tools/su6_baryon_weights.py), renormalised over the baryons of the 56-plet: a spin-0
//   diquark makes octet baryons only (ud + s: Lambda; sd + u, su + d: Lambda 1/4, Sigma0 3/4); a
//   spin-1 diquark with q3 of neither flavour 1/3 octet, 2/3 decuplet (ud + s: Sigma0; sd + u,
//   su + d: Lambda 1/4, Sigma0 1/12), of one of its flavours 1/9 octet, 8/9 decuplet, and qq + q
//   the decuplet only. Antibaryons likewise.
// - a diquark and an antidiquark make no single hadron.
class HxFlavourTables {
public:
  static constexpr int kEnds = 24;

  // An upper bound of a resonance's HxDecayTable::GetProbabilityBelow(x), which rises with x:
  // its value at the next node above x, on nodes evenly spaced in the Breit-Wigner angle
  // atan((x^2 - M^2) / (M Gamma)) (where the probability rises linearly between thresholds)
  // and, below the first of those, evenly in x down to the minimum mass; 1 beyond the last.
  class BelowBound {
  public:
    BelowBound(const HxParticleDefinition& particle, double minimumMass);
    double operator()(double x) const;
    const HxParticleDefinition* GetParticle() const { return particle; }

  private:
    const HxParticleDefinition* particle;
    std::vector<double> nodes, probabilities;
  };

  struct Species {
    const HxParticleDefinition* definition = nullptr;
    double mass = 0.; // MeV, the PDG mass
    // The lightest mass it takes (HxDecayTable::GetMinimumMass), and whether its mass is drawn
    // (HxDecayTable::SampleMass: a resonance of width at least HxBreitWigner::narrowWidth) or
    // is the PDG mass.
    double minimumMass = 0.;
    bool broad = false;
    const BelowBound* below = nullptr; // of a broad one
    double probability = 0.;           // a priori, among the hadrons of the two ends
    double weight = 1.;                // kept with this probability (eta, eta' suppression)
    double cumulative = 0.;            // of probability, in the order of the list
  };
  // One outcome of a break at an end: the hadron it makes with the end and the end it leaves.
  struct Break {
    double cumulative = 0.;
    const Species* hadron = nullptr;
    int newEnd = -1;
  };
  // Two hadrons of a string of these ends made by one break: hadron1 holds the first end.
  struct TwoHadrons {
    double threshold = 0.;                       // the sum of their minimum masses
    double mass1Squared = 0., mass2Squared = 0.; // of their minimum masses
    bool broad = false;                          // one of them or both draw their masses
    double prior = 0.;           // a-priori probability, weights included, not normalised
    double cumulativePrior = 0.; // of this state and the lighter ones before it
    const Species* hadron1 = nullptr;
    const Species* hadron2 = nullptr;
  };

  explicit HxFlavourTables(const HxLundParameters& parameters);
  ~HxFlavourTables();
  HxFlavourTables(const HxFlavourTables&) = delete;
  HxFlavourTables& operator=(const HxFlavourTables&) = delete;

  // End number of a PDG code, -1 for a code that is no supported quark, antiquark, diquark or
  // antidiquark.
  static int EndIndex(int pdgCode);
  static int PdgCode(int end);
  static bool IsTriplet(int end) { return end < 3 || end >= 15; }
  static bool IsDiquarkType(int end) { return end >= 6; }
  // Whether two ends form a colour singlet (one triplet, one antitriplet).
  static bool Joinable(int end1, int end2) { return IsTriplet(end1) != IsTriplet(end2); }
  // Charge (units of e/3), baryon number (units of 1/3) and strangeness of an end.
  static int Charge3(int end);
  static int Baryon3(int end);
  static int Strangeness(int end);

  double ConstituentMass(int end) const { return constituent[end]; }
  const std::vector<Species>& Join(int end1, int end2) const { return joins[end1][end2]; }
  // The break at an end, drawn with u in (0, 1): a quark pair or (at a quark or antiquark end,
  // unless quarkOnly) a diquark pair, and the hadron; eta and eta' weights included.
  const Break& DrawBreak(int end, bool quarkOnly, double u) const;
  // Lightest two hadrons one break can make between the ends, at their PDG masses (MeV;
  // infinite when none): a string below it is light. (A resonance's line reaches below its
  // pole, down to an electromagnetic channel's threshold, with a weight that only two-hadron
  // systems within a hair of a threshold could notice.)
  double TwoHadronThreshold(int end1, int end2) const { return thresholds[end1][end2]; }
  // Every two-hadron state of a string of these ends, by increasing threshold (the sum of their
  // minimum masses: where a state opens at all).
  const std::vector<TwoHadrons>& TwoHadronStates(int end1, int end2) const;
  // The state of the lightest PDG masses (the first of them in TwoHadronStates).
  const TwoHadrons& LightestTwoHadrons(int end1, int end2) const;
  // The single hadron a light string of these ends becomes: the one of its flavours whose mass
  // is closest to the string's; null for a diquark and an antidiquark.
  const Species* SingleHadron(int end1, int end2, double mass) const;

private:
  void BuildJoins(const HxLundParameters& p);
  void BuildBreaks(const HxLundParameters& p);
  void BuildThresholds();
  std::vector<TwoHadrons> MakeTwoHadronStates(int end1, int end2) const;
  const BelowBound* BoundOf(const HxParticleDefinition& particle, double minimumMass);

  // a-priori probability of each pair, quark pairs d u s (0..2) then diquark pairs (3..11), at
  // a quark end; and the same with quark pairs only.
  std::array<double, 12> pairPrior{};
  std::array<double, 3> quarkOnlyPrior{};
  std::array<double, kEnds> constituent{};
  std::vector<Species> joins[kEnds][kEnds];
  std::vector<Break> breaks[kEnds][2];
  double thresholds[kEnds][kEnds];
  mutable std::unique_ptr<std::vector<TwoHadrons>> twoHadrons[kEnds][kEnds];
  std::vector<std::unique_ptr<BelowBound>> bounds; // one per resonance
};

#endif
