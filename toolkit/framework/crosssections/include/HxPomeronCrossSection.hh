// Two-channel eikonal pomeron model of hadron-nucleon scattering: impact-parameter probabilities
// and integrated cross sections of a projectile species on a nucleon.
// s in MeV^2, b^2 in mm^2, cross sections in CLHEP units (mm^2).
//
// Exchanges (K. A. Ter-Martirosyan and A. B. Kaidalov, Phys. Lett. B 117 (1982) 247; A. Capella
// et al., Phys. Rep. 236 (1994) 225). With xi = ln(s/s0), the pomeron (P) and an f/omega-type
// secondary reggeon (R, intercept 1 + Delta_R = 0.5) each give a Gaussian eikonal
//   chi_i(b) = (gamma_i / lambda_i) e^{Delta_i xi} e^{-b^2 / (4 lambda_i)},
//   lambda_P = R^2 + alpha'_P xi,  lambda_R = alpha'_R xi (no reggeon vertex slope of its own),
// and chi = chi_P + chi_R.
// Diffractive eigenstates (M. L. Good and W. D. Walker, Phys. Rev. 120 (1960) 1857; two-channel
// eikonal as in V. A. Khoze, A. D. Martin, M. G. Ryskin, Eur. Phys. J. C 18 (2000) 167): the
// hadron is a mixture of two states, j of weight w_j absorbing with lambda_j chi, <lambda> = 1
// and <lambda^2> = C, the quasi-eikonal shower enhancement coefficient. <.> averages over the
// states, a_j = 1 - e^{-lambda_j chi}. Per unit of impact-parameter area:
//   total            2 <a>
//   elastic          <a>^2
//   low-mass diffr.  <a^2> - <a>^2
//   non-diffractive  <1 - e^{-2 lambda chi}>
//   inelastic        total - elastic = non-diffractive + low-mass diffractive, in [0, 1]
// The quasi-eikonal model is the case lambda_1 = 0, w_2 = 1/C; with two absorbing states
// diffraction dies out where the hadron turns black, which the ratio of elastic to low-mass
// diffractive cross sections measured from the ISR to the LHC requires.
//
// Cut pomerons (AGK cutting rules, V. A. Abramovsky, V. N. Gribov, O. V. Kancheli, Sov. J.
// Nucl. Phys. 18 (1974) 308): in state j the numbers of cut pomerons and of cut reggeons are
// independent Poisson numbers of means 2 lambda_j chi_P and 2 lambda_j chi_R, and a
// non-diffractive interaction is one with at least one cut exchange. A cut reggeon is a planar
// exchange and adds no pomeron, and an interaction in which only reggeons are cut still
// carries one collision, so the probability of k cut pomerons is
//   P(k) = <e^{-2 lambda chi_P} (2 lambda chi_P)^k / k!>                          for k >= 2,
//   P(1) = <e^{-2 lambda chi_P} 2 lambda chi_P> + <e^{-2 lambda chi_P} (1 - e^{-2 lambda chi_R})>,
// and the sum over k >= 1 is the non-diffractive probability.
//
// Parameter sets: nucleon-like (any projectile with baryon number != 0), kaon (mesons of
// non-zero net strangeness) and pion-like (every other projectile, the photon included).
// The target is always a nucleon. The constants are written by tools/fit_pomeron.py into
// HxPomeronFitParameters.inc; its table of model against data is docs/pomeron-fit.md.
//
// Every query is const and keeps no state, so one object may serve several threads. The
// (s, b^2) forms work out the per-s constants at every call; a caller with many b^2 at one s
// takes GetEikonal once and the Eikonal forms.
#ifndef HxPomeronCrossSection_hh
#define HxPomeronCrossSection_hh

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

class HxParticleDefinition;

class HxPomeronCrossSection {
public:
  // The eikonal at one (s, b^2): every probability of one projectile-nucleon pair derives from
  // it, so a caller that needs several pays for one evaluation. Treat as opaque.
  struct Profile {
    double pomeron = 0.0; // chi_P
    double reggeon = 0.0; // chi_R
  };

