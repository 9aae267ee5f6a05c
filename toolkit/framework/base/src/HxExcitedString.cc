// A colour string between two partons it owns.
#include "HxExcitedString.hh"

#include "HxParton.hh"

HxExcitedString::HxExcitedString(HxParton* first, HxParton* second, int direction)
    : first(first), second(second), direction(direction) {}

HxExcitedString::~HxExcitedString() {
  delete first;
  delete second;
}

CLHEP::HepLorentzVector HxExcitedString::Get4Momentum() const {
  CLHEP::HepLorentzVector sum;
  if (first != nullptr) {
    sum += first->Get4Momentum();
  }
  if (second != nullptr) {
    sum += second->Get4Momentum();
  }
  return sum;
}

// CLHEP's mass is negative for a space-like sum, which shows a broken string.
double HxExcitedString::GetMass() const {
  return Get4Momentum().m();
}
