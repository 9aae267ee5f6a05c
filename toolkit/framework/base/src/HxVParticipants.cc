// Base of the participants of a collision: holds the target nucleus model.
#include "HxVParticipants.hh"

#include "HxSampledNucleus.hh"

HxVParticipants::HxVParticipants() = default;

HxVParticipants::~HxVParticipants() = default;

void HxVParticipants::Init(int A, int Z) {
  // A bad nucleus is refused before a nucleus model is made for it.
  HxSampledNucleus::CheckNucleus(A, Z);
  // The owned nucleus is re-sampled in place, so a pointer taken from GetWoundedNucleus after
  // an earlier Init stays valid.
  auto* sampled = dynamic_cast<HxSampledNucleus*>(ownedNucleus.get());
  if (sampled == nullptr) {
    auto fresh = std::make_unique<HxSampledNucleus>();
    fresh->Init(A, Z);
    sampled = fresh.get();
    ownedNucleus = std::move(fresh);
  } else {
    sampled->Init(A, Z);
  }
  theNucleus = sampled;
}

void HxVParticipants::SetNucleus(HxV3DNucleus* nucleus) {
  theNucleus = nucleus;
}

HxV3DNucleus* HxVParticipants::GetWoundedNucleus() const {
  return theNucleus;
}
