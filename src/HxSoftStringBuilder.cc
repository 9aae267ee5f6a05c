// Turns a parton pair of a soft interaction into an excited string.
#include "HxSoftStringBuilder.hh"

#include "HxExcitedString.hh"
#include "HxPartonPair.hh"

HxExcitedString* HxSoftStringBuilder::BuildString(HxPartonPair* pair) {
  return new HxExcitedString(pair->GetParton1(), pair->GetParton2(), pair->GetDirection());
}
