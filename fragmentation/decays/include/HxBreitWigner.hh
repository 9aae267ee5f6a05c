// The mass distribution of a resonance between two bounds: the relativistic Breit-Wigner with
// constant width, drawn by inverting its cumulative (one draw of CLHEP's static engine).
//
// In s = m^2 (Review of Particle Physics, S. Navas et al., Phys. Rev. D 110 (2024) 030001,
// review "Resonances", its relativistic Breit-Wigner form with constant width):
//   dP/ds = (1/N) M Gamma / ((s - M^2)^2 + M^2 Gamma^2),   lower^2 <= s <= upper^2,
// so that with theta = atan((s - M^2) / (M Gamma)) uniform between its values at the bounds
// s = M^2 + M Gamma tan(theta). Unbounded above, P(m' > m) falls only as M Gamma / (pi m^2):
// callers should give the mass available as the upper bound.
#ifndef HxBreitWigner_hh
#define HxBreitWigner_hh

#include <limits>

class HxParticleDefinition;

class HxBreitWigner {
public:
  // Widths below this hold the mass at its pole: the electromagnetic and weak decays (pi0
  // 7.8 eV, eta 1.3 keV, Sigma0 8.9 keV) spread the mass by far less than any detector
  // resolves. Every strongly decaying entry of the catalogue (and the eta', 0.19 MeV) lies
  // above it.
  static const double narrowWidth; // 0.1 MeV

  // Mass and width in MeV; lower <= upper, and for a narrow shape lower <= mass <= upper.
  // Raises HxHadronicException for bounds that hold no mass, a negative or non-finite width or
  // a non-positive or non-finite mass.
  HxBreitWigner(double mass, double width, double lower,
                double upper = std::numeric_limits<double>::infinity());
  // The shape of a catalogue entry (PDG mass and width).
  HxBreitWigner(const HxParticleDefinition& particle, double lower,
                double upper = std::numeric_limits<double>::infinity());

  // A mass in [lower, upper]: one flat() of the static engine, none for a narrow shape.
  double Sample() const;
  // The same with a tighter upper bound (lower <= upper <= the constructor's upper; unchecked),
  // for a daughter that shares its parent's mass with others: one atan more.
  double Sample(double upper) const;

  // The normalised density dP/dm and the cumulative P(m' <= m) on [lower, upper]; for a narrow
  // shape the density is 0 and the cumulative a step at the pole.
  double Density(double m) const;
  double Cumulative(double m) const;

  bool IsNarrow() const { return narrow; }
  double GetMass() const { return mass; }
  double GetWidth() const { return width; }
  double GetLower() const { return lower; }
  double GetUpper() const { return upper; }

private:
  double Theta(double m) const; // atan((m^2 - M^2) / (M Gamma))
  double MassAt(double theta) const;

  double mass;
  double width;
  double lower;
  double upper;
  bool narrow;
  double massWidth = 0.; // M Gamma
  double thetaLower = 0.;
  double thetaRange = 0.;
};

#endif
