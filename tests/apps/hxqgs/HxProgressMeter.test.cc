// Progress lines: in place on a terminal, every few seconds otherwise, none when quiet.
#include "HxProgressMeter.hh"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Checks the progress text and how often it is printed, without real waiting. The meter tests
// advance a hand-set clock before each Update, call Finish and inspect what reached a string
// stream. The function from Get reads now through the FakeClock's address, so the clock must
// outlive the meter; declaring it first ensures that.
struct FakeClock {
  double now = 100.0;
  HxProgressMeter::Clock Get() {
    return [this] { return now; };
  }
};

int Count(const std::string& s, char c) {
  int n = 0;
  for (char x : s) {
    n += x == c ? 1 : 0;
  }
  return n;
}

TEST(HxProgressMeter, FormatShowsDoneRateAndTimeLeft) {
  // 250 events in 5 s give 50 per second, and the 750 left need 750 / 50 = 15 s.
  EXPECT_EQ(HxProgressMeter::Format(250, 1000, 5.0),
            "250/1000 events  50.0 events/s  00:00:15 left");
  EXPECT_EQ(HxProgressMeter::Format(10, 100000, 1.0),
            "10/100000 events  10.0 events/s  02:46:39 left");
  EXPECT_EQ(HxProgressMeter::Format(1000, 1000, 5.0), "1000/1000 events  200.0 events/s");
  // With no time elapsed the rate shows as zero and the time left is omitted.
  EXPECT_EQ(HxProgressMeter::Format(0, 1000, 0.0), "0/1000 events  0.0 events/s");
}

TEST(HxProgressMeter, LogLinesEveryFewSeconds) {
  FakeClock clock;
  std::ostringstream out;
  HxProgressMeter meter(out, false, true, 100, clock.Get());
  for (int i = 1; i <= 100; ++i) {
    clock.now += 0.25; // 25 s in all
    meter.Update(static_cast<std::uint64_t>(i));
  }
  meter.Finish(100);
  const std::string s = out.str();
  EXPECT_EQ(Count(s, '\r'), 0);
  EXPECT_EQ(Count(s, '\n'), 5 + 1); // at 5, 10, 15, 20, 25 s, and the last line
  EXPECT_EQ(s.find("hxqgs: 20/100 events  4.0 events/s  00:00:20 left\n"), 0u);
}

TEST(HxProgressMeter, TerminalLineIsRewrittenInPlaceAndEndedOnce) {
  FakeClock clock;
  std::ostringstream out;
  HxProgressMeter meter(out, true, true, 1000, clock.Get());
  for (int i = 1; i <= 10; ++i) {
    clock.now += 0.3;
    meter.Update(static_cast<std::uint64_t>(i));
  }
  meter.Finish(10);
  const std::string s = out.str();
  // Ten updates and Finish each rewrite the line: 10 + 1 = 11.
  EXPECT_EQ(Count(s, '\r'), 11);
  EXPECT_EQ(Count(s, '\n'), 1);
  EXPECT_EQ(s.back(), '\n');
}

TEST(HxProgressMeter, QuietPrintsNothing) {
  FakeClock clock;
  std::ostringstream out;
  HxProgressMeter meter(out, true, false, 10, clock.Get());
  for (int i = 1; i <= 10; ++i) {
    // Steps this long would make a line due each time, so the silence comes from the false third
    // argument.
    clock.now += 10.0;
    meter.Update(static_cast<std::uint64_t>(i));
  }
  meter.Finish(10);
  EXPECT_TRUE(out.str().empty());
}

} // namespace
