// Test helper: a run configuration from driver options, as the command line would give it.
#ifndef HxTest_ConfigureRun_hh
#define HxTest_ConfigureRun_hh

#include "options/OptionParser.hh"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace hxqgs {

namespace hxtest {

// The options after "hxqgs" (the parser leaves the output paths alone). A rejected option fails
// the test.
inline RunConfiguration Configure(std::vector<const char*> args) {
  args.insert(args.begin(), "hxqgs");
  std::ostringstream out, err;
  const OptionParser::Result r =
      OptionParser::Parse(static_cast<int>(args.size()), args.data(), out, err);
  EXPECT_TRUE(r.run) << err.str();
  return r.configuration;
}

} // namespace hxtest

} // namespace hxqgs

#endif
