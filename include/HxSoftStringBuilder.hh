// Turns a parton pair of a soft interaction into an excited string.
#ifndef HxSoftStringBuilder_hh
#define HxSoftStringBuilder_hh

class HxExcitedString;
class HxPartonPair;

class HxSoftStringBuilder {
public:
  // The string takes over the pair's partons; the pair itself stays with the caller.
  HxExcitedString* BuildString(HxPartonPair* pair);
};

#endif
