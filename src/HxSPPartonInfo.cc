// One quark-diquark split of a baryon: a plain record, defined inline in its header.
#include "HxSPPartonInfo.hh"
