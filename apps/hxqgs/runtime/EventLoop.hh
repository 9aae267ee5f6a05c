// The event loop of a run: generates a range of event indices and hands every event, in index
// order, to a consumer (statistics, HepMC3), with progress and Ctrl-C; the consumer can end the
// loop after any event (an output that failed). With one job the events
// are generated here; with more, by forked worker processes (the model's static engine and
// global counter rule out threads) taking the indices in turn, each sending the exact binary
// record of every event, and the text a formatter made of it (its HepMC3 lines), in batches
// through its pipe while this process merges them in index order, so the outputs do not depend
// on the number of jobs and the formatting runs in the workers. An exception other than the model's
// failure (which the generator keeps in the event) ends the events before the one that raised it,
// in a worker as here: it is an internal error.
#ifndef hxqgs_EventLoop_hh
#define hxqgs_EventLoop_hh

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace hxqgs {

class CollisionEvent;
class CollisionGenerator;
class InterruptFlag;
class ProgressMeter;

class EventLoop {
public:
  // The text of an event to hand on with it; valid until the next call.
  using Formatter = std::function<const std::string&(const CollisionEvent&)>;
  // Gets every event with its text (empty without a formatter); returns false to end the loop
  // after this event, which counts as handed on.
  using Consumer = std::function<bool(const CollisionEvent&, const std::string& text)>;
  // Called after every event handed on, with the number so far (tests of the interrupt path).
  using Observer = std::function<void(std::uint64_t)>;

  struct Outcome {
    std::uint64_t events = 0; // handed to the consumer
    bool interrupted = false;
    bool stopped = false; // by the consumer
    std::string failure;  // not empty: a worker died and the events stop short of the range
    // Not empty: "internal error in event I: ...", and the events handed on are those before I.
    std::string internalError;
  };

  // Seconds between looks at the clock while an event is under way.
  static constexpr double PollInterval = 0.2;
  // Records a worker may have waiting in the merge before it is left to block on its pipe.
  static constexpr std::size_t MaximumQueued = 64;
  // A worker sends its events when they fill this many bytes, or this long after it last sent:
  // few writes and reads per event, and the merge waits little for the event it needs.
  static constexpr std::size_t BatchBytes = 256 << 10;
  static constexpr double BatchSeconds = 0.05;
  // The capacity asked for a worker's pipe, so that a batch rarely waits for the merge.
  static constexpr int PipeBytes = 1 << 20;

  // format: made for every event, in the worker that generated it (none: empty texts).
  EventLoop(CollisionGenerator& generator, std::uint64_t firstEvent, std::uint64_t events,
            unsigned jobs, Formatter format = {});

  Outcome Run(const Consumer& consume, ProgressMeter& progress, const InterruptFlag& interrupt,
              const Observer& observer = {});

private:
  Outcome RunHere(const Consumer& consume, ProgressMeter& progress, const InterruptFlag& interrupt,
                  const Observer& observer);
  Outcome RunWorkers(unsigned workers, const Consumer& consume, ProgressMeter& progress,
                     const InterruptFlag& interrupt, const Observer& observer);

  CollisionGenerator& generator;
  std::uint64_t firstEvent;
  std::uint64_t events;
  unsigned jobs;
  Formatter format;
};

} // namespace hxqgs

#endif
