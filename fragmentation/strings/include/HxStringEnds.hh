// A string as fragmentation needs it: the flavour and four-momentum of each end, as a value, so
// that a caller holding copies of its strings (no HxExcitedString) can fragment them.
#ifndef HxStringEnds_hh
#define HxStringEnds_hh

#include <CLHEP/Vector/LorentzVector.h>

#include <iosfwd>

class HxExcitedString;

struct HxStringEnds {
  struct End {
    int pdgCode = 0; // quark 1..3, antiquark -1..-3, diquark 1103 ... 3303, antidiquark < 0
    CLHEP::HepLorentzVector momentum; // MeV
  };
  End first;
  End second;

  // The two partons of the string; a missing parton leaves code 0 (rejected by fragmentation).
  static HxStringEnds From(const HxExcitedString& string);

  CLHEP::HepLorentzVector GetMomentum() const { return first.momentum + second.momentum; }
};

// "(2, -1) p=(px, py, pz; E) MeV m=M MeV, ends (...) and (...) MeV", for messages.
std::ostream& operator<<(std::ostream& os, const HxStringEnds& string);

#endif
