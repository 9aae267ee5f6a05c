// A colour string between two partons it owns.
#include "HxExcitedString.hh"

#include "HxParton.hh"

HxExcitedString::HxExcitedString(HxParton* first, HxParton* second, int direction)
    : first(first), second(second), direction(direction) {}

HxExcitedString::~HxExcitedString() {
  delete first;
  delete second;
}

// CLHEP's mass is negative for a space-like sum, which shows a broken string.
double HxExcitedString::GetMass() const {
  return Get4Momentum().m();
}
