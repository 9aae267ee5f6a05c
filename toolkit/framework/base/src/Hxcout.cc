// The toolkit's diagnostic output stream, writing to standard output unless redirected.
// <iostream> comes first so that std::cout is set up before Hxcout borrows its buffer.
#include <iostream>

#include "Hxcout.hh"

std::ostream Hxcout(std::cout.rdbuf());
