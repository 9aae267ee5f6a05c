// Four-momentum balance of one collision's strings: a common transverse boost, then one
// longitudinal boost per side of the collision.
#include "HxStringMomentumBalance.hh"

#include "HxExcitedString.hh"
#include "HxParticleDefinition.hh"
#include "HxParton.hh"
#include "HxPartonPair.hh"
#include "detail/HxStringMomentumBalanceBoost.hh"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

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

namespace {

// The partons in order, two per string, with their sides (in the caller's workspace), and
// their sum.
struct Partons {
  std::vector<HepLorentzVector>& p;
  std::vector<Side>& side;
  HepLorentzVector sum;
};

// Fails when a parton is missing or a four-momentum is not finite (the total's included).
std::optional<Status> GatherPartons(const std::vector<HxStringMomentumBalance::Entry>& strings,
                                    const HepLorentzVector& total, Partons& partons) {
  partons.p.clear();
  partons.side.clear();
  partons.p.reserve(2 * strings.size());
  partons.side.reserve(2 * strings.size());
  bool finite = Finite(total);
  bool missing = false;
  for (const HxStringMomentumBalance::Entry& e : strings) {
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
      partons.p.push_back(q);
      partons.side.push_back(sides[k]);
      partons.sum += q;
    }
  }
  if (!finite) {
    return Status::NonFinite;
  }
  if (missing) {
    return Status::MissingParton;
  }
  return std::nullopt;
}

// Step 1: the boost along D = P_T - Q_T that gives the partons' sum the total's transverse
// momentum, applied to every parton; none when they already agree.
std::optional<Status> TransverseBoost(const HepLorentzVector& total, Partons& partons,
                                      Hep3Vector& boost) {
  const HepLorentzVector& sum = partons.sum;
  const double dx = total.px() - sum.px();
  const double dy = total.py() - sum.py();
  const double d = std::hypot(dx, dy);
  if (!(d > 0.0)) {
    return std::nullopt;
  }
  const double nx = dx / d;
  const double ny = dy / d;
  const double qn = sum.px() * nx + sum.py() * ny;
  const double pn = total.px() * nx + total.py() * ny;
  const double energy = sum.e();
  const double mu2 = (energy - qn) * (energy + qn);
  if (!(mu2 > 0.0)) {
    return Status::NoLightCone;
  }
  const double boostedEnergy = std::sqrt(mu2 + pn * pn);
  const double v = (pn * energy - qn * boostedEnergy) / (energy * boostedEnergy - qn * pn);
  if (!(std::fabs(v) < 1.0)) {
    return Status::NoSolution;
  }
  boost = Hep3Vector(v * nx, v * ny, 0.0);
  const HxStringMomentumBalanceBoost transverse(boost);
  for (HepLorentzVector& q : partons.p) {
    transverse.Apply(q);
  }
  return std::nullopt;
}

// Step 2: from the light-cone sums of the two sides after the transverse boost, the factor
// alpha on the projectile side's plus components and beta on the target side's minus ones that
// give the total's light-cone momenta: two-body kinematics of the side invariants at s.
std::optional<Status> LongitudinalScales(const Partons& partons, double totalPlus,
                                         double totalMinus, double& alpha, double& beta) {
  double aPlus = 0.0, aMinus = 0.0, bPlus = 0.0, bMinus = 0.0;
  for (std::size_t i = 0; i < partons.p.size(); ++i) {
    const double plus = partons.p[i].e() + partons.p[i].pz();
    const double minus = partons.p[i].e() - partons.p[i].pz();
    if (partons.side[i] == Side::Projectile) {
      aPlus += plus;
      aMinus += minus;
    } else {
      bPlus += plus;
      bMinus += minus;
    }
  }
  if (!(aPlus > 0.0) || !(bMinus > 0.0)) {
    return Status::NoLightCone;
  }
  const double s = totalPlus * totalMinus;
  const double mA2 = aPlus * aMinus;
  const double mB2 = bPlus * bMinus;
  // (s - (mA + mB)^2)(s - (mA - mB)^2), written without the square roots of mA^2 and mB^2 so
  // that a slightly negative side invariant from rounding is harmless.
  const double lambda2 = (s - mA2 - mB2) * (s - mA2 - mB2) - 4.0 * mA2 * mB2;
  if (!(lambda2 >= 0.0) || !(s - mA2 - mB2 > 0.0)) {
    return Status::NoSolution;
  }
  const double lambda = std::sqrt(lambda2);
  const double newAPlus = (s + mA2 - mB2 + lambda) / (2.0 * totalMinus);
  const double newBMinus = (s + mB2 - mA2 + lambda) / (2.0 * totalPlus);
  alpha = newAPlus / aPlus;
  beta = newBMinus / bMinus;
  if (!(alpha > 0.0) || !(beta > 0.0) || !std::isfinite(alpha) || !std::isfinite(beta)) {
    return Status::NoSolution;
  }
  return std::nullopt;
}

