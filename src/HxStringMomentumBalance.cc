// Four-momentum balance of one collision's strings: a common transverse boost, then one
// longitudinal boost per side of the collision.
#include "HxStringMomentumBalance.hh"

#include "HxExcitedString.hh"
#include "HxParticleDefinition.hh"
#include "HxParton.hh"
#include "HxPartonPair.hh"

#include <algorithm>
#include <cmath>

namespace {

using CLHEP::Hep3Vector;
using CLHEP::HepLorentzVector;
using Side = HxStringMomentumBalance::Side;
using Status = HxStringMomentumBalance::Status;

bool Finite(const HepLorentzVector& p) {
  return std::isfinite(p.px()) && std::isfinite(p.py()) && std::isfinite(p.pz()) &&
         std::isfinite(p.e());
}

// Largest of |dE| and the three |dp_i|.
double Deviation(const HepLorentzVector& a, const HepLorentzVector& b) {
  return std::max({std::fabs(a.e() - b.e()), std::fabs(a.px() - b.px()), std::fabs(a.py() - b.py()),
                   std::fabs(a.pz() - b.pz())});
}

double PartonMass(const HxParton* p) {
  return (p != nullptr && p->GetDefinition() != nullptr) ? p->GetDefinition()->GetPDGMass() : 0.0;
}

// A longitudinal boost of a parton that multiplies its E + pz by factor and divides its E - pz
// by it, written on the light-cone components so that a nearly light-like parton keeps its
// small component to full precision.
HepLorentzVector ScaleLightCone(const HepLorentzVector& p, double plusFactor) {
  const double plus = (p.e() + p.pz()) * plusFactor;
  const double minus = (p.e() - p.pz()) / plusFactor;
  return HepLorentzVector(p.px(), p.py(), 0.5 * (plus - minus), 0.5 * (plus + minus));
}

} // namespace

const char* HxStringMomentumBalance::StatusName(Status status) {
  switch (status) {
  case Status::Unchanged:
    return "unchanged";
  case Status::Balanced:
    return "balanced";
  case Status::NonFinite:
    return "non_finite";
  case Status::MissingParton:
    return "missing_parton";
  case Status::NoLightCone:
    return "no_light_cone";
  case Status::NoSolution:
    return "no_solution";
  case Status::BelowMinimalMass:
    return "below_minimal_mass";
  case Status::Imprecise:
    return "imprecise";
  }
  return "unknown";
}

HxStringMomentumBalance::Entry
HxStringMomentumBalance::MakeEntry(HxExcitedString* string, int collisionType, int direction) {
  const Side own = direction == HxPartonPair::TARGET ? Side::Target : Side::Projectile;
  const Side other = own == Side::Target ? Side::Projectile : Side::Target;
  Entry e;
  e.string = string;
  e.first = own;
  e.second = collisionType == HxPartonPair::SOFT ? other : own;
  return e;
}

HxStringMomentumBalance::Entry HxStringMomentumBalance::MakeEntry(HxExcitedString* string,
                                                                  const HxPartonPair& pair) {
  return MakeEntry(string, pair.GetCollisionType(), pair.GetDirection());
}

double HxStringMomentumBalance::MinimalMass(const HxExcitedString& string) {
  return PartonMass(string.GetFirstParton()) + PartonMass(string.GetSecondParton());
}

