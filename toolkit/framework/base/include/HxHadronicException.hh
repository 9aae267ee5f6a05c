// The one exception the hadronic models raise (the QGS library and string fragmentation): an
// inconsistency from which a model cannot go on. Building it reports the location and message
// on Hxcout at once.
#ifndef HxHadronicException_hh
#define HxHadronicException_hh

#include <exception>
#include <string>

class HxHadronicException : public std::exception {
public:
  // Writes "In <file>, line <line>: " and "===> <message>" to Hxcout; calls HxException
  // (fatal) when the environment variable DumpCoreOnHadronicException is set.
  HxHadronicException(const std::string& file, int line, const std::string& message);
  ~HxHadronicException() override;

  const std::string& GetMessage() const { return message; }
  const std::string& GetFile() const { return file; }
  int GetLine() const { return line; }

private:
  std::string message;
  std::string file;
  int line;
};

#endif