// No soft string below its minimal mass or, if it already was, lighter than it was. Masses
// squared are compared to the rounding of E^2 - p^2, which for a light string of a large
// energy is far above the rounding of the mass itself.
bool KeepsMinimalMasses(const std::vector<HxStringMomentumBalance::Entry>& strings,
                        const std::vector<HepLorentzVector>& p) {
  for (std::size_t k = 0; k < strings.size(); ++k) {
    const HxStringMomentumBalance::Entry& e = strings[k];
    if (e.first == e.second) {
      continue; // moved as a whole: its mass is kept
    }
    const HepLorentzVector before = e.string->Get4Momentum();
    const HepLorentzVector after = p[2 * k] + p[2 * k + 1];
    const double minimal = HxStringMomentumBalance::MinimalMass(*e.string);
    const double floor = std::min(minimal * minimal, before.m2());
    const double rounding = HxStringMomentumBalance::MassRoundingSlack *
                            (before.e() * before.e() + after.e() * after.e());
    if (!(after.m2() >= floor - rounding)) {
      return false;
    }
  }
  return true;
}

// Steps 1 and 2: the transverse boost, applied to the partons, and the two longitudinal scales.
// Both need the total and the partons' sum time-like, with positive light-cone components.
std::optional<Status> Solve(const HepLorentzVector& total, Partons& partons,
                            HxStringMomentumBalance::Result& solution) {
  const double totalPlus = total.e() + total.pz();
  const double totalMinus = total.e() - total.pz();
  if (!(totalPlus > 0.0) || !(totalMinus > 0.0) || !(total.m2() > 0.0) ||
      !(partons.sum.m2() > 0.0) || !(partons.sum.e() > 0.0)) {
    return Status::NoLightCone;
  }
  if (const std::optional<Status> failure =
          TransverseBoost(total, partons, solution.transverseBoost)) {
    return failure;
  }
  return LongitudinalScales(partons, totalPlus, totalMinus, solution.projectileScale,
                            solution.targetScale);
}

// The longitudinal boosts of step 2 applied to every parton; the partons' new sum.
HepLorentzVector ScaleSides(Partons& partons, double alpha, double beta) {
  HepLorentzVector balanced;
  const double targetPlusFactor = 1.0 / beta;
  for (std::size_t i = 0; i < partons.p.size(); ++i) {
    partons.p[i] = ScaleLightCone(partons.p[i],
                                  partons.side[i] == Side::Projectile ? alpha : targetPlusFactor);
    balanced += partons.p[i];
  }
  return balanced;
}

void SetPartonMomenta(const std::vector<HxStringMomentumBalance::Entry>& strings,
                      const std::vector<HepLorentzVector>& p) {
  for (std::size_t k = 0; k < strings.size(); ++k) {
    strings[k].string->GetFirstParton()->Set4Momentum(p[2 * k]);
    strings[k].string->GetSecondParton()->Set4Momentum(p[2 * k + 1]);
  }
}

// A failure leaves the scales at 1 and the boost at 0.
HxStringMomentumBalance::Result Failed(Status status) {
  HxStringMomentumBalance::Result result;
  result.status = status;
  return result;
}

} // namespace

HxStringMomentumBalance::Result
HxStringMomentumBalance::Balance(const std::vector<Entry>& strings,
                                 const HepLorentzVector& total) const {
  Workspace workspace;
  return Balance(strings, total, workspace);
}

HxStringMomentumBalance::Result HxStringMomentumBalance::Balance(const std::vector<Entry>& strings,
                                                                 const HepLorentzVector& total,
                                                                 Workspace& workspace) const {
  Partons partons{workspace.momenta, workspace.sides, HepLorentzVector()};
  if (const std::optional<Status> failure = GatherPartons(strings, total, partons)) {
    return Failed(*failure);
  }
  const double scale = std::fabs(total.e());
  if (Deviation(partons.sum, total) <= AlreadyBalancedTolerance * scale) {
    return Result(); // Status::Unchanged
  }
  Result solution;
  if (const std::optional<Status> failure = Solve(total, partons, solution)) {
    return Failed(*failure);
  }
  const HepLorentzVector balanced =
      ScaleSides(partons, solution.projectileScale, solution.targetScale);
  if (!Finite(balanced) || Deviation(balanced, total) > ResidualTolerance * scale) {
    return Failed(Status::Imprecise);
  }
  if (!KeepsMinimalMasses(strings, partons.p)) {
    return Failed(Status::BelowMinimalMass);
  }
  SetPartonMomenta(strings, partons.p);
  solution.status = Status::Balanced;
  return solution;
}
