// Kinematic record of a particle entering or leaving a reaction (MeV).
#ifndef HxReactionProduct_hh
#define HxReactionProduct_hh

#include <CLHEP/Vector/ThreeVector.h>

class HxParticleDefinition;

class HxReactionProduct {
public:
  HxReactionProduct() = default;
  // At rest, with the PDG mass of the type.
  explicit HxReactionProduct(const HxParticleDefinition* type);

  const HxParticleDefinition* GetDefinition() const { return definition; }
  void SetDefinition(const HxParticleDefinition* type); // also resets the mass to the PDG mass

  // The setters store NaN and infinite values as given; the energies they derive follow IEEE
  // arithmetic (SetMomentum: NaN when p or the mass holds a NaN, else +inf when one is infinite).
  double GetMass() const { return mass; }
  void SetMass(double m) { mass = m; }
  const CLHEP::Hep3Vector& GetMomentum() const { return momentum; }
  // Sets the momentum and the total energy sqrt(p^2 + m^2).
  void SetMomentum(const CLHEP::Hep3Vector& p);
  double GetTotalEnergy() const { return totalEnergy; }
  void SetTotalEnergy(double e) { totalEnergy = e; }
  double GetKineticEnergy() const { return totalEnergy - mass; }
  // Sets the total energy mass + t (the momentum is left as it is).
  void SetKineticEnergy(double t) { totalEnergy = mass + t; }

private:
  const HxParticleDefinition* definition = nullptr;
  double mass = 0.0;
  CLHEP::Hep3Vector momentum;
  double totalEnergy = 0.0;
};

#endif
