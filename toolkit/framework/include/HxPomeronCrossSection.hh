// Quasi-eikonal pomeron model of hadron-nucleon scattering: impact-parameter probabilities
// and integrated cross sections of a projectile species on a nucleon.
// s in MeV^2, b^2 in mm^2, cross sections in CLHEP units (mm^2).
#ifndef HxPomeronCrossSection_hh
#define HxPomeronCrossSection_hh

class HxParticleDefinition;

class HxPomeronCrossSection {
public:
  explicit HxPomeronCrossSection(const HxParticleDefinition* projectile);

  // Probability of a non-elastic interaction (soft or low-mass diffractive) at (s, b^2).
  double GetInelasticProbability(double s, double impactParameter2) const;
  // Low-mass diffractive part of it; never above the inelastic probability.
  double GetDiffractiveProbability(double s, double impactParameter2) const;
  // Probability of exactly k >= 1 cut pomerons.
  double GetCutPomeronProbability(double s, double impactParameter2, int k) const;

  double GetTotalCrossSection(double s) const;
  double GetElasticCrossSection(double s) const;
  double GetInelasticCrossSection(double s) const; // total - elastic
  double GetDiffractiveCrossSection(double s) const;

private:
  // parameter set of the projectile's species (nucleon-like, pion-like or kaon)
  struct Parameters {
    double s0;            // MeV^2
    double delta;         // pomeron intercept - 1
    double alphaPrime;    // pomeron slope, 1/MeV^2
    double gamma;         // pomeron-hadron coupling, mm^2
    double r2;            // pomeron-hadron vertex slope, mm^2
    double c;             // shower enhancement coefficient
    double reggeonGamma;  // secondary reggeon coupling, mm^2
    double reggeonDelta;  // reggeon intercept - 1 (negative)
    double reggeonR2;     // reggeon vertex slope, mm^2
  };
  Parameters par;
};

#endif
