// Exception reporting of the toolkit: a report on the error stream and, for the fatal
// severity, an abort of the process (so that a core dump shows where it happened).
#ifndef HxException_hh
#define HxException_hh

#include <functional>

enum class HxExceptionSeverity {
  Fatal = 0, // the process must not go on
  RunMustBeAborted,
  EventMustBeAborted,
  Warning
};

using HxExceptionHandler = std::function<void(
    const char* origin, const char* code, HxExceptionSeverity severity, const char* description)>;

void HxException(const char* origin, const char* code, HxExceptionSeverity severity,
                 const char* description);

// Replaces the handler that HxException calls and returns the previous one. An empty
// handler restores the default (report on std::cerr, abort on Fatal).
HxExceptionHandler HxSetExceptionHandler(HxExceptionHandler handler);

#endif
