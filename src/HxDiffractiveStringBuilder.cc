// Turns a parton pair of a diffractive interaction into an excited string.
#include "HxDiffractiveStringBuilder.hh"

#include "HxExcitedString.hh"
#include "HxPartonPair.hh"

HxExcitedString* HxDiffractiveStringBuilder::BuildString(HxPartonPair* pair) {
  return new HxExcitedString(pair->GetParton1(), pair->GetParton2(), pair->GetDirection());
}

std::unique_ptr<HxExcitedString> HxDiffractiveStringBuilder::BuildString(HxOwnedPartonPair& pair) {
  std::unique_ptr<HxExcitedString> string(BuildString(pair.get()));
  pair->ReleasePartons();
  return string;
}
