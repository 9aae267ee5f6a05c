// Glauber-type production cross-section sample of one nuclear configuration.
#include "HxProductionCrossSection.hh"

#include "HxNucleon.hh"
#include "HxV3DNucleus.hh"

#include <CLHEP/Units/PhysicalConstants.h>

#include <algorithm>
#include <cmath>

// Estimates the chance that a projectile interacts inelastically with a given nucleus, averaged
// over random impact parameters. Draw picks points in a disc around the nucleus and averages
// Probability over them, which combines the pomeron model's result for each nucleon.
HxProductionCrossSection::HxProductionCrossSection(const HxParticleDefinition* projectile)
    : pomeron(projectile) {}

double HxProductionCrossSection::Probability(HxV3DNucleus& nucleus,
                                             const CLHEP::HepLorentzVector& p, double bx,
                                             double by) const {
  double survival = 1.0;
  for (const HxNucleon& n : nucleus.GetNucleons()) {
    CLHEP::HepLorentzVector bound = n.Get4Momentum();
    bound.setE(bound.e() - n.GetBindingEnergy());
    const double s = (p + bound).mag2();
    const double dx = bx - n.GetPosition().x();
    const double dy = by - n.GetPosition().y();
    // Survival factors multiply: two nucleons at 0.5 each leave 0.25, hence a probability of 0.75.
    survival *= 1.0 - pomeron.GetInelasticProbability(s, dx * dx + dy * dy);
  }
  return 1.0 - survival;
}

int HxProductionCrossSection::ImpactParametersPerSample(int massNumber) {
  // Integer division, then limits: A = 40 gives 20. The inner maximum avoids dividing by zero.
  return std::clamp(800 / std::max(massNumber, 1), 4, 64);
}

HxProductionCrossSection::Sample HxProductionCrossSection::Draw(HxV3DNucleus& nucleus,
                                                                const CLHEP::HepLorentzVector& p,
                                                                HxEventSeeder::Uniform& u) const {
  Sample sample;
  sample.discRadius = nucleus.GetOuterRadius() + DiscMargin;
  const int n = ImpactParametersPerSample(static_cast<int>(nucleus.GetNucleons().size()));
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    // The square root makes points uniform in area; r and phi are drawn in separate statements to
    // fix their order.
    const double r = sample.discRadius * std::sqrt(u());
    const double phi = CLHEP::twopi * u();
    sum += Probability(nucleus, p, r * std::cos(phi), r * std::sin(phi));
  }
  sample.probability = sum / n;
  return sample;
}
