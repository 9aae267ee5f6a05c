// One hadron (or lepton, or photon) made by string fragmentation or by a decay: a value with
// its particle type, mass, four-momentum and the hadron it came from.
#ifndef HxHadron_hh
#define HxHadron_hh

#include <CLHEP/Vector/LorentzVector.h>

#include <iosfwd>

class HxParticleDefinition;

struct HxHadron {
  // Lists of hadrons hold a string's hadrons first; a decay appends its daughters behind them.
  enum { FROM_STRING = -1 };

  const HxParticleDefinition* definition = nullptr; // the catalogue's entry, compared by identity
  double mass = 0.;                                 // MeV; a resonance's own, not the PDG mass
  CLHEP::HepLorentzVector momentum;                 // MeV
  int parent = FROM_STRING;                         // index of the decayed hadron in the same list
  bool decayed = false;                             // its daughters follow in the list
  // The channel it decays through, chosen with its mass (HxDecayTable::SampleMass): an index
  // into HxDecayTable::FindMode(code)->channels; -1 when none is chosen, and the decayer chooses.
  int decayChannel = -1;

  int GetPDGEncoding() const;
  double GetCharge() const; // units of eplus
  bool IsFinal() const { return !decayed; }
};

// "pi+ (211) m=139.57 MeV p=(px, py, pz; E) MeV", for messages.
std::ostream& operator<<(std::ostream& os, const HxHadron& hadron);

#endif
