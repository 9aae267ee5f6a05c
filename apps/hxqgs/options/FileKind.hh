// The kind of a file that is not the regular file an option asked for, as its refusal names it.
#ifndef hxqgs_FileKind_hh
#define hxqgs_FileKind_hh

#include <sys/stat.h>

namespace hxqgs {

inline const char* FileKind(mode_t mode) {
  if (S_ISDIR(mode)) {
    return "a directory";
  }
  if (S_ISBLK(mode)) {
    return "a block device";
  }
  if (S_ISSOCK(mode)) {
    return "a socket";
  }
  return "not a regular file";
}

} // namespace hxqgs

#endif
