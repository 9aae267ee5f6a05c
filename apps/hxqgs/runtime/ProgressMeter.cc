// Progress line of the driver.
#include "runtime/ProgressMeter.hh"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace hxqgs {

// A steady clock never steps back, so elapsed times hold when the system time is changed.
ProgressMeter::Clock ProgressMeter::SteadyClock() {
  return [] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  };
}

// The start value comes from the clock member, so clock must stay declared before start, lastPrint
// and lastChange. All three begin at one moment, so the first line is due only after a full
// interval.
ProgressMeter::ProgressMeter(std::ostream& o, bool terminal, bool on, std::uint64_t n, Clock c)
    : out(o), isTerminal(terminal), enabled(on), total(n), clock(std::move(c)), start(clock()),
      lastPrint(start), lastChange(start) {}

std::string ProgressMeter::Format(std::uint64_t done, std::uint64_t total, double elapsed) {
  char buffer[160];
  const double rate = elapsed > 0.0 ? static_cast<double>(done) / elapsed : 0.0;
  // The rate test avoids a division by zero, and done < total keeps the unsigned subtraction from
  // wrapping. With 1000 of 10000 done in 2 s, the rate is 500 and 18 s are left.
  if (rate > 0.0 && done < total) {
    const long long left = std::llround(static_cast<double>(total - done) / rate);
    std::snprintf(buffer, sizeof(buffer),
                  "%llu/%llu events  %.1f events/s  %02lld:%02lld:%02lld left",
                  static_cast<unsigned long long>(done), static_cast<unsigned long long>(total),
                  rate, left / 3600, (left / 60) % 60, left % 60);
  } else {
    std::snprintf(buffer, sizeof(buffer), "%llu/%llu events  %.1f events/s",
                  static_cast<unsigned long long>(done), static_cast<unsigned long long>(total),
                  rate);
  }
  return buffer;
}

std::string ProgressMeter::FormatBusy(std::uint64_t index, double seconds) {
  char buffer[96];
  const long long s = std::llround(seconds);
  std::snprintf(buffer, sizeof(buffer), "  generating event %llu for %02lld:%02lld:%02lld",
                static_cast<unsigned long long>(index), s / 3600, (s / 60) % 60, s % 60);
  return buffer;
}

void ProgressMeter::Print(std::uint64_t done, double now, bool last, const std::string& suffix) {
  const std::string line = Format(done, total, now - start) + suffix;
  if (isTerminal) {
    // Rewrite the line in place, blanking what a longer previous line left.
    out << '\r' << line;
    // After a line of 60 characters, one of 45 gets 15 blanks; lastLength then becomes 45, without
    // the blanks.
    if (line.size() < lastLength) {
      out << std::string(lastLength - line.size(), ' ');
    }
    lastLength = line.size();
    if (last) {
      out << '\n';
    }
  } else {
    out << "hxqgs: " << line << '\n';
  }
  // A terminal line has no newline until the last one, so it might otherwise stay in the buffer.
  out.flush();
  lastPrint = now;
}

// Only a changed count restarts the time of the event under way, measured from the call that
// noticed it.
void ProgressMeter::Saw(std::uint64_t done, double now) {
  if (done != lastDone) {
    lastDone = done;
    lastChange = now;
  }
}

void ProgressMeter::Update(std::uint64_t done) {
  if (!enabled) {
    return;
  }
  const double now = clock();
  Saw(done, now);
  if (now - lastPrint >= (isTerminal ? TerminalInterval : LogInterval)) {
    Print(done, now, false);
  }
}

void ProgressMeter::Tick(std::uint64_t done) {
  if (!enabled) {
    return;
  }
  const double now = clock();
  // Recorded before the interval test, so that a change is timed even when no line is due.
  Saw(done, now);
  if (now - lastPrint < (isTerminal ? TerminalInterval : LogInterval)) {
    return;
  }
  // The next event in index order is the one the run waits for; once done == total there is
  // none.
  const bool busy = done < total && now - lastChange >= BusyAfter;
  // With firstEvent 100 and 7 done, events 100 to 106 are finished and 107 is named.
  Print(done, now, false, busy ? FormatBusy(firstEvent + done, now - lastChange) : std::string());
}

void ProgressMeter::Finish(std::uint64_t done) {
  if (!enabled) {
    return;
  }
  Print(done, clock(), true);
}

} // namespace hxqgs
