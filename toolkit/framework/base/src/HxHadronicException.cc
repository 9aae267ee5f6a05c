// The hadronic models' exception: reports the location and message on Hxcout when it is built.
#include "HxHadronicException.hh"

#include "HxException.hh"
#include "Hxcout.hh"

#include <cstdlib>
#include <ostream>

HxHadronicException::HxHadronicException(const std::string& file, int line,
                                         const std::string& message)
    : message(message), file(file), line(line) {
  Hxcout << "In " << file << ", line " << line << ": " << std::endl;
  Hxcout << "===> " << message << std::endl;
  // Set (even to an empty value) to stop at the raising site with a core dump.
  if (std::getenv("DumpCoreOnHadronicException") != nullptr) {
    HxException("HxHadronicException", "007", HxExceptionSeverity::Fatal,
                "Fatal problem in above location");
  }
}

HxHadronicException::~HxHadronicException() = default;
