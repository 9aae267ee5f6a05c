// Participants of a photon-nucleus collision: one nucleon, chosen at random, diffractive
// with probability 0.06.
#ifndef HxGammaParticipants_hh
#define HxGammaParticipants_hh

#include "HxQGSParticipants.hh"

class HxGammaParticipants : public HxQGSParticipants {
public:
  using HxQGSParticipants::HxQGSParticipants;
  ~HxGammaParticipants() override;

  // A primary without valence flavours (HasValenceFlavours) raises HxHadronicException
  // ("src/HxGammaParticipants", naming its PDG code) before anything is made or drawn. A NaN
  // total energy raises HxHadronicException ("src/HxGammaParticipants", 49) before any draw,
  // lists unchanged; any other energy passes, infinite ones included: BuildInteractions
  // then raises from the projectile's soft split-up or, for a diffractive interaction (whose
  // excitation returns false), gives the projectile's partons momenta that are not finite.
  // The collision record's impact parameter is the struck nucleon's transverse position.
  HxVSplitableHadron* SelectInteractions(const HxReactionProduct& primary) override;

private:
  // A splitable hadron of the nucleon, into the target list and recorded in the nucleon.
  HxVSplitableHadron* Wound(HxNucleon& nucleon);
};

#endif
