// Tests of Hxcout: standard output by default, and redirection through its buffer.
#include "Hxcout.hh"

#include "ScriptedEngine.hh"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

namespace {

// Compares buffer pointers and captured text to check where Hxcout writes, with each redirection
// undone before the test ends.
TEST(Hxcout, WritesToStandardOutputByDefault) {
  EXPECT_EQ(Hxcout.rdbuf(), std::cout.rdbuf());
  EXPECT_TRUE(Hxcout.good());
}

TEST(Hxcout, RedirectsAndRestoresItsBuffer) {
  std::streambuf* const original = Hxcout.rdbuf();
  {
    hxtest::HxcoutCapture capture;
    Hxcout << "text " << 42 << ' ' << 0.5 << ' ' << std::string("string") << std::endl;
    EXPECT_EQ(capture.str(), "text 42 0.5 string\n");
  }
  // The capture's scope has closed, so its destructor must have put the buffer back.
  EXPECT_EQ(Hxcout.rdbuf(), original);

  std::ostringstream other;
  Hxcout.rdbuf(other.rdbuf());
  Hxcout << 1.5e-12;
  // Hxcout outlives the local stream, so it must let go of that buffer first.
  Hxcout.rdbuf(original);
  EXPECT_EQ(other.str(), "1.5e-12");
}

} // namespace
