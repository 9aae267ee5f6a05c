// The one factor of the bodies' three-momenta in their rest frame that their new masses need.
#include "detail/HxMomentumScaling.hh"

#include <cmath>

namespace {

using CLHEP::HepLorentzVector;

// Newton steps: from the right each at least halves the distance to the root (quadratically
// once near it); a root at lambda = 0 (masses that just fit) is approached by halving.
constexpr int kMaxSteps = 200;
constexpr double kConverged = 1e-15; // of the factor
// The energies' sum at the end, against M: far above the rounding of a few thousand terms.
constexpr double kResidual = 1e-13;
// The bodies' sum after against before (of the energies' sum) and their shells (of E): a tenth
// of what fragmentation and the decayer ask.
constexpr double kTolerance = 1e-13;

// v boosted by the Lorentz boost that takes a vector at rest to four-velocity u (inverse =
// false), or one of four-velocity u to rest (inverse = true).
HepLorentzVector Boost(const HepLorentzVector& v, const HepLorentzVector& u, bool inverse) {
  const CLHEP::Hep3Vector w = inverse ? -u.vect() : u.vect();
  const double t = u.e() * v.e() + w.dot(v.vect());
  return HepLorentzVector(v.vect() + w * ((v.e() + t) / (u.e() + 1.)), t);
}

} // namespace

bool HxMomentumScaling::Solve() {
  HepLorentzVector total;
  double masses = 0.;
  for (const Body& b : bodies) {
    total += b.p;
    masses += b.mass;
  }
  const double m2 = total.m2();
  if (!(m2 > 0.) || !(total.e() > 0.) || !std::isfinite(m2)) {
    return false;
  }
  const double mass = std::sqrt(m2);
  velocity = (1. / mass) * total;
  double spread = 0.;
  for (Body& b : bodies) {
    b.q = Boost(b.p, velocity, true).vect();
    spread += b.q.mag2();
  }
  if (!(masses < mass) || !(spread > 0.)) {
    return false;
  }
  double x = 1.;
  double residual = 0.;
  for (int step = 0; step < kMaxSteps; ++step) {
    double energy = 0.;
    double slope = 0.;
    for (const Body& b : bodies) {
      const double q2 = b.q.mag2();
      const double e = std::sqrt(x * x * q2 + b.mass * b.mass);
      energy += e;
      slope += e > 0. ? x * q2 / e : 0.;
    }
    residual = energy - mass;
    if (residual == 0. || !(slope > 0.)) {
      break;
    }
    const double next = x - residual / slope;
    // From the right the iterates stay above the root; halving guards against rounding below.
    const double moved = std::fabs(next - x);
    x = next > 0. ? next : 0.5 * x;
    if (moved <= kConverged * x) {
      break;
    }
  }
  lambda = x;
  if (!(std::isfinite(lambda) && lambda > 0. && lambda <= kLargestFactor &&
        std::fabs(residual) <= kResidual * mass)) {
    return false;
  }
  return Verify(total);
}

// The bodies after the scaling, kept only if they add up to the sum before and sit on their
// shells to kTolerance: a frame moving fast against the bodies' (gamma^2 1e-16 of digits lost
// in the boosts) may not leave that many.
bool HxMomentumScaling::Verify(const HepLorentzVector& total) {
  HepLorentzVector sum;
  double energy = 0.;
  bool shells = true;
  for (Body& b : bodies) {
    const CLHEP::Hep3Vector q = lambda * b.q;
    b.after = Boost(HepLorentzVector(q, std::sqrt(q.mag2() + b.mass * b.mass)), velocity, false);
    sum += b.after;
    energy += std::fabs(b.p.e());
    const double e = b.after.e();
    const double off = e * e - b.after.vect().mag2() - b.mass * b.mass;
    shells = shells && e > 0. && std::fabs(off) <= 2. * kTolerance * (e * e);
  }
  const HepLorentzVector d = sum - total;
  const double norm = std::sqrt(d.e() * d.e() + d.vect().mag2());
  return shells && norm <= kTolerance * energy;
}

HepLorentzVector HxMomentumScaling::GetMomentum(std::size_t i) const {
  return bodies[i].after;
}
