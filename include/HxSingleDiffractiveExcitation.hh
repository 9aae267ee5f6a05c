// Single-diffractive excitation: one hadron of the pair, chosen with equal odds, is excited;
// the other stays on its ground-state mass shell.
#ifndef HxSingleDiffractiveExcitation_hh
#define HxSingleDiffractiveExcitation_hh

#include "HxQGSDiffractiveExcitation.hh"

class HxSingleDiffractiveExcitation : public HxQGSDiffractiveExcitation {
public:
  // sigma: transverse-momentum width (MeV); massGap: excitation above the ground state (MeV);
  // xMinEnergy: energy fixing the smallest momentum fraction (MeV).
  HxSingleDiffractiveExcitation(double sigma, double massGap, double xMinEnergy);
  ~HxSingleDiffractiveExcitation() override = default;

  bool ExciteParticipants(HxVSplitableHadron* projectile,
                          HxVSplitableHadron* target) const override;

  // Gaussian transverse momentum: pt^2 = ln(u) * scale (scale < 0) cut at maxPt2 (MeV^2).
  CLHEP::Hep3Vector GaussianPt(double scale, double maxPt2) const;
  // Density 1/x on [xMin, xMax], by rejection.
  double ChooseX(double xMin, double xMax) const;

private:
  double ptSquareFactor;    // -2 sigma^2, MeV^2
  double excitationMassGap; // MeV
  double xMinEnergy;        // MeV
};

#endif
