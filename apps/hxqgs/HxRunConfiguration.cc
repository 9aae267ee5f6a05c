// Beam kinematics of the run.
#include "HxRunConfiguration.hh"

#include <algorithm>
#include <cmath>

int HxRunConfiguration::TargetPdg() const {
  if (targetA == 1) {
    return targetZ == 1 ? 2212 : 2112;
  }
  return 1000000000 + targetZ * 10000 + targetA * 10;
}

double HxRunConfiguration::SqrtSFromMomentum(double p, double m, double M) {
  const double e = std::sqrt(p * p + m * m);
  return std::sqrt(m * m + M * M + 2.0 * M * e);
}

double HxRunConfiguration::MomentumFromSqrtS(double sqrtS, double m, double M) {
  if (!(sqrtS > m + M)) {
    return -1.0;
  }
  const double e = (sqrtS * sqrtS - m * m - M * M) / (2.0 * M);
  return std::sqrt(std::max(0.0, e * e - m * m));
}

void HxRunConfiguration::DeriveKinematics() {
  elab = std::sqrt(plab * plab + projectileMass * projectileMass);
  sqrtSNN = SqrtSFromMomentum(plab, projectileMass, nucleonMass);
  // Rapidity of the centre of mass of projectile and nucleon at rest: (E + M + p)/(E + M - p).
  rapidityNN = 0.5 * std::log((elab + nucleonMass + plab) / (elab + nucleonMass - plab));
}
