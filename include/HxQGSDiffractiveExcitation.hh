// Double-diffractive excitation of a projectile-nucleon pair in their centre-of-mass frame,
// and the string of one excited hadron.
#ifndef HxQGSDiffractiveExcitation_hh
#define HxQGSDiffractiveExcitation_hh

#include <CLHEP/Vector/ThreeVector.h>

class HxExcitedString;
class HxVSplitableHadron;

class HxQGSDiffractiveExcitation {
public:
  HxQGSDiffractiveExcitation() = default;
  virtual ~HxQGSDiffractiveExcitation() = default;

  // true: both four-momenta replaced by the excited ones (lab frame); false: both unchanged.
  virtual bool ExciteParticipants(HxVSplitableHadron* projectile,
                                  HxVSplitableHadron* target) const;
  // One string from the next two partons of an excited hadron, or null (the caller owns it).
  virtual HxExcitedString* String(HxVSplitableHadron* hadron, bool isProjectile) const;

  // Exponential pt^2 of scale averagePt2 cut at maxPt2 (MeV^2), uniform azimuth, z = 0.
  CLHEP::Hep3Vector GaussianPt(double averagePt2, double maxPt2) const;
  // Density 1/P on [pMin, pMax] (MeV).
  double ChooseP(double pMin, double pMax) const;
};

#endif
