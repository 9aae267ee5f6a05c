// The driver's estimate of the hadron-nucleus production cross section, independent of the
// model's own selection: sigma_prod = pi (R_outer + 1.5 fm)^2 < 1 - prod_i (1 - P_inel,i) >,
// with b uniform in that disc and P_inel,i the pomeron model's inelastic probability of the
// projectile on nucleon i at (s_i, |b - b_i|^2). s_i uses the nucleon's energy less its binding
// energy, as the selection does. The average over b and over nuclear configurations is the
// Glauber-type production cross section (quasi-elastic scattering excluded).
#ifndef HxProductionCrossSection_hh
#define HxProductionCrossSection_hh

#include "HxEventSeeder.hh"

#include "HxPomeronCrossSection.hh"

#include <CLHEP/Units/SystemOfUnits.h>
#include <CLHEP/Vector/LorentzVector.h>

class HxParticleDefinition;
class HxV3DNucleus;

class HxProductionCrossSection {
public:
  // The margin the selection adds to the nucleus's outer radius.
  static inline const double DiscMargin = 1.5 * CLHEP::fermi;

  explicit HxProductionCrossSection(const HxParticleDefinition* projectile);

  // 1 - prod_i (1 - P_inel,i) at the impact parameter (bx, by) (mm), for a projectile of
  // four-momentum p (MeV). The nucleus is only read.
  double Probability(HxV3DNucleus& nucleus, const CLHEP::HepLorentzVector& p, double bx,
                     double by) const;

  // Impact parameters per nuclear configuration: the probability varies far more with b than
  // with the configuration, so several b per configuration cut the variance at little cost.
  // About 800 probabilities per configuration: 64 impact parameters for carbon, 4 for lead.
  static int ImpactParametersPerSample(int massNumber);

  struct Sample {
    double probability = 0.0; // mean over the impact parameters
    double discRadius = 0.0;  // mm
  };
  // Each b uniform in the disc: r = R sqrt(u1), phi = 2 pi u2 (two draws of u per b).
  Sample Draw(HxV3DNucleus& nucleus, const CLHEP::HepLorentzVector& p,
              HxEventSeeder::Uniform& u) const;

  const HxPomeronCrossSection& GetPomeronCrossSection() const { return pomeron; }

private:
  HxPomeronCrossSection pomeron;
};

#endif
