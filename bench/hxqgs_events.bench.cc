// Events per second of the hxqgs driver's collisions at the string level and at hadron level
// side by side, the split of an event's time between nucleus building, selection, split-up
// (with pairing) and string building, the cost of the run statistics per event and the heap
// allocations per event of the driver's own work once warm.
#include "analysis/RunStatistics.hh"
#include "generation/CollisionGenerator.hh"
#include "generation/EventRecord.hh"
#include "generation/EventSeeder.hh"
#include "options/OptionParser.hh"

#include "HeapCount.hh"
#include "HxDiffractiveStringBuilder.hh"
#include "HxExcitedString.hh"
#include "HxGammaParticipants.hh"
#include "HxHadronicException.hh"
#include "HxInteractionContent.hh"
#include "HxMTwistEngine.hh"
#include "HxParton.hh"
#include "HxPartonPair.hh"
#include "HxQGSParticipants.hh"
#include "HxScopedEngine.hh"
#include "HxSoftStringBuilder.hh"
#include "HxVSplitableHadron.hh"

#include <CLHEP/Random/Random.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The program name goes in front because the parser gets an argument list as main would; callers
// pass options alone, so {"--target", "C"} is parsed as three arguments. The list is taken by
// value, so the insertion stays local. When the parser says not to run, its error text becomes the
// exception's message, and no benchmark times a configuration that was refused.
hxqgs::RunConfiguration Configure(std::vector<const char*> args) {
  args.insert(args.begin(), "hxqgs");
  std::ostringstream out, err;
  const hxqgs::OptionParser::Result r =
      hxqgs::OptionParser::Parse(static_cast<int>(args.size()), args.data(), out, err);
  if (!r.run) {
    throw std::runtime_error(err.str());
  }
  return r.configuration;
}

// Divides a sum over the whole loop by the iterations done, so it belongs after the timing loop:
// 3000 allocations in 200 iterations show as 15.
void PerEvent(benchmark::State& state, const char* name, double total) {
  state.counters[name] = total / static_cast<double>(state.iterations());
}

