// The driver's estimate of the hadron-nucleus production cross section, independent of the
// model's own selection: sigma_prod = pi R_disc^2 < 1 - prod_i (1 - P_inel,i) >, with b
// uniform in the selection's disc (the outer radius plus HxQGSParticipants's margin) and
// P_inel,i the pomeron model's inelastic probability of the projectile on nucleon i at
// (s_i, |b - b_i|^2). s_i is that of the bound nucleon (HxNucleon::GetBoundMomentum), as the
// selection has it. The average over b and over nuclear configurations is the Glauber-type
// production cross section (quasi-elastic scattering excluded).
#ifndef hxqgs_ProductionCrossSection_hh
#define hxqgs_ProductionCrossSection_hh

#include "generation/EventSeeder.hh"

#include "HxPomeronCrossSection.hh"

#include <CLHEP/Vector/LorentzVector.h>

#include <vector>

class HxParticleDefinition;
class HxV3DNucleus;

namespace hxqgs {

class ProductionCrossSection {
public:
  explicit ProductionCrossSection(const HxParticleDefinition* projectile);

  // 1 - prod_i (1 - P_inel,i) at the impact parameter (bx, by) (mm), for a projectile of
  // four-momentum p (MeV). The nucleus is only read.
  double Probability(HxV3DNucleus& nucleus, const CLHEP::HepLorentzVector& p, double bx,
                     double by) const;

  // A nucleon's inelastic probability beyond the b^2 at which it falls below this is not
  // computed: 1 - P rounds to 1 for any P below 2^-54.
  static constexpr double NegligibleProbability = 0x1p-56;

  // Impact parameters per nuclear configuration: the probability varies far more with b than
  // with the configuration, so several b per configuration cut the variance at little cost.
  // About 800 probabilities per configuration: 64 impact parameters for carbon, 4 for lead.
  static int ImpactParametersPerSample(int massNumber);

  struct Sample {
    double probability = 0.0; // mean over the impact parameters
    double discRadius = 0.0;  // mm
  };
  // Each b uniform in the disc of that radius (mm): r = R sqrt(u1), phi = 2 pi u2 (two draws
  // of u per b). The impact parameters are drawn first; then each nucleon's s and reach are
  // computed once for all of them.
  Sample Draw(HxV3DNucleus& nucleus, const CLHEP::HepLorentzVector& p, double discRadius,
              EventSeeder::Uniform& u) const;

  const HxPomeronCrossSection& GetPomeronCrossSection() const { return pomeron; }

private:
  HxPomeronCrossSection pomeron;
  mutable std::vector<double> bx, by, survival; // scratch of Draw
};

} // namespace hxqgs

#endif
