// Progress lines: in place on a terminal, every few seconds otherwise, none when quiet.
#include "runtime/ProgressMeter.hh"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace hxqgs {

namespace {

struct FakeClock {
  double now = 100.0;
  ProgressMeter::Clock Get() {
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

TEST(ProgressMeter, FormatShowsDoneRateAndTimeLeft) {
  EXPECT_EQ(ProgressMeter::Format(250, 1000, 5.0), "250/1000 events  50.0 events/s  00:00:15 left");
  EXPECT_EQ(ProgressMeter::Format(10, 100000, 1.0),
            "10/100000 events  10.0 events/s  02:46:39 left");
  EXPECT_EQ(ProgressMeter::Format(1000, 1000, 5.0), "1000/1000 events  200.0 events/s");
  EXPECT_EQ(ProgressMeter::Format(0, 1000, 0.0), "0/1000 events  0.0 events/s");
}

TEST(ProgressMeter, LogLinesEveryFewSeconds) {
  FakeClock clock;
  std::ostringstream out;
  ProgressMeter meter(out, false, true, 100, clock.Get());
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

TEST(ProgressMeter, TerminalLineIsRewrittenInPlaceAndEndedOnce) {
  FakeClock clock;
  std::ostringstream out;
  ProgressMeter meter(out, true, true, 1000, clock.Get());
  for (int i = 1; i <= 10; ++i) {
    clock.now += 0.3;
    meter.Update(static_cast<std::uint64_t>(i));
  }
  meter.Finish(10);
  const std::string s = out.str();
  EXPECT_EQ(Count(s, '\r'), 11);
  EXPECT_EQ(Count(s, '\n'), 1);
  EXPECT_EQ(s.back(), '\n');
}

TEST(ProgressMeter, QuietPrintsNothing) {
  FakeClock clock;
  std::ostringstream out;
  ProgressMeter meter(out, true, false, 10, clock.Get());
  for (int i = 1; i <= 10; ++i) {
    clock.now += 10.0;
    meter.Update(static_cast<std::uint64_t>(i));
    meter.Tick(static_cast<std::uint64_t>(i));
  }
  meter.Finish(10);
  EXPECT_TRUE(out.str().empty());
}

// The pieces of a terminal's output, one per rewrite of the line.
std::vector<std::string> Rewrites(const std::string& s) {
  std::vector<std::string> lines;
  std::istringstream in(s);
  for (std::string piece; std::getline(in, piece, '\r');) {
    if (!piece.empty()) {
      lines.push_back(piece.substr(0, piece.find_last_not_of(" \n") + 1));
    }
  }
  return lines;
}

TEST(ProgressMeter, ALongEventIsNamedOnTheLineWhileItRuns) {
  FakeClock clock;
  std::ostringstream out;
  ProgressMeter meter(out, true, true, 10, clock.Get());
  meter.SetFirstEvent(1000);
  clock.now += 0.5;
  meter.Update(1); // event 1000 done after 0.5 s; 1001 starts
  for (int tick = 1; tick <= 12; ++tick) {
    clock.now += 0.25; // the timer's ticks during 3 s of event 1001
    meter.Tick(1);
  }
  const std::vector<std::string> lines = Rewrites(out.str());
  ASSERT_EQ(lines.size(), 1u + 12u); // every tick is due on a terminal
  EXPECT_EQ(lines[0], "1/10 events  2.0 events/s  00:00:05 left");
  // Before a second has passed nothing is named, then the event and its time every tick.
  EXPECT_EQ(lines[2], "1/10 events  1.0 events/s  00:00:09 left");
  EXPECT_EQ(lines[3], "1/10 events  0.8 events/s  00:00:11 left");
  EXPECT_EQ(lines[4], "1/10 events  0.7 events/s  00:00:14 left  generating event 1001 for "
                      "00:00:01");
  const std::string last = lines[12];
  EXPECT_EQ(last.substr(last.find("  generating")), "  generating event 1001 for 00:00:03");
  // The next event done clears it.
  clock.now += 0.25;
  meter.Tick(2);
  EXPECT_EQ(Rewrites(out.str()).back(), "2/10 events  0.5 events/s  00:00:15 left");
}

TEST(ProgressMeter, LogNamesALongEventEveryFewSecondsAndNothingOnceAllAreDone) {
  FakeClock clock;
  std::ostringstream out;
  ProgressMeter meter(out, false, true, 3, clock.Get());
  for (int tick = 1; tick <= 48; ++tick) {
    clock.now += 0.25; // 12 s in event 0
    meter.Tick(0);
  }
  EXPECT_EQ(out.str(), "hxqgs: 0/3 events  0.0 events/s  generating event 0 for 00:00:05\n"
                       "hxqgs: 0/3 events  0.0 events/s  generating event 0 for 00:00:10\n");
  out.str("");
  meter.Tick(3);
  clock.now += 6.0; // writing the outputs after the last event
  meter.Tick(3);
  EXPECT_EQ(out.str(), "hxqgs: 3/3 events  0.2 events/s\n");
}

} // namespace

} // namespace hxqgs
