// Participants of a photon-nucleus collision: one nucleon, chosen at random, diffractive
// with probability 0.06.
#ifndef HxGammaParticipants_hh
#define HxGammaParticipants_hh

#include "HxQGSParticipants.hh"

class HxGammaParticipants : public HxQGSParticipants {
public:
  using HxQGSParticipants::HxQGSParticipants;
  ~HxGammaParticipants() override;

  HxVSplitableHadron* SelectInteractions(const HxReactionProduct& primary) override;
};

#endif
