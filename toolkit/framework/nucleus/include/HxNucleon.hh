// A nucleon of a nuclear configuration: type, position (mm), four-momentum and binding
// energy (MeV), and the splitable hadron made for it when it is wounded.
#ifndef HxNucleon_hh
#define HxNucleon_hh

#include <CLHEP/Vector/LorentzVector.h>
#include <CLHEP/Vector/ThreeVector.h>

class HxParticleDefinition;
class HxVSplitableHadron;

class HxNucleon {
public:
  HxNucleon() = default;
  HxNucleon(const HxParticleDefinition* type, const CLHEP::Hep3Vector& position,
            const CLHEP::HepLorentzVector& momentum, double bindingEnergy);

  const HxParticleDefinition* GetDefinition() const { return definition; }
  void SetDefinition(const HxParticleDefinition* type) { definition = type; }
  const CLHEP::Hep3Vector& GetPosition() const { return position; }
  void SetPosition(const CLHEP::Hep3Vector& r) { position = r; }
  const CLHEP::HepLorentzVector& Get4Momentum() const { return momentum; }
  void Set4Momentum(const CLHEP::HepLorentzVector& p) { momentum = p; }
  double GetBindingEnergy() const { return bindingEnergy; } // positive, MeV
  void SetBindingEnergy(double e) { bindingEnergy = e; }
  // The four-momentum of the bound nucleon: its energy lowered by the binding energy in the
  // rest frame of the nucleus, which moves with nucleusVelocity in the frame of the
  // four-momentum. By linearity of the boost that is p - B u, with u = gamma (1, v) the
  // nucleus's four-velocity; for a nucleus at rest exactly (p, E - B). The nucleon's mass
  // becomes sqrt((E' - B)^2 - p'^2) with (p', E') its four-momentum in the nucleus frame.
  CLHEP::HepLorentzVector GetBoundMomentum(const CLHEP::Hep3Vector& nucleusVelocity) const;
  // The nucleus's motion with its Lorentz factor, for a caller that binds many nucleons of one
  // nucleus: GetBoundMomentum(NucleusMotion(v)) is bit for bit GetBoundMomentum(v).
  struct NucleusMotion {
    explicit NucleusMotion(const CLHEP::Hep3Vector& nucleusVelocity);
    CLHEP::Hep3Vector velocity;
    bool atRest;
    double gamma; // 1 / sqrt(1 - v^2)
  };
  // Inline: the selection binds every nucleon of a collision through it.
  CLHEP::HepLorentzVector GetBoundMomentum(const NucleusMotion& motion) const {
    if (motion.atRest) {
      return CLHEP::HepLorentzVector(momentum.vect(), momentum.e() - bindingEnergy);
    }
    // Boosting to the nucleus frame, lowering E by B there and boosting back subtracts B times
    // the four-velocity of that frame.
    const double gammaB = motion.gamma * bindingEnergy;
    return CLHEP::HepLorentzVector(momentum.vect() - gammaB * motion.velocity,
                                   momentum.e() - gammaB);
  }

  // Not owned. Non-null marks the nucleon as wounded; after the collision has been built
  // the hadron is gone and the pointer must not be followed.
  HxVSplitableHadron* GetSplitableHadron() const { return hadron; }
  void Hit(HxVSplitableHadron* h) { hadron = h; }
  bool AreYouHit() const { return hadron != nullptr; }

private:
  const HxParticleDefinition* definition = nullptr;
  CLHEP::Hep3Vector position;
  CLHEP::HepLorentzVector momentum;
  double bindingEnergy = 0.0;
  HxVSplitableHadron* hadron = nullptr;
};

#endif
