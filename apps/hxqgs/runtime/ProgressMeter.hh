// Progress of a run on standard error: events done, total rate and time left, and the event
// under way once it has taken a second. On a terminal one line rewritten in place a few times a
// second; otherwise a new line every few seconds.
#ifndef hxqgs_ProgressMeter_hh
#define hxqgs_ProgressMeter_hh

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace hxqgs {

class ProgressMeter {
public:
  // Seconds since some fixed moment.
  using Clock = std::function<double()>;
  static Clock SteadyClock();

  static constexpr double TerminalInterval = 0.25; // s
  static constexpr double LogInterval = 5.0;       // s
  // An event that has run this long is named on the line, so a slow one shows it is alive.
  static constexpr double BusyAfter = 1.0; // s

  // enabled false: prints nothing at all (--quiet).
  ProgressMeter(std::ostream& out, bool isTerminal, bool enabled, std::uint64_t total,
                Clock clock = SteadyClock());

  // Index of the first event, for naming the event under way.
  void SetFirstEvent(std::uint64_t index) { firstEvent = index; }
  bool IsEnabled() const { return enabled; }

  // After each event, with the number done so far.
  void Update(std::uint64_t done);
  // Between events, at least every TerminalInterval, with the number done so far: prints when
  // a line is due, naming the event under way when it has run for BusyAfter.
  void Tick(std::uint64_t done);
  // At the end: a last line (a terminal's line is ended).
  void Finish(std::uint64_t done);

  // "1234/10000 events  567.8 events/s  00:01:23 left"
  static std::string Format(std::uint64_t done, std::uint64_t total, double elapsed);
  // "  generating event 1234 for 00:02:05"
  static std::string FormatBusy(std::uint64_t index, double seconds);

private:
  void Print(std::uint64_t done, double now, bool last, const std::string& suffix = {});
  void Saw(std::uint64_t done, double now);

  std::ostream& out;
  bool isTerminal;
  bool enabled;
  std::uint64_t total;
  Clock clock;
  double start;
  double lastPrint;
  std::size_t lastLength = 0;
  std::uint64_t firstEvent = 0;
  std::uint64_t lastDone = 0;
  double lastChange; // when lastDone was first seen
};

} // namespace hxqgs

#endif
