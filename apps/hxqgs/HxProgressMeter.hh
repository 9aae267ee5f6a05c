// Progress of a run on standard error: events done, rate and time left. On a terminal one
// line rewritten in place a few times a second; otherwise a new line every few seconds.
#ifndef HxProgressMeter_hh
#define HxProgressMeter_hh

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

class HxProgressMeter {
public:
  // Seconds since some fixed moment.
  using Clock = std::function<double()>;
  static Clock SteadyClock();

  static constexpr double TerminalInterval = 0.25; // s
  static constexpr double LogInterval = 5.0;       // s

  // enabled false: prints nothing at all (--quiet).
  HxProgressMeter(std::ostream& out, bool isTerminal, bool enabled, std::uint64_t total,
                  Clock clock = SteadyClock());

  // After each event, with the number done so far.
  void Update(std::uint64_t done);
  // At the end: a last line (a terminal's line is ended).
  void Finish(std::uint64_t done);

  // "1234/10000 events  567.8 events/s  00:01:23 left"
  static std::string Format(std::uint64_t done, std::uint64_t total, double elapsed);

private:
  void Print(std::uint64_t done, double now, bool last);

  std::ostream& out;
  bool isTerminal;
  bool enabled;
  std::uint64_t total;
  Clock clock;
  double start;
  double lastPrint;
  std::size_t lastLength = 0;
};

#endif
