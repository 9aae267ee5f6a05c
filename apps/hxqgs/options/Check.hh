// The outcome of checking one input of the driver: accepted, or refused with the message that
// tells the user why (without the "hxqgs: error: " prefix).
#ifndef hxqgs_Check_hh
#define hxqgs_Check_hh

#include <string>
#include <utility>

namespace hxqgs {

struct Check {
  bool ok = true;
  std::string message; // empty when ok

  static Check Refuse(std::string why) { return {false, std::move(why)}; }
};

} // namespace hxqgs

#endif
