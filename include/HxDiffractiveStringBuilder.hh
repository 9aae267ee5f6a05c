// Turns a parton pair of a diffractive interaction into an excited string.
#ifndef HxDiffractiveStringBuilder_hh
#define HxDiffractiveStringBuilder_hh

class HxExcitedString;
class HxPartonPair;

class HxDiffractiveStringBuilder {
public:
  // The string takes over the pair's partons; the pair itself stays with the caller.
  HxExcitedString* BuildString(HxPartonPair* pair);
};

#endif
