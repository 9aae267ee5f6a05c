// Valence quark and antiquark of a meson (or the photon) from the digits of its PDG code.
#include "HxMesonSplitter.hh"

#include <CLHEP/Random/Random.h>

#include <algorithm>
#include <cstdlib>

bool HxMesonSplitter::SplitMeson(int pdgCode, int* quark, int* antiQuark) {
  const int code = std::abs(pdgCode);
  if (code > 999) {
    return false;
  }
  if (code == 22) {
    // The photon fluctuates into a light vector meson: u u-bar or d d-bar, equally likely.
    if (CLHEP::HepRandom::getTheEngine()->flat() < 0.5) {
      *quark = 2;
      *antiQuark = -2;
    } else {
      *quark = 1;
      *antiQuark = -1;
    }
    return true;
  }
  // The two flavour digits of the code (..., h, t, 2J+1) in PDG order: the parity of the
  // heavier one says which digit is the quark (even: h, odd: t); a negative code swaps them.
  const int hundreds = code / 100;
  const int tens = (code % 100) / 10;
  int sign = std::max(hundreds, tens) % 2 == 0 ? +1 : -1;
  if (pdgCode < 0) {
    sign = -sign;
  }
  if (sign > 0) {
    *quark = hundreds;
    *antiQuark = -tens;
  } else {
    *quark = tens;
    *antiQuark = -hundreds;
  }
  return true;
}