  // The eikonal's dependence on s alone: chi(b) = pomeronHeight e^{-b^2 pomeronFall} +
  // reggeonHeight e^{-b^2 reggeonFall}. A caller that meets the same s many times (one nucleon
  // in several impact-parameter attempts) keeps it and pays only the two exponentials of b^2.
  struct Eikonal {
    double s = -1.0; // MeV^2, as given
    double pomeronHeight = 0.0;
    double pomeronFall = 0.0; // 1/mm^2
    double reggeonHeight = 0.0;
    double reggeonFall = 0.0; // 1/mm^2
  };

  // The constants of one species (nucleon-like, pion-like or kaon), CLHEP units.
  struct Parameters {
    double s0;                      // MeV^2
    double sFreeze;                 // MeV^2, below which the energy dependence is frozen
    double delta;                   // pomeron intercept - 1
    double alphaPrime;              // pomeron slope times (hbar c)^2, mm^2 (multiplies ln(s/s0))
    double gamma;                   // pomeron-hadron coupling, mm^2
    double r2;                      // pomeron-hadron vertex slope, mm^2
    double reggeonGamma;            // secondary reggeon coupling, mm^2
    double reggeonDelta;            // reggeon intercept - 1 (negative)
    double reggeonAlphaPrime;       // reggeon slope times (hbar c)^2, mm^2
    double reggeonR2;               // reggeon-hadron vertex slope, mm^2
    std::array<double, 2> weight;   // of the diffractive eigenstates
    std::array<double, 2> strength; // their absorption, lambda_j
  };

  // The fitted constants of the projectile's species. Throws std::invalid_argument for a null
  // projectile.
  static Parameters GetFittedParameters(const HxParticleDefinition* projectile);
  // Throws std::invalid_argument for a null projectile.
  explicit HxPomeronCrossSection(const HxParticleDefinition* projectile);
  // Other constants, for studies of the model against data (tools/tune). Throws
  // std::invalid_argument unless every constant is finite, s0, sFreeze and gamma are positive,
  // the reggeon coupling is not negative, both profiles have a width at sFreeze, the weights
  // lie in (0, 1) and add up to 1, and both states absorb, the second more strongly.
  explicit HxPomeronCrossSection(const Parameters& parameters);
  const Parameters& GetParameters() const { return par; }

  // Every s below the lowest hadron-nucleon threshold, sFreeze = (m_pi + m_N)^2 = 1.16 GeV^2, is
  // taken as sFreeze. Non-finite inputs: a NaN s, s = +inf or a NaN b^2 gives a NaN profile
  // and NaN probabilities; s = -inf is taken as sFreeze; b^2 = +inf gives a zero profile and
  // zero probabilities; b^2 = -inf gives an infinite profile, whose probabilities are the
  // black-disc limits (inelastic and non-diffractive 1, diffractive 0) and a NaN cut-pomeron
  // probability. The profile forms below give bit for bit the same as the (s, b^2) forms.
  // A profile costs two exponentials beyond the per-s constants; each probability of it
  // two to four more.
  Profile GetProfile(double s, double impactParameter2) const;
  // The per-s constants at s, with the same conventions; and
  // GetProfile(GetEikonal(s), b^2) is bit for bit GetProfile(s, b^2).
  Eikonal GetEikonal(double s) const;
  Profile GetProfile(const Eikonal& eikonal, double impactParameter2) const;

  // Probability of a non-elastic interaction (soft or low-mass diffractive) at (s, b^2).
  double GetInelasticProbability(double s, double impactParameter2) const;
  double GetInelasticProbability(const Profile& profile) const;
  // Low-mass diffractive part of it; never above the inelastic probability.
  double GetDiffractiveProbability(double s, double impactParameter2) const;
  double GetDiffractiveProbability(const Profile& profile) const;
  // Both at once: they share the absorption of the two states; bit for bit the two above.
  struct Probabilities {
    double inelastic = 0.0;
    double diffractive = 0.0;
  };
  Probabilities GetInelasticAndDiffractive(const Profile& profile) const;
  // Non-diffractive (soft) part, inelastic - diffractive: the sum over k >= 1 of the next.
  double GetNonDiffractiveProbability(double s, double impactParameter2) const;
  double GetNonDiffractiveProbability(const Profile& profile) const;
  // Probability of a non-diffractive interaction with exactly k >= 1 cut pomerons (0 for
  // k < 1); k = 1 includes the interactions in which only reggeons are cut.
  double GetCutPomeronProbability(double s, double impactParameter2, int k) const;
  double GetCutPomeronProbability(const Profile& profile, int k) const;

