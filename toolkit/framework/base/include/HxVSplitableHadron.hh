// Base of a hadron that a string model can split into partons: type, four-momentum (MeV),
// position (mm), number of soft collisions and whether it has been split.
#ifndef HxVSplitableHadron_hh
#define HxVSplitableHadron_hh

#include <CLHEP/Vector/LorentzVector.h>
#include <CLHEP/Vector/ThreeVector.h>

class HxNucleon;
class HxParton;
class HxParticleDefinition;
class HxReactionProduct;

class HxVSplitableHadron {
public:
  HxVSplitableHadron() = default;
  // Four-momentum (p, E) of the product, at the origin.
  explicit HxVSplitableHadron(const HxReactionProduct& primary);
  // Type, four-momentum and position of the nucleon.
  explicit HxVSplitableHadron(const HxNucleon& nucleon);
  HxVSplitableHadron(const HxVSplitableHadron&) = delete;
  HxVSplitableHadron& operator=(const HxVSplitableHadron&) = delete;

  virtual ~HxVSplitableHadron();
  virtual void SplitUp() = 0;
  virtual void SetFirstParton(int pdgCode) = 0;
  virtual void SetSecondParton(int pdgCode) = 0;
  virtual HxParton* GetNextParton() = 0;
  virtual HxParton* GetNextAntiParton() = 0;

  const HxParticleDefinition* GetDefinition() const { return definition; }
  void SetDefinition(const HxParticleDefinition* type) { definition = type; }
  const CLHEP::HepLorentzVector& Get4Momentum() const { return momentum; }
  void Set4Momentum(const CLHEP::HepLorentzVector& p) { momentum = p; }
  const CLHEP::Hep3Vector& GetPosition() const { return position; }
  void SetPosition(const CLHEP::Hep3Vector& r) { position = r; }

  int GetSoftCollisionCount() const { return collisionCount; }
  void IncrementCollisionCount(int n) { collisionCount += n; }
  void SetCollisionCount(int n) { collisionCount = n; }

  bool IsSplit() const { return isSplit; }

protected:
  void SetStatus(bool split) { isSplit = split; }

private:
  const HxParticleDefinition* definition = nullptr;
  CLHEP::HepLorentzVector momentum;
  CLHEP::Hep3Vector position;
  int collisionCount = 0;
  bool isSplit = false;
};

#endif
