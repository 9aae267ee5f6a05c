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

  // A nucleon's inelastic probability below this is not computed: it changes the survival by
  // less than its rounding.
  static constexpr double NegligibleProbability = 0x1p-56;

  // Beyond the b^2 at which every nucleon's inelastic probability is below this, a factor
  // 1 - P is computed with chance RouletteChance only and then as 1 - P / RouletteChance, else
  // taken as 1 (Russian roulette): its mean stays 1 - P, and it adds a relative variance below
  // RouletteProbability^2 / RouletteChance per factor to the survival. Measured on the driver's
  // collisions (bench/HxProductionCrossSection.bench.cc) the sample's variance changes by less
  // than 1e-3 of itself from 1e-4 to 3e-2, while 1e-2 computes a third fewer factors for lead.
  // The nucleons that take part are drawn once for all the points, before their distances are
  // looked at (RouletteBits random bits each, all zero with chance 2^-RouletteBits), so that the
  // far nucleons, most of a heavy nucleus's within the pomeron's reach, cost nothing.
  static constexpr double RouletteProbability = 1e-2;
  static constexpr int RouletteBits = 4;
  static constexpr double RouletteChance = 1.0 / (1 << RouletteBits);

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

  // Mean of 1 - prod_i (1 - P_inel,i) over the given impact parameters. Only the pairs of a
  // point and a nucleon within the reach that bounds every nucleon's (InelasticBound2 over the
  // collision's s range) are computed, each nucleon's eikonal once from those at the two ends of
  // the range (exact in the model's form, lambda linear and ln(height lambda) linear in ln s;
  // checked at the middle, else taken from the pomeron model nucleon by nucleon), the factors
  // with the pomeron model's eigenstates and hxfast::Exp. Within 1e-12 of the mean of
  // Probability; NaN when an s is NaN or +inf, as Probability is.
  double MeanProbability(HxV3DNucleus& nucleus, const CLHEP::HepLorentzVector& p,
                         const std::vector<ImpactParameter>& points);
  // The same with the roulette beyond RouletteProbability, on the splitmix64 stream of that
  // seed: an unbiased estimate of it.
  double MeanProbability(HxV3DNucleus& nucleus, const CLHEP::HepLorentzVector& p,
                         const std::vector<ImpactParameter>& points, std::uint64_t rouletteSeed);

  // 1 - prod_i (1 - P_inel,i) at one impact parameter, every nucleon computed with the pomeron
  // model's own functions: the reference.
  double Probability(HxV3DNucleus& nucleus, const CLHEP::HepLorentzVector& p,
                     const ImpactParameter& b) const;

  // A b^2 (mm^2) beyond which the inelastic probability is below probability for every s in
  // [sLow, sHigh] (MeV^2): the pomeron model's cheap bound at an eikonal that is at least as
  // high and falls at most as fast as any in the range. The log-heights of the exchanges are
  // convex in ln s and their fall rates monotone, so both extremes lie at the ends.
  double InelasticBound2(double sLow, double sHigh, double probability) const;

  const HxPomeronCrossSection& GetPomeronCrossSection() const { return pomeron; }

private:
  using Eikonal = HxPomeronCrossSection::Eikonal;
  double Mean(HxV3DNucleus& nucleus, const CLHEP::HepLorentzVector& p,
              const std::vector<ImpactParameter>& points, std::uint64_t* roulette);
  // InelasticBound2 from the eikonals at the ends of the range.
  double Bound2(const Eikonal& low, const Eikonal& high, double probability) const;
  // Every nucleon's transverse position and s into the scratch; false when an s is NaN or +inf.
  bool BoundNucleons(HxV3DNucleus& nucleus, const CLHEP::HepLorentzVector& p, double& sLow,
                     double& sHigh);
  // The nucleons the roulette takes (roulettePicks), from the words of the roulette's stream;
  // none without a stream.
  void DrawRoulette(std::size_t n, std::uint64_t* roulette);
  // The pairs whose factor is computed, grouped by point: every nucleon within tail2 of the
  // point, and of those the roulette draws, the ones between tail2 and envelope2.
  void FindPairs(const std::vector<ImpactParameter>& points, double envelope2, double tail2,
                 std::uint64_t* roulette);
  // The eikonal of every nucleon that a pair needs.
  void NeededEikonals(const Eikonal& low, const Eikonal& high, double sLow, double sHigh);
  // The factors 1 - w P of the pairs into the survivals at the points.
  void MultiplySurvivals(std::size_t pointCount);

  HxPomeronCrossSection pomeron;
  // The pomeron model's diffractive eigenstates: 1 - P_inel = (sum_j w_j e^{-lambda_j chi})^2.
  double weight[2] = {0.0, 0.0};
  double strength[2] = {0.0, 0.0};
  // Scratch of Draw and MeanProbability, kept so that an event allocates nothing: the sampling
  // members are therefore not const, and one object serves one thread. Arrays of numbers
  // rather than of structures, so that the loops over them vectorise.
  struct Eikonals {
    std::vector<double> pomeronHeight, pomeronFall, reggeonHeight, reggeonFall;
    void Resize(std::size_t n) {
      pomeronHeight.resize(n);
      pomeronFall.resize(n);
      reggeonHeight.resize(n);
      reggeonFall.resize(n);
    }
  };
  // per nucleon: its transverse place, s, whether a pair needs it and its place among those
  std::vector<double> x, y, s;
  std::vector<unsigned char> needed;
  std::vector<std::uint32_t> slot, neededList, roulettePicks;
  Eikonals eikonal; // per needed nucleon
  // distance2 per nucleon at one point; the rest per computed pair, grouped by point from
  // pairBegin[k]
  std::vector<double> distance2;
  std::vector<std::uint32_t> pairNucleon;
  std::vector<double> pairDistance2, pairWeight, pairFactor;
  Eikonals pair;
  std::vector<std::size_t> pairBegin;
  std::vector<ImpactParameter> points;
  std::vector<double> survival;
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
