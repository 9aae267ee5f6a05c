// Exception reporting of the toolkit: the swappable handler and the default report.
#include "HxException.hh"

#include <cstdlib>
#include <iostream>
#include <utility>

namespace {

const char* SeverityName(HxExceptionSeverity severity) {
  switch (severity) {
  case HxExceptionSeverity::Fatal:
    return "Fatal";
  case HxExceptionSeverity::RunMustBeAborted:
    return "RunMustBeAborted";
  case HxExceptionSeverity::EventMustBeAborted:
    return "EventMustBeAborted";
  case HxExceptionSeverity::Warning:
    return "Warning";
  }
  return "Unknown";
}

const char* OrEmpty(const char* text) {
  return text != nullptr ? text : "";
}

void DefaultHandler(const char* origin, const char* code, HxExceptionSeverity severity,
                    const char* description) {
  std::cerr << "\n=== HxException ===\n"
            << "  origin      : " << OrEmpty(origin) << '\n'
            << "  code        : " << OrEmpty(code) << '\n'
            << "  severity    : " << SeverityName(severity) << '\n'
            << "  description : " << OrEmpty(description) << '\n';
  if (severity == HxExceptionSeverity::Fatal) {
    // Abort rather than exit, so that a core dump shows where the problem arose.
    std::cerr << "=== fatal: aborting ===" << std::endl;
    std::abort();
  }
  std::cerr << "===================" << std::endl;
}

HxExceptionHandler& CurrentHandler() {
  static HxExceptionHandler handler = DefaultHandler;
  return handler;
}

} // namespace

void HxException(const char* origin, const char* code, HxExceptionSeverity severity,
                 const char* description) {
  // A copy, so that a handler may replace itself while it runs.
  const HxExceptionHandler handler = CurrentHandler();
  handler(origin, code, severity, description);
}

HxExceptionHandler HxSetExceptionHandler(HxExceptionHandler handler) {
  if (!handler) {
    handler = DefaultHandler;
  }
  return std::exchange(CurrentHandler(), std::move(handler));
}
