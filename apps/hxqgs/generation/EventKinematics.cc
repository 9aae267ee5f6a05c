// Frames, units, string kinds and rapidities of the driver's events.
#include "generation/EventKinematics.hh"

#include "options/RunConfiguration.hh"

#include <cmath>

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

EventKinematics::EventKinematics(const RunConfiguration& c, Frame f) : frame(f) {
  const double modelInLab = ModelFrameVelocity(c);
  switch (frame) {
  case Frame::TargetAtRest:
    velocity = modelInLab;
    rapidityShift = c.rapidityNN;
    break;
  case Frame::NucleonNucleon:
    labVelocity = -modelInLab;
    break;
  }
  // The beam as configured in the laboratory, rather than boosted there and back.
  projectile = BoostedZ(CLHEP::HepLorentzVector(0.0, 0.0, c.plab, c.elab), labVelocity);
}

const char* EventKinematics::GetFrameDescription() const {
  switch (frame) {
  case Frame::NucleonNucleon:
    return "nucleon-nucleon centre of mass: beam along +z";
  case Frame::TargetAtRest:
    break;
  }
  return "laboratory: target at rest, beam along +z";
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

CLHEP::HepLorentzVector EventKinematics::GetNucleus(double mass) const {
  return BoostedZ(CLHEP::HepLorentzVector(0.0, 0.0, 0.0, mass), labVelocity);
}

std::array<double, 4> EventKinematics::InGeV(const CLHEP::HepLorentzVector& p) {
  return {p.px() / CLHEP::GeV, p.py() / CLHEP::GeV, p.pz() / CLHEP::GeV, p.e() / CLHEP::GeV};
}

} // namespace hxqgs
