// The quantities the driver's outputs derive from an event, computed in one place so that the
// statistics, the HepMC3 file and Python agree number for number: the kind of a string, the
// frame the momenta are given in (with the beams in it), the conversion to GeV and rapidities.
// An event holds its momenta in the model's frame, the nucleon-nucleon centre of mass
// (CollisionEvent); every frame is reached from it by a boost along +z.
#ifndef hxqgs_EventKinematics_hh
#define hxqgs_EventKinematics_hh

#include "generation/CollisionEvent.hh"

#include <CLHEP/Units/SystemOfUnits.h>
#include <CLHEP/Vector/LorentzVector.h>

#include <array>
#include <optional>

namespace hxqgs {

class RunConfiguration;

class EventKinematics {
public:
  // String kinds, in the order of the histograms and of the records.
  enum StringKind { Soft = 0, DiffractiveProjectile = 1, DiffractiveTarget = 2 };
  static constexpr int NumberOfStringKinds = 3;
  static StringKind KindOf(const CollisionEvent::String& s);
  static const char* StringKindName(int kind); // "soft", "diffractive_projectile", ...

  enum class Frame {
    TargetAtRest,   // the laboratory: the target nucleus at rest, the beam along +z
    NucleonNucleon, // the centre of mass of the beam and a nucleon at rest, the model's own
  };

  EventKinematics(const RunConfiguration& c, Frame frame);

  Frame GetFrame() const { return frame; }
  // As the records state it: "laboratory: target at rest, beam along +z", ...
  const char* GetFrameDescription() const;
  // The boost from the model's frame into this one along +z: velocity (units of c), rapidity.
  double GetVelocity() const { return velocity; }
  double GetRapidityShift() const { return rapidityShift; }

  // A four-momentum of the event (model's frame) in this frame.
  CLHEP::HepLorentzVector InFrame(CLHEP::HepLorentzVector p) const;
  // Its rapidity in this frame; none when E <= |pz|. Shifted rather than boosted: at TeV
  // energies E - pz of a forward string in the laboratory is a small difference of two large
  // numbers.
  std::optional<double> Rapidity(const CLHEP::HepLorentzVector& p) const;
  // The beams in this frame: the projectile (per nucleon) and the target nucleus of that mass.
  CLHEP::HepLorentzVector GetProjectile() const { return projectile; }
  CLHEP::HepLorentzVector GetNucleus(double mass) const;

  // (px, py, pz, E) in GeV, each component divided by GeV, as the outputs give them.
  static std::array<double, 4> InGeV(const CLHEP::HepLorentzVector& p);
  static double InGeV(double energy) { return energy / CLHEP::GeV; }

  // Velocity in the laboratory of the model's frame: the centre of mass of the beam and a
  // nucleon of the target's mean mass at rest.
  static double ModelFrameVelocity(const RunConfiguration& c);

private:
  Frame frame;
  double velocity = 0.0;      // of the model's frame in this one
  double rapidityShift = 0.0; // the same boost as a rapidity
  double labVelocity = 0.0;   // of the laboratory in this one
  CLHEP::HepLorentzVector projectile;
};

} // namespace hxqgs

#endif
