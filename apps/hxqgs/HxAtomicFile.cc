// Write-then-rename output files.
#include "HxAtomicFile.hh"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include <unistd.h>

namespace {

// Keeps the temporary file in the target's directory, since rename() cannot cross file systems:
// for process 412, "out/a.yoda" gives "out/.a.yoda.tmp-412". Two objects for one target in the
// same process would share this name.
std::string TemporaryPathFor(const std::string& path) {
  const std::filesystem::path p(path);
  std::filesystem::path tmp = p.parent_path();
  tmp /= "." + p.filename().string() + ".tmp-" + std::to_string(::getpid());
  return tmp.string();
}

} // namespace

// The path member is declared before temporaryPath, so it is already set when TemporaryPathFor
// reads it.
HxAtomicFile::HxAtomicFile(std::string target, bool openStream)
    : path(std::move(target)), temporaryPath(TemporaryPathFor(path)) {
  if (openStream) {
    stream.open(temporaryPath, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!stream) {
      throw std::runtime_error("cannot create '" + temporaryPath + "': " + std::strerror(errno));
    }
  }
}

HxAtomicFile::~HxAtomicFile() {
  // Also reached after a failed Commit(), where removing the file again does no harm.
  if (!committed) {
    if (stream.is_open()) {
      stream.close();
    }
    std::remove(temporaryPath.c_str());
  }
}

void HxAtomicFile::Commit() {
  // A second rename would fail, the temporary name being gone.
  if (committed) {
    return;
  }
  if (stream.is_open()) {
    stream.flush();
    const bool good = static_cast<bool>(stream);
    stream.close();
    // Closing can fail too, so the stream is tested again afterwards.
    if (!good || stream.fail()) {
      std::remove(temporaryPath.c_str());
      throw std::runtime_error("cannot write '" + path + "'");
    }
  }
  if (std::rename(temporaryPath.c_str(), path.c_str()) != 0) {
    // Saved first because remove() may overwrite errno.
    const std::string reason = std::strerror(errno);
    std::remove(temporaryPath.c_str());
    throw std::runtime_error("cannot rename '" + temporaryPath + "' to '" + path + "': " + reason);
  }
  committed = true;
}
