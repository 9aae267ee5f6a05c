// Glauber-type hadron-nucleus production cross section of one nuclear configuration, from the
// pomeron model's inelastic probability: sigma_prod = pi R_disc^2 < 1 - prod_i (1 - P_inel,i) >,
// b uniform in a disc of radius R_disc, P_inel,i the probability of the projectile on nucleon i
// at (s_i, |b - b_i|^2), s_i that of the bound nucleon (HxNucleon::GetBoundMomentum). Averaged
// over b and over configurations it is the production cross section (quasi-elastic scattering
// excluded).
//
// One configuration is sampled at m impact parameters stratified in b^2: the disc is cut into m
// rings of equal area and b_k is uniform in ring k, its azimuth a golden-ratio step from the
// previous one. Each b_k is uniform in its ring, so the mean over the rings is an unbiased
// estimate of the configuration's disc average; independent configurations give independent
// samples, whose spread is an honest error of the mean. The rings remove the variance from
// whether b falls inside the nucleus, which dominates the plain sampling's.
//
// Not thread-safe: the scratch of Draw lives in the object.
#ifndef HxProductionCrossSection_hh
#define HxProductionCrossSection_hh

#include "HxPomeronCrossSection.hh"
#include "HxV3DNucleus.hh"

#include <CLHEP/Vector/LorentzVector.h>

#include <cstdint>
#include <vector>

class HxParticleDefinition;

class HxProductionCrossSection {
public:
  // Throws std::invalid_argument for a null projectile.
  explicit HxProductionCrossSection(const HxParticleDefinition* projectile);

  // A nucleon's inelastic probability below this is not computed: 1 - P rounds to 1 for any
  // P below 2^-54, so that skipping it changes no bit of the sample.
  static constexpr double NegligibleProbability = 0x1p-56;

  // Beyond the b^2 at which every nucleon's inelastic probability is below this, a factor
  // 1 - P is computed with chance RouletteChance only and then as 1 - P / RouletteChance, else
  // taken as 1 (Russian roulette): its mean stays 1 - P, and it adds a relative variance below
  // 1e-8 / RouletteChance per factor to the survival, far below that of the impact parameters,
  // while the far nucleons, most of a heavy nucleus's within the pomeron's reach, cost one
  // random number each instead of four transcendental functions.
  static constexpr double RouletteProbability = 1e-4;
  static constexpr double RouletteChance = 1.0 / 16.0;

  // Rings per configuration: the number that minimises variance x time per event for the
  // driver's events within a share of their time (tools/production_sampling.py measures it,
  // docs/production-sampling.md).
  static int ImpactParametersPerConfiguration(int massNumber);

  struct ImpactParameter {
    double x = 0.0; // mm
    double y = 0.0; // mm
  };

  // The m stratified impact parameters in the disc of that radius (mm) from two uniform numbers
  // in [0, 1): b_k^2 = R^2 (k + u1) / m, phi_k = 2 pi frac(u2 + k g), g = (sqrt 5 - 1) / 2.
  static void StratifiedImpactParameters(int m, double discRadius, double u1, double u2,
                                         std::vector<ImpactParameter>& out);

  struct Sample {
    double probability = 0.0; // mean of 1 - prod_i (1 - P_inel,i) over the impact parameters
    double discRadius = 0.0;  // mm
    int impactParameters = 0;
  };
  // One configuration's sample for a projectile of four-momentum p (MeV) in the nucleus's
  // frame, with the stratified impact parameters of ImpactParametersPerConfiguration(A) and the
  // roulette. Draws exactly three numbers from uniform (any callable giving doubles in [0, 1)):
  // u1, u2, then the seed of the roulette's own splitmix64 stream. The nucleus is only read.
  template <class Uniform>
  Sample Draw(HxV3DNucleus& nucleus, const CLHEP::HepLorentzVector& p, double discRadius,
              Uniform&& uniform);

  // Mean of 1 - prod_i (1 - P_inel,i) over the given impact parameters: every nucleon's s once,
  // and its eikonal once, only when a point lies within the reach that bounds every nucleon's
  // (InelasticBound2 over the collision's s range); its probability only at those points. Bit
  // for bit the mean of Probability.
  double MeanProbability(HxV3DNucleus& nucleus, const CLHEP::HepLorentzVector& p,
                         const std::vector<ImpactParameter>& points);
  // The same with the roulette beyond RouletteProbability, on the splitmix64 stream of that
  // seed: an unbiased estimate of it.
  double MeanProbability(HxV3DNucleus& nucleus, const CLHEP::HepLorentzVector& p,
                         const std::vector<ImpactParameter>& points, std::uint64_t rouletteSeed);

  // 1 - prod_i (1 - P_inel,i) at one impact parameter, every nucleon computed: the reference.
  double Probability(HxV3DNucleus& nucleus, const CLHEP::HepLorentzVector& p,
                     const ImpactParameter& b) const;

  // A b^2 (mm^2) beyond which the inelastic probability is below probability for every s in
  // [sLow, sHigh] (MeV^2): the pomeron model's cheap bound at an eikonal that is at least as
  // high and falls at most as fast as any in the range. The log-heights of the exchanges are
  // convex in ln s and their fall rates monotone, so both extremes lie at the ends.
  double InelasticBound2(double sLow, double sHigh, double probability) const;

  const HxPomeronCrossSection& GetPomeronCrossSection() const { return pomeron; }

private:
  double Mean(HxV3DNucleus& nucleus, const CLHEP::HepLorentzVector& p,
              const std::vector<ImpactParameter>& points, std::uint64_t* roulette);
  struct Reach {
    double envelope2 = 0.0; // mm^2; beyond it no nucleon's probability counts
    double tail2 = 0.0;     // mm^2; beyond it the roulette decides
  };
  // Every nucleon's s into the scratch, and the reach of the collision's s range.
  Reach BoundNucleons(HxV3DNucleus& nucleus, const CLHEP::HepLorentzVector& p, bool withRoulette);
  // One nucleon's factors 1 - P into the survival at every point within its reach.
  void MultiplySurvivals(const std::vector<ImpactParameter>& points, double sNucleon, double x,
                         double y, const Reach& reach, std::uint64_t* roulette);

  HxPomeronCrossSection pomeron;
  // Scratch of Draw and MeanProbability, kept so that an event allocates nothing: the sampling
  // members are therefore not const, and one object serves one thread.
  std::vector<ImpactParameter> points;
  std::vector<double> s, survival;
};

template <class Uniform>
HxProductionCrossSection::Sample
HxProductionCrossSection::Draw(HxV3DNucleus& nucleus, const CLHEP::HepLorentzVector& p,
                               double discRadius, Uniform&& uniform) {
  const int m = ImpactParametersPerConfiguration(static_cast<int>(nucleus.GetNucleons().size()));
  const double u1 = uniform();
  const double u2 = uniform();
  const auto seed = static_cast<std::uint64_t>(uniform() * 0x1p53);
  StratifiedImpactParameters(m, discRadius, u1, u2, points);
  Sample sample;
  sample.probability = MeanProbability(nucleus, p, points, seed);
  sample.discRadius = discRadius;
  sample.impactParameters = m;
  return sample;
}

#endif