HxStringMomentumBalance::Result
HxStringMomentumBalance::Balance(const std::vector<Entry>& strings,
                                 const HepLorentzVector& total) const {
  Result result;
  const auto fail = [&result](Status s) {
    result.status = s;
    result.projectileScale = 1.0;
    result.targetScale = 1.0;
    result.transverseBoost = Hep3Vector();
    return result;
  };

  // The partons in order, two per string, with their sides.
  std::vector<HepLorentzVector> p;
  std::vector<Side> side;
  p.reserve(2 * strings.size());
  side.reserve(2 * strings.size());
  bool finite = Finite(total);
  bool missing = false;
  HepLorentzVector sum;
  for (const Entry& e : strings) {
    const HxParton* ends[2] = {nullptr, nullptr};
    if (e.string != nullptr) {
      ends[0] = e.string->GetFirstParton();
      ends[1] = e.string->GetSecondParton();
    }
    const Side sides[2] = {e.first, e.second};
    for (int k = 0; k < 2; ++k) {
      if (ends[k] == nullptr) {
        missing = true;
        continue;
      }
      const HepLorentzVector& q = ends[k]->Get4Momentum();
      finite = finite && Finite(q);
      p.push_back(q);
      side.push_back(sides[k]);
      sum += q;
    }
  }
  if (!finite) {
    return fail(Status::NonFinite);
  }
  if (missing) {
    return fail(Status::MissingParton);
  }
  const double scale = std::fabs(total.e());
  if (Deviation(sum, total) <= AlreadyBalancedTolerance * scale) {
    result.status = Status::Unchanged;
    return result;
  }
  const double totalPlus = total.e() + total.pz();
  const double totalMinus = total.e() - total.pz();
  if (!(totalPlus > 0.0) || !(totalMinus > 0.0) || !(total.m2() > 0.0) || !(sum.m2() > 0.0) ||
      !(sum.e() > 0.0)) {
    return fail(Status::NoLightCone);
  }

  // Step 1: the transverse boost along D = P_T - Q_T.
  const double dx = total.px() - sum.px();
  const double dy = total.py() - sum.py();
  const double d = std::hypot(dx, dy);
  if (d > 0.0) {
    const double nx = dx / d;
    const double ny = dy / d;
    const double qn = sum.px() * nx + sum.py() * ny;
    const double pn = total.px() * nx + total.py() * ny;
    const double energy = sum.e();
    const double mu2 = (energy - qn) * (energy + qn);
    if (!(mu2 > 0.0)) {
      return fail(Status::NoLightCone);
    }
    const double boostedEnergy = std::sqrt(mu2 + pn * pn);
    const double v = (pn * energy - qn * boostedEnergy) / (energy * boostedEnergy - qn * pn);
    if (!(std::fabs(v) < 1.0)) {
      return fail(Status::NoSolution);
    }
    result.transverseBoost = Hep3Vector(v * nx, v * ny, 0.0);
    for (HepLorentzVector& q : p) {
      q.boost(result.transverseBoost);
    }
  }

  // Step 2: the light-cone sums of the two sides after the transverse boost.
  double aPlus = 0.0, aMinus = 0.0, bPlus = 0.0, bMinus = 0.0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const double plus = p[i].e() + p[i].pz();
    const double minus = p[i].e() - p[i].pz();
    if (side[i] == Side::Projectile) {
      aPlus += plus;
      aMinus += minus;
    } else {
      bPlus += plus;
      bMinus += minus;
    }
  }
  if (!(aPlus > 0.0) || !(bMinus > 0.0)) {
    return fail(Status::NoLightCone);
  }
  const double s = totalPlus * totalMinus;
  const double mA2 = aPlus * aMinus;
  const double mB2 = bPlus * bMinus;
  // (s - (mA + mB)^2)(s - (mA - mB)^2), written without the square roots of mA^2 and mB^2 so
  // that a slightly negative side invariant from rounding is harmless.
  const double lambda2 = (s - mA2 - mB2) * (s - mA2 - mB2) - 4.0 * mA2 * mB2;
  if (!(lambda2 >= 0.0) || !(s - mA2 - mB2 > 0.0)) {
    return fail(Status::NoSolution);
  }
  const double lambda = std::sqrt(lambda2);
  const double newAPlus = (s + mA2 - mB2 + lambda) / (2.0 * totalMinus);
  const double newBMinus = (s + mB2 - mA2 + lambda) / (2.0 * totalPlus);
  const double alpha = newAPlus / aPlus;
  const double beta = newBMinus / bMinus;
  if (!(alpha > 0.0) || !(beta > 0.0) || !std::isfinite(alpha) || !std::isfinite(beta)) {
    return fail(Status::NoSolution);
  }
  HepLorentzVector balanced;
  for (std::size_t i = 0; i < p.size(); ++i) {
    p[i] = ScaleLightCone(p[i], side[i] == Side::Projectile ? alpha : 1.0 / beta);
    balanced += p[i];
  }
  if (!Finite(balanced) || Deviation(balanced, total) > ResidualTolerance * scale) {
    return fail(Status::Imprecise);
  }

  // No soft string below its minimal mass or, if it already was, lighter than it was. Masses
  // squared are compared to the rounding of E^2 - p^2, which for a light string of a large
  // energy is far above the rounding of the mass itself.
  for (std::size_t k = 0; k < strings.size(); ++k) {
    const Entry& e = strings[k];
    if (e.first == e.second) {
      continue; // moved as a whole: its mass is kept
    }
    const HepLorentzVector before = e.string->Get4Momentum();
    const HepLorentzVector after = p[2 * k] + p[2 * k + 1];
    const double minimal = MinimalMass(*e.string);
    const double floor = std::min(minimal * minimal, before.m2());
    const double rounding = MassRoundingSlack * (before.e() * before.e() + after.e() * after.e());
    if (!(after.m2() >= floor - rounding)) {
      return fail(Status::BelowMinimalMass);
    }
  }

  for (std::size_t k = 0; k < strings.size(); ++k) {
    strings[k].string->GetFirstParton()->Set4Momentum(p[2 * k]);
    strings[k].string->GetSecondParton()->Set4Momentum(p[2 * k + 1]);
  }
  result.status = Status::Balanced;
  result.projectileScale = alpha;
  result.targetScale = beta;
  return result;
}
