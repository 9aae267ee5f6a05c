// An output file that appears under its name only when complete: it is written to a hidden
// temporary file in the same directory and renamed over the target by Commit(). Destroyed
// without Commit(), it removes the temporary file and leaves the target untouched.
#ifndef HxAtomicFile_hh
#define HxAtomicFile_hh

#include <fstream>
#include <string>

class HxAtomicFile {
public:
  // Opens a stream on the temporary file unless openStream is false (for writers that open
  // the temporary path themselves). Throws std::runtime_error when it cannot be created.
  explicit HxAtomicFile(std::string path, bool openStream = true);
  ~HxAtomicFile();
  HxAtomicFile(const HxAtomicFile&) = delete;
  HxAtomicFile& operator=(const HxAtomicFile&) = delete;

  std::ofstream& Stream() { return stream; }
  const std::string& GetPath() const { return path; }
  const std::string& GetTemporaryPath() const { return temporaryPath; }

  // Closes the stream and renames the temporary file to the target; throws
  // std::runtime_error when writing or renaming failed (the temporary file is removed).
  void Commit();
  bool IsCommitted() const { return committed; }

private:
  std::string path;
  std::string temporaryPath;
  std::ofstream stream;
  bool committed = false;
};

#endif
