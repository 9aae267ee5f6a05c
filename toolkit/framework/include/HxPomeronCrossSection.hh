// Quasi-eikonal pomeron model of hadron-nucleon scattering: impact-parameter probabilities
// and integrated cross sections of a projectile species on a nucleon.
// s in MeV^2, b^2 in mm^2, cross sections in CLHEP units (mm^2).
//
// Model (K. A. Ter-Martirosyan and A. B. Kaidalov, Phys. Lett. B 117 (1982) 247; Sov. J.
// Nucl. Phys. 39 (1984) 979; A. Capella et al., Phys. Rep. 236 (1994) 225). With
// xi = ln(s/s0), each exchange i (the pomeron and an f/omega-type secondary reggeon with
// intercept 1 + Delta_R ~ 0.5) contributes a Gaussian eikonal
//   chi_i(b) = (C gamma_i / lambda_i) e^{Delta_i xi} e^{-b^2 / (4 lambda_i)},
//   lambda_i = R_i^2 + alpha'_i xi,
// and chi = chi_P + chi_R. The shower enhancement coefficient C splits the elastic and
// low-mass diffractive intermediate states. Per unit of impact-parameter area:
//   total            (2/C) (1 - e^{-chi})
//   elastic          (1/C^2) (1 - e^{-chi})^2
//   non-diffractive  (1/C) (1 - e^{-2 chi})          = sum over k >= 1 cut exchanges of
//   k cut exchanges  (1/C) e^{-2 chi} (2 chi)^k / k!
//   low-mass diffr.  ((C - 1)/C^2) (1 - e^{-chi})^2  = ((C - 1)/C) (total - non-diffractive)
//   inelastic        total - elastic                 = non-diffractive + low-mass diffr.
// The inelastic probability lies in [0, 1 - (1 - 1/C)^2] for C >= 1.
//
// Parameter sets: nucleon-like (any projectile with baryon number != 0), kaon (mesons of
// non-zero net strangeness) and pion-like (every other projectile, the photon included).
// The target is always a nucleon. The constants are the result of tools/fit_pomeron.py,
// whose table of model against data is docs/pomeron-fit.md.
//
// The per-s quantities are cached for the last s (the selection calls with nearly the same
// s for every nucleon); the cache makes the const queries not thread-safe on one object.
#ifndef HxPomeronCrossSection_hh
#define HxPomeronCrossSection_hh

class HxParticleDefinition;

class HxPomeronCrossSection {
public:
  // Throws std::invalid_argument for a null projectile.
  explicit HxPomeronCrossSection(const HxParticleDefinition* projectile);

  // The eikonal at (s, b^2), pomeron and reggeon parts; the probabilities below at (s, b^2)
  // are those of GetProfile(s, b^2), bit for bit.
  struct Profile {
    double pomeron = 0.0;
    double reggeon = 0.0;
  };
  Profile GetProfile(double s, double impactParameter2) const;
  double GetInelasticProbability(const Profile& profile) const;
  double GetDiffractiveProbability(const Profile& profile) const;
  // Sum over k >= 1 of the cut-pomeron probabilities.
  double GetNonDiffractiveProbability(const Profile& profile) const;
  double GetCutPomeronProbability(const Profile& profile, int k) const;
  double GetNonDiffractiveProbability(double s, double impactParameter2) const;
  // Largest b^2 (mm^2) at which the inelastic probability at s is still >= probability (0 if
  // nowhere, +inf for a probability <= 0).
  double GetInelasticReach2(double s, double probability) const;

  // Every s below s0 = 1 GeV^2 is taken as s0. Non-finite inputs of the three probabilities:
  // a NaN s, s = +inf or a NaN b^2 gives NaN; s = -inf is taken as s0; b^2 = +inf gives 0;
  // b^2 = -inf (an infinite eikonal) gives the largest inelastic and diffractive probabilities
  // and a NaN cut-pomeron probability.
  // Probability of a non-elastic interaction (soft or low-mass diffractive) at (s, b^2).
  double GetInelasticProbability(double s, double impactParameter2) const;
  // Low-mass diffractive part of it; never above the inelastic probability.
  double GetDiffractiveProbability(double s, double impactParameter2) const;
  // Probability of exactly k >= 1 cut pomerons (0 for k < 1).
  double GetCutPomeronProbability(double s, double impactParameter2, int k) const;

  // Cross sections at s: NaN for a NaN s or s = +inf; s = -inf is taken as s0.
  double GetTotalCrossSection(double s) const;
  double GetElasticCrossSection(double s) const;
  double GetInelasticCrossSection(double s) const; // total - elastic
  double GetDiffractiveCrossSection(double s) const;

private:
  // parameter set of the projectile's species (nucleon-like, pion-like or kaon)
  struct Parameters {
    double s0;                // MeV^2
    double delta;             // pomeron intercept - 1
    double alphaPrime;        // pomeron slope times (hbar c)^2, mm^2 (multiplies ln(s/s0))
    double gamma;             // pomeron-hadron coupling, mm^2
    double r2;                // pomeron-hadron vertex slope, mm^2
    double c;                 // shower enhancement coefficient
    double reggeonGamma;      // secondary reggeon coupling, mm^2
    double reggeonDelta;      // reggeon intercept - 1 (negative)
    double reggeonAlphaPrime; // reggeon slope times (hbar c)^2, mm^2
    double reggeonR2;         // reggeon vertex slope, mm^2
  };
  // Eikonal at s: chi(b) = pomeronHeight e^{-b^2 pomeronFall} + reggeonHeight e^{-b^2
  // reggeonFall}, and the b^2 range beyond which it is negligible.
  struct Eikonal {
    double s = -1.0;
    double pomeronHeight = 0.0;
    double pomeronFall = 0.0; // 1/mm^2
    double reggeonHeight = 0.0;
    double reggeonFall = 0.0; // 1/mm^2
    double b2Max = 0.0;       // mm^2
  };
  enum class Integrand { total, elastic, inelastic, diffractive };

  const Eikonal& EikonalAt(double s) const;
  double Chi(double s, double impactParameter2) const;
  double Integrate(double s, Integrand what) const;

  Parameters par{};
  mutable Eikonal cache;
};

#endif
