// The quantities the driver's outputs derive from an event, computed in one place so that the
// statistics, the HepMC3 file and Python agree number for number: the kind of a string, the
// frame the momenta are given in (with the beams in it), the conversion to GeV, rapidities and
// pseudorapidities. An event holds its momenta in the model's frame, the nucleon-nucleon centre
// of mass (CollisionEvent); every frame is reached from it by a boost along +z.
#ifndef hxqgs_EventKinematics_hh
#define hxqgs_EventKinematics_hh

#include "generation/CollisionEvent.hh"
#include "options/RunConfiguration.hh"

#include <CLHEP/Units/SystemOfUnits.h>
#include <CLHEP/Vector/LorentzVector.h>

#include <array>
#include <optional>
#include <string>

namespace hxqgs {

class EventKinematics {
public:
  // String kinds, in the order of the histograms and of the records.
  enum StringKind { Soft = 0, DiffractiveProjectile = 1, DiffractiveTarget = 2 };
  static constexpr int NumberOfStringKinds = 3;
  static StringKind KindOf(const CollisionEvent::String& s);
  static const char* StringKindName(int kind); // "soft", "diffractive_projectile", ...

  // TargetAtRest: the laboratory of a fixed target, the beam along +z; NucleonNucleon: the centre
  // of mass of the beam and a nucleon at rest, the model's own; Beams: the two beams of the
  // configuration, the projectile along +z and the target along -z.
  using Frame = RunConfiguration::Frame;

  // The frame of the run's outputs (--frame), or the one named.
  explicit EventKinematics(const RunConfiguration& c);
  EventKinematics(const RunConfiguration& c, Frame frame);

  Frame GetFrame() const { return frame; }
  // As the records state it: "laboratory: target at rest, beam along +z", ...
  const std::string& GetFrameDescription() const { return description; }
  // The boost from the model's frame into this one along +z: velocity (units of c), rapidity.
  double GetVelocity() const { return velocity; }
  double GetRapidityShift() const { return rapidityShift; }

  // A four-momentum of the event (model's frame) in this frame.
  CLHEP::HepLorentzVector InFrame(CLHEP::HepLorentzVector p) const;
  // Its rapidity in this frame; none when E <= |pz|. Shifted rather than boosted: at TeV
  // energies E - pz of a forward string in the laboratory is a small difference of two large
  // numbers.
  std::optional<double> Rapidity(const CLHEP::HepLorentzVector& p) const;

  // A particle of mass m (four-momentum p in the model's frame) along the axis of this frame:
  // its rapidity and pseudorapidity, through the light-cone components E +- pz, the larger as
  // E + |pz| and the smaller as mT^2 over it, each scaled by the frame's exp(+-shift), so that
  // neither loses digits at any energy in any direction. The pseudorapidity is infinite (with
  // the sign of pz) along the axis, where pT = 0.
  struct Longitudinal {
    double rapidity;
    double pseudorapidity;
    double pt;
  };
  Longitudinal Describe(const CLHEP::HepLorentzVector& p, double mass) const;
  // Either alone, at the cost of one logarithm.
  double PseudoRapidity(const CLHEP::HepLorentzVector& p, double mass) const;
  double Rapidity(const CLHEP::HepLorentzVector& p, double mass) const;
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
  // E + pz and E - pz in this frame, and pT^2.
  struct LightCone {
    double plus;
    double minus;
    double pt2;
  };
  LightCone InLightCone(const CLHEP::HepLorentzVector& p, double mass) const;

  Frame frame;
  std::string description;
  double velocity = 0.0;      // of the model's frame in this one
  double rapidityShift = 0.0; // the same boost as a rapidity
  double plusScale = 1.0;     // exp(rapidityShift)
  double minusScale = 1.0;    // exp(-rapidityShift)
  double labVelocity = 0.0;   // of the laboratory in this one
  // With two beams the nucleus's gamma and gamma * velocity per unit of mass, as the beam gives
  // them rather than through a velocity close to 1.
  double nucleusGamma = 1.0;
  double nucleusGammaVelocity = 0.0;
  CLHEP::HepLorentzVector projectile;
};

} // namespace hxqgs

#endif
