// Test helper: a fresh, empty directory of the tests' own under the system's temporary folder.
#ifndef HxTest_ScratchDirectory_hh
#define HxTest_ScratchDirectory_hh

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace hxtest {

// A new directory named prefix followed by six random characters; the caller removes it.
inline std::filesystem::path MakeScratchDirectory(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a scratch directory " + pattern);
  }
  return pattern;
}

} // namespace hxtest

#endif
