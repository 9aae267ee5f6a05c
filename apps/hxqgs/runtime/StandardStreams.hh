// The standard descriptors of the process. One that was closed when the program started is
// taken by /dev/null opened read-only before anything else is opened: otherwise the next file
// opened (the output directory's lock file, say) would get its number and receive the summary
// table or the progress line, while writes to it now fail (EBADF) as they would on the closed
// descriptor, and are reported as such.
#ifndef hxqgs_StandardStreams_hh
#define hxqgs_StandardStreams_hh

namespace hxqgs {

class StandardStreams {
public:
  // Call first in main(), before any file is opened.
  static void OccupyClosed();
};

} // namespace hxqgs

#endif