  // Largest b^2 (mm^2) at which the inelastic probability at s is still >= probability, to
  // within rounding (0 when it is below it everywhere); the inelastic probability falls
  // monotonically with b. A probability <= 0 gives +inf; a NaN probability, a NaN s or
  // s = +inf gives NaN; s = -inf is taken as sFreeze.
  double GetInelasticReach2(double s, double probability) const;
  double GetInelasticReach2(const Eikonal& eikonal, double probability) const;
  // A cheap b^2 (no logarithm) beyond which the inelastic probability of the eikonal, as
  // computed, is below probability: never below GetInelasticReach2, and for small probabilities
  // beyond it by a few lengths 1/fall of the slower falling exchange. NaN for a NaN eikonal or
  // probability, +inf for a probability <= 0.
  double GetInelasticBound2(const Eikonal& eikonal, double probability) const;

  // Bounds of the eikonal over every s in [sLow, sHigh] as GetEikonal computes it: heights
  // from above, falls from below, with room for the rounding of both. A range that is empty,
  // NaN or infinite gives infinite heights (no bound).
  struct EikonalEnvelope {
    double sLow = 1.0;  // MeV^2, the range covered
    double sHigh = 0.0; // MeV^2
    double pomeronHeight = std::numeric_limits<double>::infinity();
    double pomeronFall = 0.0; // 1/mm^2
    double reggeonHeight = std::numeric_limits<double>::infinity();
    double reggeonFall = 0.0; // 1/mm^2
    double probabilityPerEikonal = 2.0;
    // The ceiling falls with b^2: from farImpactParameter2 (mm^2) on it is at most farCeiling,
    // about 2^-60, so that one comparison of b^2 decides most far nucleons.
    double farImpactParameter2 = std::numeric_limits<double>::infinity();
    double farCeiling = std::numeric_limits<double>::infinity();
    bool Covers(double s) const { return s >= sLow && s <= sHigh; }
  };
  EikonalEnvelope GetEikonalEnvelope(double sLow, double sHigh) const;
  // An upper bound, without a transcendental function, of the inelastic probability as
  // computed from GetProfile(GetEikonal(s), b^2) for every s that the envelope covers: a flat
  // number at or above it lies above that probability. About twice that probability where it
  // is small; NaN for a NaN b^2. Inline, and cheap to set up; InelasticCeilingTable below is
  // tighter and cheaper to ask, but costly to build.
  static double GetInelasticCeiling(const EikonalEnvelope& envelope, double impactParameter2) {
    const double chi =
        envelope.pomeronHeight * ExponentialAbove(impactParameter2 * envelope.pomeronFall) +
        envelope.reggeonHeight * ExponentialAbove(impactParameter2 * envelope.reggeonFall);
    // The absolute term covers a computed probability that underflows to subnormals, where its
    // relative rounding is no longer a few ulps.
    return envelope.probabilityPerEikonal * chi + 1e-300;
  }

