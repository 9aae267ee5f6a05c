// Glauber-type production cross-section sample of one nuclear configuration.
#include "generation/ProductionCrossSection.hh"

#include "HxNucleon.hh"
#include "HxV3DNucleus.hh"

#include <CLHEP/Units/PhysicalConstants.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace hxqgs {

ProductionCrossSection::ProductionCrossSection(const HxParticleDefinition* projectile)
    : pomeron(projectile) {}

double ProductionCrossSection::Probability(HxV3DNucleus& nucleus, const CLHEP::HepLorentzVector& p,
                                           double bx, double by) const {
  double survival = 1.0;
  const HxNucleon::NucleusMotion motion(nucleus.GetVelocity());
  for (const HxNucleon& n : nucleus.GetNucleons()) {
    const double s = (p + n.GetBoundMomentum(motion)).mag2();
    const double dx = bx - n.GetPosition().x();
    const double dy = by - n.GetPosition().y();
    survival *= 1.0 - pomeron.GetInelasticProbability(
                          pomeron.GetProfile(pomeron.GetEikonal(s), dx * dx + dy * dy));
  }
  return 1.0 - survival;
}

int ProductionCrossSection::ImpactParametersPerSample(int massNumber) {
  return std::clamp(800 / std::max(massNumber, 1), 4, 64);
}

ProductionCrossSection::Sample ProductionCrossSection::Draw(HxV3DNucleus& nucleus,
                                                            const CLHEP::HepLorentzVector& p,
                                                            double discRadius,
                                                            EventSeeder::Uniform& u) const {
  Sample sample;
  sample.discRadius = discRadius;
  const auto n = static_cast<std::size_t>(
      ImpactParametersPerSample(static_cast<int>(nucleus.GetNucleons().size())));
  bx.resize(n);
  by.resize(n);
  survival.assign(n, 1.0);
  for (std::size_t i = 0; i < n; ++i) {
    const double r = discRadius * std::sqrt(u());
    const double phi = CLHEP::twopi * u();
    bx[i] = r * std::cos(phi);
    by[i] = r * std::sin(phi);
  }
  // Nucleon by nucleon, so that what depends on s alone is computed once per nucleon; every
  // survival still takes the nucleons' factors in their order, as Probability does.
  const HxNucleon::NucleusMotion motion(nucleus.GetVelocity());
  for (const HxNucleon& nucleon : nucleus.GetNucleons()) {
    const HxPomeronCrossSection::Eikonal eikonal =
        pomeron.GetEikonal((p + nucleon.GetBoundMomentum(motion)).mag2());
    // A cheap bound of the reach: the exact reach costs several probabilities and would save
    // only the few between the two.
    const double reach2 = pomeron.GetInelasticBound2(eikonal, NegligibleProbability);
    for (std::size_t i = 0; i < n; ++i) {
      const double dx = bx[i] - nucleon.GetPosition().x();
      const double dy = by[i] - nucleon.GetPosition().y();
      const double b2 = dx * dx + dy * dy;
      if (b2 > reach2) {
        continue; // a factor 1 - P that rounds to 1
      }
      survival[i] *= 1.0 - pomeron.GetInelasticProbability(pomeron.GetProfile(eikonal, b2));
    }
  }
  double sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    sum += 1.0 - survival[i];
  }
  sample.probability = sum / static_cast<double>(n);
  return sample;
}

} // namespace hxqgs
