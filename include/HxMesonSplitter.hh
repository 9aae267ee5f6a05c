// Valence quark and antiquark of a meson (or the photon) from the digits of its PDG code.
#ifndef HxMesonSplitter_hh
#define HxMesonSplitter_hh

class HxMesonSplitter {
public:
  // false (outputs unchanged) when |pdgCode| > 999. The photon draws one number: u u-bar
  // below 0.5, d d-bar otherwise.
  bool SplitMeson(int pdgCode, int* quark, int* antiQuark);
};

#endif
