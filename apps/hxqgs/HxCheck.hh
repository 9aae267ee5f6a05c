// The outcome of checking one input of the driver: accepted, or refused with the message that
// tells the user why (without the "hxqgs: error: " prefix).
#ifndef HxCheck_hh
#define HxCheck_hh

#include <string>
#include <utility>

struct HxCheck {
  bool ok = true;
  std::string message; // empty when ok

  static HxCheck Refuse(std::string why) { return {false, std::move(why)}; }
};

#endif
