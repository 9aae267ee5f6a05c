// The toolkit's diagnostic output stream. It writes to standard output unless redirected
// (Hxcout.rdbuf(other)), which is how tests read exactly what was written.
#ifndef Hxcout_hh
#define Hxcout_hh

#include <ostream>

extern std::ostream Hxcout;

#endif
