// The output directory of a run, created when missing and held for the run: a lock file
// (.hxqgs.lock, holding the PID) is taken with flock(), which the kernel releases whenever the
// process ends, however it ends, so a lock is never stale while its file may be: a lock file
// nobody holds is taken over. Two runs can therefore never write into one directory at once.
// A file at that name that cannot be the driver's (not a regular file, a hard link, other
// contents than a PID) is refused and never written.
// The lock file is removed when the directory is released (and by SignalCleanup on a second
// signal); a directory this object created is removed again when the lock was refused.
// Once the lock is held, the temporary files a killed run left (named as AtomicFile names
// them, regular, ours, and held by nobody: their writer is gone) are removed.
#ifndef hxqgs_OutputDirectory_hh
#define hxqgs_OutputDirectory_hh

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace hxqgs {

class OutputDirectory {
public:
  static constexpr const char* LockFile = ".hxqgs.lock";
  // The most a lock file of the driver holds (a PID and a line end).
  static constexpr std::size_t MaximumLockSize = 32;

  enum class Status { Held, InUse, Failed };

  explicit OutputDirectory(std::string path);
  ~OutputDirectory();
  OutputDirectory(const OutputDirectory&) = delete;
  OutputDirectory& operator=(const OutputDirectory&) = delete;

  // Creates the directory (and its missing parents) and takes the lock. On InUse or Failed,
  // GetMessage() says why (without the "hxqgs: error: " prefix) and nothing is left that this
  // call made.
  Status Acquire();
  const std::string& GetMessage() const { return message; }
  // The opened directory, for files created relative to it; -1 before Acquire.
  int GetDescriptor() const { return directory; }
  const std::string& GetPath() const { return path; }

  struct Leftover {
    std::string name;
    std::uint64_t bytes = 0;
  };
  // The temporaries of killed runs that Acquire removed.
  const std::vector<Leftover>& GetRemovedLeftovers() const { return removed; }
  // Whether `name` in the directory open as `directory` is such a temporary.
  static bool IsLeftover(int directory, const std::string& name);
  // The names in the directory open as `directory` (without . and ..), sorted.
  static std::vector<std::string> ListNames(int directory);

  // Removes the lock file and releases the lock (also done by the destructor).
  void Release();
  // Release(), and removes the directories Acquire() created if they are still empty: for a
  // run refused after the lock was taken.
  void Abandon();

private:
  std::string path;
  std::string message;
  std::string created; // the topmost directory Acquire() created, empty if none
  void RemoveCreated();
  // The steps of Acquire().
  bool Create();
  Status Lock();
  void RemoveLeftovers();
  Status Refuse(Status status, const std::string& why);
  // The file at the lock's name is someone else's.
  Status RefuseForeign(const std::string& why);
  int directory = -1;
  int lock = -1;
  int cleanupSlot = -1;
  std::vector<Leftover> removed;
};

} // namespace hxqgs

#endif
