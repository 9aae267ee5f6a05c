// A colour string stretched between two partons; it owns and deletes both.
#ifndef HxExcitedString_hh
#define HxExcitedString_hh

#include "HxParton.hh"

#include <CLHEP/Vector/LorentzVector.h>
#include <CLHEP/Vector/ThreeVector.h>

class HxExcitedString {
public:
  enum { PROJECTILE = 1, TARGET = -1 };

  // Takes over both partons. direction: +1 projectile side, -1 target side.
  HxExcitedString(HxParton* first, HxParton* second, int direction);
  ~HxExcitedString();
  HxExcitedString(const HxExcitedString&) = delete;
  HxExcitedString& operator=(const HxExcitedString&) = delete;

  HxParton* GetFirstParton() const { return first; }
  HxParton* GetSecondParton() const { return second; }
  int GetDirection() const { return direction; }

  const CLHEP::Hep3Vector& GetPosition() const { return position; }
  void SetPosition(const CLHEP::Hep3Vector& r) { position = r; }

  // Sum of the two partons' four-momenta, and its invariant mass (MeV). Non-finite parton
  // components add by IEEE arithmetic (inf - inf is NaN); the mass of a sum with a NaN or
  // infinite component is not finite. Inline: a driver's statistics and balance read it
  // several times per string.
  CLHEP::HepLorentzVector Get4Momentum() const {
    CLHEP::HepLorentzVector sum;
    if (first != nullptr) {
      sum += first->Get4Momentum();
    }
    if (second != nullptr) {
      sum += second->Get4Momentum();
    }
    return sum;
  }
  double GetMass() const;

private:
  HxParton* first;
  HxParton* second;
  int direction;
  CLHEP::Hep3Vector position;
};

#endif
