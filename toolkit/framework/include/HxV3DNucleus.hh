// Interface of a three-dimensional nucleus model: its nucleons, outer radius and the impact
// parameter of the current collision.
#ifndef HxV3DNucleus_hh
#define HxV3DNucleus_hh

#include <CLHEP/Vector/ThreeVector.h>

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
  // Boosts every nucleon's four-momentum by beta.
  virtual void DoLorentzBoost(const CLHEP::Hep3Vector& beta) = 0;

  void SetImpactParameter(double x, double y) {
    impactX = x;
    impactY = y;
  }
  double GetImpactParameterX() const { return impactX; }
  double GetImpactParameterY() const { return impactY; }

private:
  double impactX = 0.0;
  double impactY = 0.0;
};

#endif
