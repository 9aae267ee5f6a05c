// Turns a parton pair of a soft interaction into an excited string.
#include "HxSoftStringBuilder.hh"

#include "HxExcitedString.hh"
#include "HxPartonPair.hh"

HxExcitedString* HxSoftStringBuilder::BuildString(HxPartonPair* pair) {
  return new HxExcitedString(pair->GetParton1(), pair->GetParton2(), pair->GetDirection());
}

std::unique_ptr<HxExcitedString> HxSoftStringBuilder::BuildString(HxOwnedPartonPair& pair) {
  std::unique_ptr<HxExcitedString> string(BuildString(pair.get()));
  pair->ReleasePartons();
  return string;
}
