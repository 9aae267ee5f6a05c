// An output file that appears under its name only when complete. It is written to a new
// hidden temporary file in the same directory and renamed over its name by Commit(); destroyed
// without Commit(), it removes the temporary file and leaves the name untouched. The temporary
// file gets an unpredictable name and is created exclusively relative to the opened directory,
// never through a link, so nothing placed there beforehand can redirect the data. It holds an
// exclusive flock() until it has its name, so that a temporary nobody holds is known to be the
// leftover of a process that was killed. An existing FIFO or character device (or a link to
// one) is not a file to replace: it is written in place.
#ifndef hxqgs_AtomicFile_hh
#define hxqgs_AtomicFile_hh

#include "output/FdStreamBuf.hh"

#include <memory>
#include <ostream>
#include <string>

namespace hxqgs {

class AtomicFile {
public:
  // The longest file-name component and path the system takes (NAME_MAX, PATH_MAX less the
  // terminating NUL).
  static constexpr std::size_t MaximumName = 255;
  static constexpr std::size_t MaximumPath = 4095;
  // The temporary name is at most this much longer than the directory's path plus one.
  static constexpr std::size_t MaximumTemporaryName = 80;

  // path: the output's name, relative to the working directory or absolute. replace: an
  // existing regular file or symbolic link of that name may be replaced (the link itself, never
  // its target); otherwise Commit() refuses to replace anything. Throws std::runtime_error
  // when the file cannot be created.
  AtomicFile(const std::string& path, bool replace);
  // The same for `name` in the directory open as `directory` (the descriptor is duplicated);
  // displayPath names the file in messages.
  AtomicFile(int directory, const std::string& name, std::string displayPath, bool replace);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  std::ostream& Stream() { return *stream; }
  const std::string& GetPath() const { return path; }
  // Name of the temporary file in the directory; empty when written in place.
  const std::string& GetTemporaryName() const { return temporaryName; }
  bool IsInPlace() const { return temporaryName.empty(); }

  // Flushes, and renames the temporary file to the output's name; throws std::runtime_error
  // when writing or renaming failed (the temporary file is then removed).
  void Commit();
  bool IsCommitted() const { return committed; }
  // errno of the first write that failed, 0 while none did.
  int GetWriteError() const { return buffer ? buffer->GetError() : 0; }
  // Gives the output up: the temporary file is removed and the name left as it was.
  void Discard();

  // Why a path cannot be an output (a component or the path too long for the system, counting
  // the temporary name as well), empty when it can.
  static std::string CheckLength(const std::string& path);
  // ".<up to 64 bytes of name>.tmp-" followed by `random`.
  static std::string TemporaryName(const std::string& name, const std::string& random);
  // Whether a name has that form, with ten letters and digits as the random part.
  static bool IsTemporaryName(const std::string& name);

private:
  void Open(const std::string& name);
  // The two ways of Open: an existing FIFO or character device written in place, or a new
  // temporary file.
  void OpenInPlace();
  void CreateTemporary();
  // The steps of Commit. Flushes, syncs a temporary file and closes; the first error, 0 if none.
  int FinishWriting();
  // Fails unless what stands at the name may be replaced.
  void CheckReplaceable();
  // The temporary file to the name, without replacing unless allowed; 0, or -1 with errno.
  int MoveToName();
  [[noreturn]] void Fail(const std::string& what, int error);

  std::string path;
  std::string name;
  std::string temporaryName;
  int directory = -1;
  int fd = -1;
  int cleanupSlot = -1;
  bool replace = false;
  bool committed = false;
  std::unique_ptr<FdStreamBuf> buffer;
  std::unique_ptr<std::ostream> stream;
};

} // namespace hxqgs

#endif
