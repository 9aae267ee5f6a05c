// Beam kinematics of the run.
#include "options/RunConfiguration.hh"

#include <algorithm>
#include <cmath>

#include <sched.h>

namespace hxqgs {

// A nucleus code holds Z in ten-thousands and A in tens: Pb-208 gives 1000000000 + 820000 + 2080 =
// 1000822080.
int RunConfiguration::TargetPdg() const {
  if (targetA == 1) {
    return targetZ == 1 ? 2212 : 2112;
  }
  return 1000000000 + targetZ * 10000 + targetA * 10;
}

double RunConfiguration::SqrtSFromMomentum(double p, double m, double M) {
  const double e = std::sqrt(p * p + m * m);
  return std::sqrt(m * m + M * M + 2.0 * M * e);
}

double RunConfiguration::MomentumFromSqrtS(double sqrtS, double m, double M) {
  // Negated so that a NaN sqrtS is refused too; exactly at m + M the result is also -1.
  if (!(sqrtS > m + M)) {
    return -1.0;
  }
  const double e = (sqrtS * sqrtS - m * m - M * M) / (2.0 * M);
  // Just above threshold, rounding can leave e below m; the clamp keeps the root from becoming
  // NaN.
  return std::sqrt(std::max(0.0, e * e - m * m));
}

double RunConfiguration::MomentumFromBeams(double p, double m, double P, double M) {
  // The beams run in opposite directions, so the momentum term of the invariant adds p * P.
  const double s =
      m * m + M * M + 2.0 * (std::sqrt(p * p + m * m) * std::sqrt(P * P + M * M) + p * P);
  return MomentumFromSqrtS(std::sqrt(s), m, M);
}

// Needs plab and both masses set; elab comes first because the rapidity uses it.
void RunConfiguration::DeriveKinematics() {
  elab = std::sqrt(plab * plab + projectileMass * projectileMass);
  sqrtSNN = SqrtSFromMomentum(plab, projectileMass, nucleonMass);
  // Rapidity of the centre of mass of projectile and nucleon at rest: (E + M + p)/(E + M - p).
  rapidityNN = 0.5 * std::log((elab + nucleonMass + plab) / (elab + nucleonMass - plab));
}

unsigned RunConfiguration::AvailableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof(set), &set) != 0) {
    return 1;
  }
  return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
}

} // namespace hxqgs
