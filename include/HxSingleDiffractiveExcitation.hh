// Single-diffractive excitation: one hadron of the pair, chosen with equal odds, is excited;
// the other stays on its ground-state mass shell.
#ifndef HxSingleDiffractiveExcitation_hh
#define HxSingleDiffractiveExcitation_hh

#include "HxQGSDiffractiveExcitation.hh"

class HxSingleDiffractiveExcitation : public HxQGSDiffractiveExcitation {
public:
  // sigma: transverse-momentum width (MeV); massGap: excitation above the ground state (MeV);
  // xMinEnergy: energy fixing the smallest momentum fraction (MeV). Not validated: with a NaN
  // sigma or xMinEnergy excitations give NaN, a NaN massGap drops the excited side's mass test;
  // an infinite sigma or massGap rejects every attempt (false), an infinite xMinEnergy raises.
  HxSingleDiffractiveExcitation(double sigma, double massGap, double xMinEnergy);
  ~HxSingleDiffractiveExcitation() override = default;

  // Non-finite inputs as in the base class (after the first draw, which picks the side kept):
  // a NaN component gives true with all components NaN, an infinite one false, both unchanged.
  bool ExciteParticipants(HxVSplitableHadron* projectile,
                          HxVSplitableHadron* target) const override;

  // Gaussian transverse momentum: pt^2 = ln(u) * scale (scale < 0) cut at maxPt2 (MeV^2).
  // A NaN or +inf scale gives NaN x and y; a NaN or +inf maxPt2 cuts nothing; scale = -inf,
  // or maxPt2 <= 0 (-inf included), gives zero.
  CLHEP::Hep3Vector GaussianPt(double scale, double maxPt2) const;
  // Density 1/x on [xMin, xMax], by rejection. xMin = +-inf or xMax = -inf raises
  // HxHadronicException (" Xmin, range : " line first); a NaN bound returns NaN; xMax = +inf
  // returns +inf (xMin for a draw of 0).
  double ChooseX(double xMin, double xMax) const;

private:
  struct CmsPair;
  bool EnterCentreOfMass(const HxVSplitableHadron* projectile, const HxVSplitableHadron* target,
                         CmsPair& pair) const;
  bool TryExchange(const CmsPair& pair, CLHEP::HepLorentzVector& p1New,
                   CLHEP::HepLorentzVector& p2New) const;

  double ptSquareFactor;    // -2 sigma^2, MeV^2
  double excitationMassGap; // MeV
  double xMinEnergy;        // MeV
};

#endif
