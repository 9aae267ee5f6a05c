// A quark, antiquark, diquark or antidiquark at one end of a string, with colour, spin
// projection, light-cone momentum fraction, four-momentum (MeV) and position (mm).
#ifndef HxParton_hh
#define HxParton_hh

#include <CLHEP/Vector/LorentzVector.h>
#include <CLHEP/Vector/ThreeVector.h>

class HxParticleDefinition;

class HxParton {
public:
  // Draws exactly two numbers from CLHEP's static engine, in this order:
  //  1. the colour: +1, +2 or +3 for quarks and anti-diquarks, -1, -2 or -3 for antiquarks
  //     and diquarks, uniformly;
  //  2. the spin projection: a quark +-1/2, a diquark of spin S (its last digit is 2S+1)
  //     one of -S ... S, uniformly (the draw is made also when S is 0).
  explicit HxParton(int pdgCode);
  HxParton(const HxParton&) = delete;
  HxParton& operator=(const HxParton&) = delete;

  int GetPDGcode() const { return pdgCode; }
  const HxParticleDefinition* GetDefinition() const { return definition; }

  int GetColour() const { return colour; }
  void SetColour(int c) { colour = c; }
  double GetSpinZ() const { return spinZ; }
  void SetSpinZ(double s) { spinZ = s; }

  const CLHEP::HepLorentzVector& Get4Momentum() const { return momentum; }
  void Set4Momentum(const CLHEP::HepLorentzVector& p) { momentum = p; }
  const CLHEP::Hep3Vector& GetPosition() const { return position; }
  void SetPosition(const CLHEP::Hep3Vector& r) { position = r; }
  double GetX() const { return x; }
  void SetX(double fraction) { x = fraction; }

  // Makes the parton massless with the light-cone component x * lightConePlus along its
  // hadron's direction (pz > 0 when isForward), keeping its transverse momentum. The second
  // light-cone component of the hadron is not needed for a massless parton. Without positive
  // light-cone momentum (x = 0) it gets pz = 0 and E = |pt| rather than NaN.
  // Non-finite inputs (lightConeMinus is never read): x * lightConePlus = -inf counts as no
  // positive momentum; NaN (a NaN factor, or 0 times infinity) gives NaN pz and E; +inf gives
  // infinite pz and E; a NaN or infinite pt gives an E that is not finite.
  void DefineMomentumInZ(double lightConePlus, double lightConeMinus, bool isForward);

private:
  int pdgCode;
  const HxParticleDefinition* definition; // null when the catalogue lacks the code
  int colour = 0;
  double spinZ = 0.0;
  double x = 0.0;
  CLHEP::HepLorentzVector momentum;
  CLHEP::Hep3Vector position;
};

#endif
