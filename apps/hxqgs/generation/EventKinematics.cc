// Frames, units, string kinds and rapidities of the driver's events.
#include "generation/EventKinematics.hh"

#include <cmath>
#include <limits>
#include <sstream>

namespace hxqgs {

namespace {

constexpr const char* kStringKinds[] = {"soft", "diffractive_projectile", "diffractive_target"};

// A boost along +z by velocity v, none at all for v = 0 (so that the vector stays as it was to
// the last bit).
CLHEP::HepLorentzVector BoostedZ(CLHEP::HepLorentzVector p, double v) {
  if (v != 0.0) {
    p.boostZ(v);
  }
  return p;
}

} // namespace

EventKinematics::StringKind EventKinematics::KindOf(const CollisionEvent::String& s) {
  if (s.IsSoft()) {
    return Soft;
  }
  return s.direction > 0 ? DiffractiveProjectile : DiffractiveTarget;
}

const char* EventKinematics::StringKindName(int kind) {
  return kStringKinds[kind];
}

double EventKinematics::ModelFrameVelocity(const RunConfiguration& c) {
  return c.plab / (c.elab + c.nucleonMass);
}

EventKinematics::EventKinematics(const RunConfiguration& c) : EventKinematics(c, c.frame) {}

EventKinematics::EventKinematics(const RunConfiguration& c, Frame f) : frame(f) {
  const double modelInLab = ModelFrameVelocity(c);
  // The beam as configured in the laboratory, rather than boosted there and back.
  projectile = CLHEP::HepLorentzVector(0.0, 0.0, c.plab, c.elab);
  switch (frame) {
  case Frame::TargetAtRest:
    velocity = modelInLab;
    // ln((E + M + p) / sqrt(s)): the same as c.rapidityNN, without the digits that
    // E + M - p loses at high energy.
    rapidityShift = std::log((c.elab + c.nucleonMass + c.plab) / c.sqrtSNN);
    description = "laboratory: target at rest, beam along +z";
    break;
  case Frame::NucleonNucleon:
    labVelocity = -modelInLab;
    projectile = BoostedZ(projectile, labVelocity);
    description = "nucleon-nucleon centre of mass: beam along +z";
    break;
  case Frame::Beams: {
    // The centre of mass of the projectile (p, E) and a target nucleon (-P, F).
    const double p = c.projectileBeamMomentum;
    const double P = c.targetBeamMomentum;
    const double e = std::hypot(p, c.projectileMass);
    const double f = std::hypot(P, c.nucleonMass);
    rapidityShift = 0.5 * std::log((e + f + p - P) / (e + f - p + P));
    velocity = std::tanh(rapidityShift);
    // The target's nucleons, and the nucleus, move along -z with velocity P / F.
    labVelocity = -P / f;
    nucleusGamma = f / c.nucleonMass;
    nucleusGammaVelocity = -P / c.nucleonMass;
    projectile = CLHEP::HepLorentzVector(0.0, 0.0, p, e);
    std::ostringstream text;
    text.precision(10);
    text << "two beams: projectile " << p / CLHEP::GeV << " GeV/c per nucleon along +z, target "
         << c.targetBeamMomentum / CLHEP::GeV << " GeV/c per nucleon along -z";
    description = text.str();
    break;
  }
  }
  plusScale = std::exp(rapidityShift);
  minusScale = std::exp(-rapidityShift);
}

CLHEP::HepLorentzVector EventKinematics::InFrame(CLHEP::HepLorentzVector p) const {
  return BoostedZ(p, velocity);
}

std::optional<double> EventKinematics::Rapidity(const CLHEP::HepLorentzVector& p) const {
  const double plus = p.e() + p.pz();
  const double minus = p.e() - p.pz();
  if (!(plus > 0.0 && minus > 0.0)) {
    return std::nullopt;
  }
  const double y = 0.5 * std::log(plus / minus);
  return rapidityShift != 0.0 ? y + rapidityShift : y;
}

EventKinematics::LightCone EventKinematics::InLightCone(const CLHEP::HepLorentzVector& p,
                                                        double mass) const {
  const double pt2 = p.px() * p.px() + p.py() * p.py();
  const double larger = p.e() + std::abs(p.pz());
  const double smaller = (mass * mass + pt2) / larger;
  const bool forward = p.pz() >= 0.0;
  return {(forward ? larger : smaller) * plusScale, (forward ? smaller : larger) * minusScale, pt2};
}

namespace {

// asinh(pz / pT) as ln((|p| + |pz|) / pT) with the sign of pz.
double Eta(double pz, double pt2) {
  const double pt = std::sqrt(pt2);
  const double a = std::abs(pz);
  return std::copysign(std::log((std::sqrt(pz * pz + pt2) + a) / pt), pz);
}

} // namespace

EventKinematics::Longitudinal EventKinematics::Describe(const CLHEP::HepLorentzVector& p,
                                                        double mass) const {
  const LightCone c = InLightCone(p, mass);
  const double pz = rapidityShift == 0.0 ? p.pz() : 0.5 * (c.plus - c.minus);
  return {0.5 * std::log(c.plus / c.minus), Eta(pz, c.pt2), std::sqrt(c.pt2)};
}

double EventKinematics::PseudoRapidity(const CLHEP::HepLorentzVector& p, double mass) const {
  if (rapidityShift == 0.0) {
    return Eta(p.pz(), p.px() * p.px() + p.py() * p.py());
  }
  const LightCone c = InLightCone(p, mass);
  return Eta(0.5 * (c.plus - c.minus), c.pt2);
}

double EventKinematics::Rapidity(const CLHEP::HepLorentzVector& p, double mass) const {
  const LightCone c = InLightCone(p, mass);
  return 0.5 * std::log(c.plus / c.minus);
}

CLHEP::HepLorentzVector EventKinematics::GetNucleus(double mass) const {
  if (frame == Frame::Beams) {
    return CLHEP::HepLorentzVector(0.0, 0.0, mass * nucleusGammaVelocity, mass * nucleusGamma);
  }
  return BoostedZ(CLHEP::HepLorentzVector(0.0, 0.0, 0.0, mass), labVelocity);
}

std::array<double, 4> EventKinematics::InGeV(const CLHEP::HepLorentzVector& p) {
  return {p.px() / CLHEP::GeV, p.py() / CLHEP::GeV, p.pz() / CLHEP::GeV, p.e() / CLHEP::GeV};
}

} // namespace hxqgs