  // A step ceiling in b^2 of the inelastic probability as computed from
  // GetProfile(GetEikonal(s), b^2), for every s in [sLow, sHigh]: in each of Cells cells of b^2
  // out to the envelope's farImpactParameter2, the probability itself at the envelope's eikonal
  // of the cell's inner edge, with room for rounding. Within about a cell's fall of the
  // probability, so that a flat number below it is nearly always below the probability too,
  // and one product, one comparison and one load per nucleon. Building it costs some five
  // hundred exponentials: a caller keeps it for many collisions of one species and energy.
  class InelasticCeilingTable {
  public:
    static constexpr std::size_t Cells = 256;
    // Covers no s.
    InelasticCeilingTable() { ceiling.fill(std::numeric_limits<double>::infinity()); }
    // Covers no s for a range that GetEikonalEnvelope cannot bound.
    InelasticCeilingTable(const HxPomeronCrossSection& crossSection, double sLow, double sHigh);
    bool Covers(double s) const { return s >= sLow && s <= sHigh; }
    double GetSLow() const { return sLow; }
    double GetSHigh() const { return sHigh; }
    // A flat number at or above it lies above the probability at b^2 of every covered s. +inf
    // for a negative or NaN b^2 (no decision); for b^2 = +inf the ceiling beyond the cells.
    double At(double impactParameter2) const {
      const double t = impactParameter2 * cellsPerUnit;
      if (!(t >= 0.0)) {
        return std::numeric_limits<double>::infinity();
      }
      // The cell as an integer, clamped without a branch: whether a nucleon lies beyond the
      // last cell is a coin toss in a large nucleus. Truncation is the floor here.
      const unsigned cell = static_cast<unsigned>(std::min(t, 0x1p31));
      return ceiling[std::min(cell, static_cast<unsigned>(Cells))];
    }

  private:
    double sLow = 1.0; // MeV^2; empty by default
    double sHigh = 0.0;
    double cellsPerUnit = 0.0; // 1/mm^2
    // the cells, then b^2 beyond the last
    std::array<double, Cells + 1> ceiling;
  };

  // The probabilities of k = 1, 2, ... cut pomerons at one profile in turn, each bit for bit
  // GetCutPomeronProbability(profile, k): the Poisson terms of small k are running products,
  // so the next k costs a product per eigenstate instead of an exponential and k products.
  class CutPomeronSeries {
  public:
    CutPomeronSeries(const HxPomeronCrossSection& crossSection, const Profile& profile);
    double Next(); // the first call gives k = 1

  private:
    const HxPomeronCrossSection& crossSection;
    Profile profile;
    int k = 0;
    std::array<double, 2> mean{};       // Poisson means of the cut pomerons, 2 lambda_j chi_P
    std::array<double, 2> absorption{}; // e^{-mean}
    std::array<double, 2> product{};    // e^{-mean} mean^k / k! as the product form has it
  };

  // Cross sections at s: NaN for a NaN s or s = +inf; s = -inf is taken as sFreeze.
  double GetTotalCrossSection(double s) const;
  double GetElasticCrossSection(double s) const;
  double GetInelasticCrossSection(double s) const; // total - elastic
  double GetDiffractiveCrossSection(double s) const;

private:
  // An upper bound of e^{-x} from the binary exponent alone: 2^{-q/4} with q = floor(4 x / ln 2),
  // shaved so that the rounding of the product cannot raise q; q stops at 4000 (2^-1000).
  static double ExponentialAbove(double x) {
    if (!(x >= 0.0)) {
      return x < 0.0 ? std::numeric_limits<double>::infinity() : x; // NaN stays NaN
    }
    constexpr double quartersPerUnit = 4.0 / 0.6931471805599453 * (1.0 - 1e-12);
    const double t = x * quartersPerUnit;
    const int q = t < 4000.0 ? static_cast<int>(t) : 4000;
    // 2^{-j/4}, rounded up
    constexpr double quarter[4] = {1.0, 0.84089641525371462, 0.70710678118654757,
                                   0.59460355750136063};
    const std::uint64_t exponentBits = static_cast<std::uint64_t>(1023 - (q >> 2)) << 52;
    double power = 0.0;
    std::memcpy(&power, &exponentBits, sizeof power);
    return power * quarter[q & 3];
  }

  enum class Integrand { total, elastic, inelastic, diffractive };

  // The two steps of GetInelasticReach2: the eikonal chi at which the mean amplitude <a> is
  // amplitude (+inf when only an infinite one reaches it), then the b^2 at which the eikonal
  // has fallen to chi.
  double EikonalForAmplitude(double amplitude) const;
  static double ImpactParameter2ForEikonal(const Eikonal& eikonal, double chi);
  // b^2 beyond which the eikonal of the strong state is negligible: the integration range
  double IntegrationRange2(const Eikonal& eikonal) const;
  // <a> over the eigenstates at the eikonal chi
  double Amplitude(double chi) const;
  double Integrate(double s, Integrand what) const;

  Parameters par{};
};

#endif
