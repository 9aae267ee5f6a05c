// Turns a parton pair of a diffractive interaction into an excited string.
#ifndef HxDiffractiveStringBuilder_hh
#define HxDiffractiveStringBuilder_hh

#include "HxPartonPair.hh"

#include <memory>

class HxExcitedString;

class HxDiffractiveStringBuilder {
public:
  // The string takes over the pair's partons; the pair itself stays with the caller.
  HxExcitedString* BuildString(HxPartonPair* pair);
  // The string takes over the owned pair's partons, which the pair then forgets: deleting the
  // pair afterwards leaves them to the string.
  std::unique_ptr<HxExcitedString> BuildString(HxOwnedPartonPair& pair);
};

#endif
