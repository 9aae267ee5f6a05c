// Double-diffractive excitation of a projectile-nucleon pair in their centre-of-mass frame,
// and the string of one excited hadron.
#ifndef HxQGSDiffractiveExcitation_hh
#define HxQGSDiffractiveExcitation_hh

#include <CLHEP/Vector/ThreeVector.h>

#include <functional>

class HxExcitedString;
class HxParton;
class HxVSplitableHadron;

namespace CLHEP {
class HepLorentzRotation;
class HepLorentzVector;
} // namespace CLHEP

class HxQGSDiffractiveExcitation {
public:
  HxQGSDiffractiveExcitation() = default;
  virtual ~HxQGSDiffractiveExcitation() = default;

  // true: both four-momenta replaced by the excited ones (lab frame); false: both unchanged,
  // also when the pair has no rest frame. NaN components pass every test and give NaN
  // results; a sampling range that they make empty raises HxHadronicException. The pair is
  // excited in its rest frame: for a Lorentz factor of the pair above about 10^4 (beyond
  // 10^20 eV on a nucleon at rest) rounding breaks energy-momentum conservation at the 10^-6
  // level, so such pairs are best given in a frame closer to their rest frame.
  // Non-finite inputs: a NaN component of either four-momentum (or of their sum, inf - inf)
  // gives true with all eight components NaN; an infinite one leaves the pair without rest
  // frame: false, both unchanged.
  virtual bool ExciteParticipants(HxVSplitableHadron* projectile, HxVSplitableHadron* target) const;
  // One string from the next two partons of an excited hadron, or null (the caller owns it).
  // Both partons are massless and share the hadron's four-momentum. The start parton's pt is
  // drawn below sqrt(P+ P-) - pT of the hadron, which can still exceed what a massless pair
  // carries (next to a massless hadron); such a pt is drawn again, two numbers each time. Only
  // a hadron with no room (sqrt(P+ P-) <= pT) keeps the first, and its end parton takes the
  // rest off its mass shell.
  // A NaN or infinite component of the hadron's four-momentum still gives a string, whose
  // two partons then have four-momenta that are not finite.
  virtual HxExcitedString* String(HxVSplitableHadron* hadron, bool isProjectile) const;

  // Exponential pt^2 of scale averagePt2 cut at maxPt2 (MeV^2), uniform azimuth, z = 0.
  // A NaN or infinite averagePt2, or a NaN or -inf maxPt2, gives NaN x and y; +inf cuts nothing.
  CLHEP::Hep3Vector GaussianPt(double averagePt2, double maxPt2) const;
  // Density 1/P on [pMin, pMax] (MeV). pMin = +-inf or pMax = -inf raises HxHadronicException
  // (" Pmin, range : " line first); a NaN bound returns NaN; pMax = +inf returns +inf (pMin for
  // a draw of 0).
  double ChooseP(double pMin, double pMax) const;

protected:
  // Attempts of one excitation: past kCheckedFrom the counter is looked at on every multiple of
  // kCheckEvery, and the first one beyond kMostAttempts, attempt 1100, ends the trial; at most
  // 1099 attempts are made. The odd rule is kept because it fixes how many draws a rejected
  // pair takes, and with it every later random number of the collision.
  static constexpr int kCheckedFrom = 500;
  static constexpr int kCheckEvery = 100;
  static constexpr int kMostAttempts = 1000;
  static constexpr bool GiveUp(int attempt) {
    return attempt > kCheckedFrom && attempt % kCheckEvery == 0 && attempt > kMostAttempts;
  }

  // Repeats one attempt of an exchange (new projectile and target momenta in the pair's rest
  // frame) until it succeeds or GiveUp ends the trial. On success both are taken back with
  // toLab and set, the target first; false, with both hadrons unchanged, when GiveUp ended it.
  using Attempt =
      std::function<bool(CLHEP::HepLorentzVector& p1New, CLHEP::HepLorentzVector& p2New)>;
  static bool ExchangeUntilAccepted(const Attempt& attempt, const CLHEP::HepLorentzRotation& toLab,
                                    HxVSplitableHadron* projectile, HxVSplitableHadron* target);

  // Transforms p1 and p2 (projectile and target) into the rest frame of pSum, the projectile
  // along +z: a boost followed by the rotation about z and then y; toLab is the way back.
  // false, with p1, p2 and toLab untouched, when the pair has no rest frame (pSum is not
  // time-like, or its energy is infinite) or the projectile does not move forward in it.
  static bool ToCentreOfMass(const CLHEP::HepLorentzVector& pSum, CLHEP::HepLorentzVector& p1,
                             CLHEP::HepLorentzVector& p2, CLHEP::HepLorentzRotation& toLab);

private:
  struct CmsPair;
  // The pair's masses, thresholds and light-cone components in its rest frame; false as
  // ExciteParticipants when there is no excitation to try.
  static bool EnterCentreOfMass(const HxVSplitableHadron* projectile,
                                const HxVSplitableHadron* target, CmsPair& pair);
  static void PutOnShell(CmsPair& pair);
  static void Exchange(const CmsPair& pair, const CLHEP::Hep3Vector& qt, double deltaPlus,
                       double deltaMinus, CLHEP::HepLorentzVector& p1New,
                       CLHEP::HepLorentzVector& p2New);
  struct LightCone {
    double q1Minus = 0.; // the projectile's new minus component
    double q2Plus = 0.;  // the target's new plus component
  };
  LightCone ChooseLightCone(const CmsPair& pair, double mt1Sq, double mt2Sq) const;
  bool TryExchange(const CmsPair& pair, CLHEP::HepLorentzVector& p1New,
                   CLHEP::HepLorentzVector& p2New) const;
  // The hadron's four-momentum p shared between the two partons of its string.
  void ShareMomentum(const CLHEP::HepLorentzVector& p, bool isProjectile, HxParton& start,
                     HxParton& end) const;
};

#endif