// The driver's whole event, as the driver's event loop runs it: one event filled again and
// again, the generator's engine installed for the loop. The string level (--strings-only) and
// hadron level side by side; allocations per event are the model's and the driver's together.
void Events(benchmark::State& state, std::vector<const char*> args) {
  hxqgs::CollisionGenerator generator(Configure(args));
  // Declared after the generator and so destroyed before it: the engine is uninstalled while the
  // generator that provides it still exists.
  const HxScopedEngine installed = generator.InstallEngine();
  hxqgs::CollisionEvent event;
  std::uint64_t index = 0;
  double hadrons = 0.0;
  // Read after the generator is built, so its set-up does not count. There is no warming pass
  // here: what the first events allocate is in the count and is spread over all the iterations.
  const long before = hxbench::Allocations();
  for (auto _ : state) {
    // A new index each time, so the mean runs over many different collisions, not one repeated.
    generator.Generate(index++, event);
    benchmark::DoNotOptimize(event.strings.data());
    hadrons += static_cast<double>(event.hadrons.size());
  }
  PerEvent(state, "allocations/event", static_cast<double>(hxbench::Allocations() - before));
  PerEvent(state, "hadrons/event", hadrons);
  state.counters["events/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The run statistics' share of the driver's event: RunStatistics::Add of events made once.
void Statistics(benchmark::State& state, std::vector<const char*> args) {
  const hxqgs::RunConfiguration c = Configure(args);
  std::vector<hxqgs::CollisionEvent> events;
  {
    // The generator lives in this block only; it is gone before the statistics are made and timed,
    // and the loop below sees nothing but finished events.
    hxqgs::CollisionGenerator generator(c);
    for (std::uint64_t i = 0; i < 200; ++i) {
      events.push_back(generator.Generate(i));
    }
  }
  hxqgs::RunStatistics statistics(c);
  for (const hxqgs::CollisionEvent& e : events) {
    // One pass over all 200 events, so that storage which grows on first use is there before the
    // allocations are counted. These events stay in the statistics, which therefore hold 200 more
    // than the timed loop adds.
    statistics.Add(e); // warm
  }
  std::size_t i = 0;
  const long before = hxbench::Allocations();
  for (auto _ : state) {
    // Wraps round the prepared events: iteration 200 adds event 0 again.
    statistics.Add(events[i++ % events.size()]);
  }
  PerEvent(state, "allocations/event", static_cast<double>(hxbench::Allocations() - before));
  // Reading a result after the loop keeps the accumulated work from being discarded as unused.
  benchmark::DoNotOptimize(statistics.GetEvents());
  state.counters["events/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The worker hand-off of a hadron-level event: its record encoded into a kept buffer and
// decoded into a kept event, as a worker and the merge do once warm.
void Record(benchmark::State& state, std::vector<const char*> args) {
  std::vector<hxqgs::CollisionEvent> events;
  {
    hxqgs::CollisionGenerator generator(Configure(args));
    for (std::uint64_t i = 0; i < 200; ++i) {
      events.push_back(generator.Generate(i));
    }
  }
  std::string buffer;
  hxqgs::CollisionEvent decoded;
  // Every event passes through once, so the buffer and the decoded event have met the largest
  // record before the count starts. From then on, clear() empties the buffer and its capacity is
  // used again.
  for (const hxqgs::CollisionEvent& e : events) { // warm
    buffer.clear();
    hxqgs::EventRecord::Append(e, buffer);
    // A record is a header of HeaderSize bytes and then the body. Decode takes the body alone, so
    // the pointer moves past the header and the length shrinks by the same amount; changing one
    // without the other would read beyond the buffer.
    hxqgs::EventRecord::Decode(buffer.data() + hxqgs::EventRecord::HeaderSize,
                               buffer.size() - hxqgs::EventRecord::HeaderSize, decoded);
  }
  std::size_t i = 0;
  double bytes = 0.0;
  const long before = hxbench::Allocations();
  for (auto _ : state) {
    buffer.clear();
    hxqgs::EventRecord::Append(events[i++ % events.size()], buffer);
    hxqgs::EventRecord::Decode(buffer.data() + hxqgs::EventRecord::HeaderSize,
                               buffer.size() - hxqgs::EventRecord::HeaderSize, decoded);
    // The whole record with its header, which is what a hand-off has to carry.
    bytes += static_cast<double>(buffer.size());
  }
  PerEvent(state, "allocations/event", static_cast<double>(hxbench::Allocations() - before));
  PerEvent(state, "bytes/event", bytes);
  state.counters["events/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// The steps of BuildInteractions one by one, each timed.
template <class Base> class StagedParticipants : public Base {
public:
  // As the driver has them: every cut pomeron, a disc as wide as the pomeron's reach.
  StagedParticipants()
      : Base(HxQGSParticipants::NoCutPomeronLimit,
             HxQGSParticipants::ImpactParameterDisc::PomeronReach) {}

  // Seconds per stage, summed over all the events given to Collide; only their ratios are
  // reported, so they are never divided by the number of events.
  struct Times {
    double nucleus = 0.0, selection = 0.0, splitUp = 0.0, strings = 0.0;
  };

  // Runs one collision and adds its stage times to t. The four clocks share their end points, so
  // no time between t0 and t4 is lost: freeing the records and hadrons falls under splitUp, and
  // destroying the pairs and strings under strings.
  void Collide(const hxqgs::RunConfiguration& c, const HxReactionProduct& primary, double beta,
               Times& t) {
    const Clock::time_point t0 = Clock::now();
    this->Init(c.targetA, c.targetZ);
    // After Init, since it is the nucleus just built that is boosted, against the z axis.
    this->DoLorentzBoost(CLHEP::Hep3Vector(0.0, 0.0, -beta));
    const Clock::time_point t1 = Clock::now();
    // Outside the try block so that the handler can reach it. It is still null if
    // SelectInteractions throws, and deleting null does nothing.
    HxVSplitableHadron* projectile = nullptr;
    try {
      projectile = this->SelectInteractions(primary);
      const Clock::time_point t2 = Clock::now();
      for (HxInteractionContent* record : this->theInteractions) {
        // A record may lack either side, so each is checked. All the splitting comes before the
        // two Perform calls, which work on the hadrons split here.
        if (record->GetProjectile() != nullptr) {
          record->GetProjectile()->SplitUp();
        }
        if (record->GetTarget() != nullptr) {
          record->GetTarget()->SplitUp();
        }
      }
      this->PerformSoftCollisions();
      this->PerformDiffractiveCollisions();
      Clear(projectile);
      const Clock::time_point t3 = Clock::now();
      TakeStrings();
      const Clock::time_point t4 = Clock::now();
      // Added only once every stage is through: a collision that throws adds to none of them, and
      // the shares describe completed events.
      t.nucleus += Seconds(t0, t1);
      t.selection += Seconds(t1, t2);
      t.splitUp += Seconds(t2, t3);
      t.strings += Seconds(t3, t4);
    } catch (const HxHadronicException&) {
      Clear(projectile);
      TakeStrings();
    }
  }

private:
  // The records go first, then the target hadrons they point to, then the projectile, which is not
  // in the target list and needs its own delete. The for_each calls free the objects but leave
  // their pointers behind, so each list is cleared at once.
  void Clear(HxVSplitableHadron* projectile) {
    std::for_each(this->theInteractions.begin(), this->theInteractions.end(),
                  HxQGSParticipants::DeleteInteractionContent());
    this->theInteractions.clear();
    std::for_each(this->theTargets.begin(), this->theTargets.end(),
                  HxQGSParticipants::DeleteSplitableHadron());
    this->theTargets.clear();
    delete projectile;
  }
  // Takes pairs until an empty one comes back, which leaves none for the next event. A pair
  // lacking a parton is taken but gives no string. Any type other than SOFT goes to the
  // diffractive builder.
  void TakeStrings() {
    HxSoftStringBuilder soft;
    HxDiffractiveStringBuilder diffractive;
    while (HxOwnedPartonPair pair = this->TakeNextPartonPair()) {
      if (pair->GetParton1() != nullptr && pair->GetParton2() != nullptr) {
        const std::unique_ptr<HxExcitedString> s = pair->GetCollisionType() == HxPartonPair::SOFT
                                                       ? soft.BuildString(pair)
                                                       : diffractive.BuildString(pair);
        benchmark::DoNotOptimize(s->Get4Momentum());
      }
    }
  }
};

// Base chooses the participants model under test. The generator makes no events here: it only
// supplies the primary and the boost, and the collisions run on this function's own engine.
template <class Base> void Stages(benchmark::State& state, std::vector<const char*> args) {
  const hxqgs::RunConfiguration c = Configure(args);
  // The generator gives the primary in the centre-of-mass frame.
  hxqgs::CollisionGenerator generator(c);
  HxMTwistEngine engine; // the driver's
  const HxScopedEngine installed(engine);
  const hxqgs::EventSeeder seeder(c.seed);
  StagedParticipants<Base> participants;
  typename StagedParticipants<Base>::Times t;
  std::uint64_t index = 0;
  for (auto _ : state) {
    // Seeded by event index before Collide starts its clock, so the seeding costs time in events/s
    // but belongs to no stage.
    seeder.Seed(engine, index++, hxqgs::EventSeeder::ModelStream);
    participants.Collide(c, generator.GetPrimary(), generator.GetBoostToLab(), t);
  }
  // The sum of the stages, not the loop's time, so the four shares add up to 100: stages of 2, 1,
  // 0.5 and 0.5 s give 50, 25, 12.5 and 12.5 %.
  const double total = t.nucleus + t.selection + t.splitUp + t.strings;
  state.counters["events/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["nucleus_%"] = 100.0 * t.nucleus / total;
  state.counters["selection_%"] = 100.0 * t.selection / total;
  state.counters["splitup_%"] = 100.0 * t.splitUp / total;
  state.counters["strings_%"] = 100.0 * t.strings / total;
}

// A plain function name for BENCHMARK_CAPTURE, which makes it part of the benchmark's name.
void StagesHadron(benchmark::State& state, std::vector<const char*> args) {
  Stages<HxQGSParticipants>(state, std::move(args));
}
void StagesPhoton(benchmark::State& state, std::vector<const char*> args) {
  Stages<HxGammaParticipants>(state, std::move(args));
}

} // namespace

// The string level (--strings-only) and, named _hadrons, hadron level of the same collisions.
BENCHMARK_CAPTURE(Events, p_C_100GeV, {"--target", "C", "--strings-only"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Events, p_C_100GeV_hadrons, {"--target", "C"})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Events, p_Pb_100GeV, {"--target", "Pb", "--strings-only"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Events, p_Pb_100GeV_hadrons, {"--target", "Pb"})->Unit(benchmark::kMillisecond);
// Neither target nor energy is given, so both come from the option parser's defaults; if those
// change, the name here no longer fits what is run. The same goes for other captures that leave
// out an option their name mentions.
BENCHMARK_CAPTURE(Events, piminus_Pb_100GeV, {"--projectile", "pi-", "--strings-only"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Events, piminus_Pb_100GeV_hadrons, {"--projectile", "pi-"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Events, gamma_Pb_100GeV, {"--projectile", "gamma", "--strings-only"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Events, gamma_Pb_100GeV_hadrons, {"--projectile", "gamma"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Events, p_Pb_5020GeV, {"--sqrt-snn", "5020", "--strings-only"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Events, p_Pb_5020GeV_hadrons, {"--sqrt-snn", "5020"})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(Statistics, p_C_100GeV, {"--target", "C", "--strings-only"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Statistics, p_C_100GeV_hadrons, {"--target", "C"})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Statistics, p_Pb_5020GeV, {"--sqrt-snn", "5020", "--strings-only"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Statistics, p_Pb_5020GeV_hadrons, {"--sqrt-snn", "5020"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Record, p_Pb_100GeV_hadrons, {"--target", "Pb"})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Record, p_Pb_5020GeV_hadrons, {"--sqrt-snn", "5020"})
    ->Unit(benchmark::kMicrosecond);

// Without --strings-only, yet no hadrons are made: Collide stops at the strings whatever the
// option says.
BENCHMARK_CAPTURE(StagesHadron, p_C_100GeV, {"--target", "C"})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StagesHadron, p_Pb_100GeV, {"--target", "Pb"})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StagesHadron, piminus_Pb_100GeV, {"--projectile", "pi-"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StagesPhoton, gamma_Pb_100GeV, {"--projectile", "gamma"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StagesHadron, p_Pb_5020GeV, {"--sqrt-snn", "5020"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
