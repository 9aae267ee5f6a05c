// Cost of handing an event between the processes of a parallel run: encoding its binary
// record, decoding it, and the trip through a pipe, per event of p + Pb at 100 GeV/c, against
// the event's own generation (bench_hxqgs_events).
#include "generation/CollisionGenerator.hh"
#include "generation/EventRecord.hh"
#include "options/OptionParser.hh"

#include <benchmark/benchmark.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A hundred events of the default collision, made once.
const std::vector<hxqgs::CollisionEvent>& Events() {
  static const std::vector<hxqgs::CollisionEvent> events = [] {
    std::vector<const char*> args = {"hxqgs", "--target", "Pb", "--plab", "100"};
    std::ostringstream out, err;
    const hxqgs::OptionParser::Result r =
        hxqgs::OptionParser::Parse(static_cast<int>(args.size()), args.data(), out, err);
    if (!r.run) {
      throw std::runtime_error(err.str());
    }
    hxqgs::CollisionGenerator generator(r.configuration);
    std::vector<hxqgs::CollisionEvent> v;
    for (std::uint64_t i = 0; i < 100; ++i) {
      v.push_back(generator.Generate(i));
    }
    return v;
  }();
  return events;
}

void Counters(benchmark::State& state, std::size_t bytes) {
  state.counters["events/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["bytes/event"] =
      static_cast<double>(bytes) / static_cast<double>(state.iterations());
}

void BM_Encode(benchmark::State& state) {
  const auto& events = Events();
  std::string buffer;
  std::size_t i = 0, bytes = 0;
  for (auto _ : state) {
    buffer.clear();
    hxqgs::EventRecord::Append(events[i++ % events.size()], buffer);
    bytes += buffer.size();
    benchmark::DoNotOptimize(buffer.data());
  }
  Counters(state, bytes);
}
BENCHMARK(BM_Encode);

void BM_Decode(benchmark::State& state) {
  std::vector<std::string> records;
  for (const hxqgs::CollisionEvent& e : Events()) {
    std::string r;
    hxqgs::EventRecord::Append(e, r);
    records.push_back(r.substr(hxqgs::EventRecord::HeaderSize));
  }
  std::size_t i = 0, bytes = 0;
  for (auto _ : state) {
    const std::string& r = records[i++ % records.size()];
    benchmark::DoNotOptimize(hxqgs::EventRecord::Decode(r.data(), r.size()));
    bytes += r.size() + hxqgs::EventRecord::HeaderSize;
  }
  Counters(state, bytes);
}
BENCHMARK(BM_Decode);

// Encode, write to a pipe, read back and decode, one event at a time as a worker and the merge
// do (both ends in this thread, so no overlap: the whole cost on one core).
void BM_PipeRoundTrip(benchmark::State& state) {
  const auto& events = Events();
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    state.SkipWithError("no pipe");
    return;
  }
  // Both ends in one thread: a record must fit into the pipe, or its write would wait for ever.
  const int capacity = ::fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
  std::string buffer;
  std::string in;
  std::size_t i = 0, bytes = 0;
  for (auto _ : state) {
    buffer.clear();
    hxqgs::EventRecord::Append(events[i++ % events.size()], buffer);
    if (capacity < 0 || buffer.size() > static_cast<std::size_t>(capacity)) {
      state.SkipWithError("a record larger than the pipe");
      break;
    }
    for (std::size_t put = 0; put < buffer.size();) {
      const ssize_t n = ::write(fds[1], buffer.data() + put, buffer.size() - put);
      put += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    in.resize(buffer.size());
    for (std::size_t got = 0; got < in.size();) {
      const ssize_t n = ::read(fds[0], in.data() + got, in.size() - got);
      got += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    benchmark::DoNotOptimize(hxqgs::EventRecord::Decode(in.data() + hxqgs::EventRecord::HeaderSize,
                                                        hxqgs::EventRecord::FramedSize(in.data())));
    bytes += buffer.size();
  }
  ::close(fds[0]);
  ::close(fds[1]);
  Counters(state, bytes);
}
BENCHMARK(BM_PipeRoundTrip);

} // namespace

BENCHMARK_MAIN();
