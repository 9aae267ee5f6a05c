// Interface of a three-dimensional nucleus model: its nucleons, outer radius and the impact
// parameter of the current collision.
#ifndef HxV3DNucleus_hh
#define HxV3DNucleus_hh

#include <CLHEP/Vector/LorentzVector.h>
#include <CLHEP/Vector/ThreeVector.h>

#include <cmath>

#include <vector>

class HxNucleon;

class HxV3DNucleus {
public:
  virtual ~HxV3DNucleus() = default;

  // Restarts the iteration; false when there is no nucleon to visit.
  virtual bool StartLoop() = 0;
  // The next nucleon of the iteration, null after the last. One iteration visits each once.
  virtual HxNucleon* GetNextNucleon() = 0;
  virtual std::vector<HxNucleon>& GetNucleons() = 0;
  // Radius beyond which the nuclear density is negligible (mm).
  virtual double GetOuterRadius() = 0;
  // Boosts every nucleon's four-momentum by beta. A model that does so records the boost
  // with RecordBoost, so that GetVelocity follows.
  virtual void DoLorentzBoost(const CLHEP::Hep3Vector& beta) = 0;

  // Velocity of the nucleus's rest frame in the frame of its nucleons' four-momenta: zero for
  // a configuration at rest, the composition of the boosts applied since.
  const CLHEP::Hep3Vector& GetVelocity() const { return velocity; }

  void SetImpactParameter(double x, double y) {
    impactX = x;
    impactY = y;
  }
  double GetImpactParameterX() const { return impactX; }
  double GetImpactParameterY() const { return impactY; }

protected:
  // A configuration at rest.
  void ResetVelocity() { velocity = CLHEP::Hep3Vector(); }
  // Composes beta with the velocity so far (exactly beta for a nucleus at rest).
  void RecordBoost(const CLHEP::Hep3Vector& beta) {
    if (velocity.x() == 0.0 && velocity.y() == 0.0 && velocity.z() == 0.0) {
      velocity = beta;
      return;
    }
    // The four-velocity (gamma, gamma v) boosted by beta; a Wigner rotation that may come with
    // non-collinear boosts leaves energies in the rest frame unchanged.
    CLHEP::HepLorentzVector u(velocity, 1.0);
    u *= 1.0 / std::sqrt((1.0 - velocity.mag()) * (1.0 + velocity.mag()));
    u.boost(beta);
    velocity = u.boostVector();
  }

private:
  CLHEP::Hep3Vector velocity;
  double impactX = 0.0;
  double impactY = 0.0;
};

#endif
