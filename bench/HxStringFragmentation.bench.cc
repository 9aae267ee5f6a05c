// Cost of fragmenting the strings of real collisions (the driver's events, made once), and of
// decaying their hadrons, against the string-level event itself, in one run: per event, per
// string and per hadron, the heap allocations per event once warm, the share of each step, and
// the z draw alone. LightStrings counts, over 4000 events, how light strings were settled.
#include "generation/CollisionGenerator.hh"
#include "options/OptionParser.hh"

#include "HeapCount.hh"
#include "HxDecayer.hh"
#include "HxEventFragmentation.hh"
#include "HxMTwistEngine.hh"
#include "HxScopedEngine.hh"
#include "HxStringFragmentation.hh"
#include "detail/HxLundZSampler.hh"

#include <CLHEP/Vector/LorentzVector.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The driver's string level: its events are this benchmark's input and its comparison.
hxqgs::RunConfiguration Configure(std::vector<const char*> args) {
  args.insert(args.begin(), {"hxqgs", "--strings-only"});
  std::ostringstream out, err;
  const hxqgs::OptionParser::Result r =
      hxqgs::OptionParser::Parse(static_cast<int>(args.size()), args.data(), out, err);
  if (!r.run) {
    throw std::runtime_error(err.str());
  }
  return r.configuration;
}

// One collision's strings as fragmentation takes them, and the target's remnant: the nucleus at
// rest in the lab less the wounded nucleons, in the nucleon-nucleon frame the strings are in;
// none when every nucleon is wounded (a proton target).
struct Event {
  std::vector<HxStringEnds> strings;
  CLHEP::HepLorentzVector remnant;
  bool withRemnant = false;
};

const std::vector<Event>& Events(const std::string& key, std::vector<const char*> args,
                                 std::uint64_t count = 300) {
  static std::map<std::string, std::vector<Event>> made;
  std::vector<Event>& events = made[key];
  if (events.empty()) {
    hxqgs::CollisionGenerator generator(Configure(std::move(args)));
    for (std::uint64_t i = 0; i < count; ++i) {
      const hxqgs::CollisionEvent ev = generator.Generate(i);
      Event e;
      for (const hxqgs::CollisionEvent::String& s : ev.strings) {
        e.strings.push_back({{s.first.pdg, s.first.momentum}, {s.second.pdg, s.second.momentum}});
      }
      const double gamma = 1. / std::sqrt(1. - ev.boostToLab * ev.boostToLab);
      e.remnant = CLHEP::HepLorentzVector(0., 0., -gamma * ev.boostToLab * ev.nucleusMass,
                                          gamma * ev.nucleusMass);
      for (const hxqgs::CollisionEvent::Nucleon& n : ev.wounded) {
        e.remnant -= n.momentum;
      }
      e.withRemnant = static_cast<int>(ev.wounded.size()) < ev.nucleusA;
      events.push_back(e);
    }
  }
  return events;
}

// The string-level event as the driver makes it, for the comparison in the same run.
void StringLevelEvent(benchmark::State& state, std::vector<const char*> args) {
  hxqgs::CollisionGenerator generator(Configure(args));
  const HxScopedEngine installed = generator.InstallEngine();
  hxqgs::CollisionEvent event;
  std::uint64_t index = 0;
  for (auto _ : state) {
    generator.Generate(index++, event);
    benchmark::DoNotOptimize(event.strings.data());
  }
  state.counters["events/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void FragmentEvent(HxEventFragmentation& fragmentation, const Event& e,
                   HxEventFragmentation::Result& result) {
  if (e.withRemnant) {
    fragmentation.Fragment(e.strings, e.remnant, result);
  } else {
    fragmentation.Fragment(e.strings, result);
  }
}

// The event-level step over every string of an event, the remnant as a partner; with decays,
// HxDecayer on its hadrons afterwards (the default stable set).
void Run(benchmark::State& state, const std::string& key, std::vector<const char*> args,
         bool decays) {
  const std::vector<Event>& events = Events(key, args);
  HxMTwistEngine engine(11);
  const HxScopedEngine installed(engine);
  HxEventFragmentation fragmentation;
  HxEventFragmentation::Result result;
  HxDecayer decayer;
  for (const Event& e : events) { // warm: the result's lists and the two-hadron tables
    FragmentEvent(fragmentation, e, result);
    if (decays) {
      decayer.Decay(result.hadrons);
    }
  }
  fragmentation.ResetStatistics();
  std::size_t i = 0;
  long strings = 0, produced = 0;
  const long before = hxbench::Allocations();
  for (auto _ : state) {
    const Event& e = events[i++ % events.size()];
    FragmentEvent(fragmentation, e, result);
    if (decays) {
      decayer.Decay(result.hadrons);
    }
    strings += static_cast<long>(e.strings.size());
    produced += static_cast<long>(result.hadrons.size());
    benchmark::DoNotOptimize(result.hadrons.data());
  }
  const double n = static_cast<double>(state.iterations());
  const HxFragmentationStatistics& s = fragmentation.GetStatistics();
  state.counters["events/s"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
  state.counters["hadrons/string"] = double(s.hadrons) / double(strings);
  state.counters["hadrons/event"] = double(produced) / n; // with decays: and their daughters
  state.counters["ns/hadron"] = benchmark::Counter(
      double(produced) * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs/event"] = double(hxbench::Allocations() - before) / n;
  state.counters["restarts/string"] = double(s.restarts) / double(strings);
  state.counters["light/event"] = double(s.lightWithString + s.lightWithRemnant + s.lightPairs) / n;
  state.counters["worst_dp/E"] = s.worstImbalance;
}

void Fragmentation(benchmark::State& state, std::string key, std::vector<const char*> args) {
  Run(state, key, std::move(args), false);
}

void FragmentationAndDecays(benchmark::State& state, std::string key,
                            std::vector<const char*> args) {
  Run(state, key, std::move(args), true);
}

using Clock = std::chrono::steady_clock;

// The share of each step: every string fragmented alone and timed, by its kind (two-hadron
// system or iterative; light strings settled by the event step), against the whole event step.
void Steps(benchmark::State& state, std::string key, std::vector<const char*> args) {
  const std::vector<Event>& events = Events(key, args);
  HxMTwistEngine engine(11);
  const HxScopedEngine installed(engine);
  HxEventFragmentation whole;
  HxEventFragmentation::Result result;
  HxStringFragmentation single;
  std::vector<HxHadron> hadrons;
  double eventStep = 0., twoHadron = 0., iterative = 0.;
  std::size_t i = 0;
  for (auto _ : state) {
    const Event& e = events[i++ % events.size()];
    const Clock::time_point t0 = Clock::now();
    FragmentEvent(whole, e, result);
    eventStep += std::chrono::duration<double>(Clock::now() - t0).count();
    for (const HxStringEnds& s : e.strings) {
      if (!(s.GetMomentum().m() >=
            single.GetTwoHadronThreshold(s.first.pdgCode, s.second.pdgCode))) {
        continue; // light: settled by the event step
      }
      const long two = single.GetStatistics().twoHadron;
      hadrons.clear();
      const Clock::time_point t1 = Clock::now();
      single.Fragment(s, hadrons);
      const double t = std::chrono::duration<double>(Clock::now() - t1).count();
      (single.GetStatistics().twoHadron > two ? twoHadron : iterative) += t;
    }
  }
  state.counters["iterative_%"] = 100. * iterative / eventStep;
  state.counters["two_hadron_%"] = 100. * twoHadron / eventStep;
  state.counters["light_checks_%"] = 100. * (eventStep - iterative - twoHadron) / eventStep;
}

// How the light strings of 4000 events were settled, per event: by exchange with a string, the
// remnant or another light string, by the event as a whole (and the events whose hadrons that
// rescaled, in percent, with the mean and largest |1 - factor|), or not at all (unsaved, and
// the events with one, in percent); the diquark-antidiquark ones among them; resonance masses
// whose channels the bound shut, two-hadron masses drawn again, and their fallbacks.
void LightStrings(benchmark::State& state, std::string key, std::vector<const char*> args) {
  const std::vector<Event>& events = Events(key, std::move(args), 4000);
  HxMTwistEngine engine(11);
  const HxScopedEngine installed(engine);
  HxEventFragmentation fragmentation;
  HxEventFragmentation::Result result;
  long strings = 0, eventsUnsaved = 0;
  double shrink = 0.;
  for (auto _ : state) {
    for (const Event& e : events) {
      const long unsaved = fragmentation.GetStatistics().unsaved;
      FragmentEvent(fragmentation, e, result);
      strings += static_cast<long>(e.strings.size());
      eventsUnsaved += fragmentation.GetStatistics().unsaved > unsaved ? 1 : 0;
      shrink += std::fabs(1. - result.rescaling);
    }
  }
  const HxFragmentationStatistics& s = fragmentation.GetStatistics();
  const double n = double(events.size()) * double(state.iterations());
  state.counters["strings/event"] = double(strings) / n;
  state.counters["withString/event"] = double(s.lightWithString) / n;
  state.counters["withRemnant/event"] = double(s.lightWithRemnant) / n;
  state.counters["pairs/event"] = double(s.lightPairs) / n;
  state.counters["withEvent/event"] = double(s.lightWithEvent) / n;
  state.counters["baryonPairs/event"] = double(s.lightBaryonPairs) / n;
  state.counters["rescaled_%"] = 100. * double(s.rescaledEvents) / n;
  state.counters["largest_1-factor"] = s.largestRescaling;
  state.counters["mean_1-factor"] = s.rescaledEvents > 0 ? shrink / double(s.rescaledEvents) : 0.;
  state.counters["unsaved/event"] = double(s.unsaved) / n;
  state.counters["unsaved_events_%"] = 100. * double(eventsUnsaved) / n;
  state.counters["closed/event"] = double(s.channelsClosed) / n;
  state.counters["massRedraws/event"] = double(s.massRedraws) / n;
  state.counters["massFallbacks"] = double(s.massFallbacks);
}

// One u ubar string of 100 GeV at rest, again and again: the cost per hadron with the caches
// warm, beside the events' above.
void OneString(benchmark::State& state) {
  HxMTwistEngine engine(13);
  const HxScopedEngine installed(engine);
  HxStringFragmentation fragmentation;
  const double e = 50. * CLHEP::GeV;
  const HxStringEnds string{{2, {0., 0., e, e}}, {-2, {0., 0., -e, e}}};
  std::vector<HxHadron> hadrons;
  hadrons.reserve(256);
  for (auto _ : state) {
    hadrons.clear();
    fragmentation.Fragment(string, hadrons);
    benchmark::DoNotOptimize(hadrons.data());
  }
  state.counters["ns/hadron"] =
      benchmark::Counter(double(fragmentation.GetStatistics().hadrons) * 1e-9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One z draw at b mT^2 of a pion (0.1) and of a nucleon (1), quark and diquark ends.
void ZDraw(benchmark::State& state, double a, double c) {
  const HxLundZSampler sampler(a);
  HxMTwistEngine engine(3);
  double oneMinusZ = 0.;
  bool slow = false;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sampler.Sample(c, engine, oneMinusZ, slow));
  }
  state.counters["draws/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK_CAPTURE(StringLevelEvent, p_Pb_100GeV, {"--target", "Pb"})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Fragmentation, p_Pb_100GeV, "p_Pb_100GeV", {"--target", "Pb"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FragmentationAndDecays, p_Pb_100GeV, "p_Pb_100GeV", {"--target", "Pb"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Steps, p_Pb_100GeV, "p_Pb_100GeV", {"--target", "Pb"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(StringLevelEvent, p_Pb_5020GeV, {"--sqrt-snn", "5020"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Fragmentation, p_Pb_5020GeV, "p_Pb_5020GeV", {"--sqrt-snn", "5020"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FragmentationAndDecays, p_Pb_5020GeV, "p_Pb_5020GeV", {"--sqrt-snn", "5020"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Steps, p_Pb_5020GeV, "p_Pb_5020GeV", {"--sqrt-snn", "5020"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(StringLevelEvent, p_p_13TeV, {"--target", "H", "--sqrt-snn", "13000"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Fragmentation, p_p_13TeV, "p_p_13TeV", {"--target", "H", "--sqrt-snn", "13000"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LightStrings, p_p_17GeV, "p_p_17GeV", {"--target", "H", "--sqrt-snn", "17.3"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LightStrings, p_p_53GeV, "p_p_53GeV", {"--target", "H", "--sqrt-snn", "52.6"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LightStrings, p_p_900GeV, "p_p_900GeV", {"--target", "H", "--sqrt-snn", "900"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LightStrings, p_Pb_100GeV, "p_Pb_100GeV_4000", {"--target", "Pb"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// z draws at b mT^2 spread as a string's hadrons spread them (log-uniform over 0.02 to 5, a new
// value each draw): the tables' memory in play.
void ZDrawSpread(benchmark::State& state) {
  const HxLundZSampler sampler(0.68);
  HxMTwistEngine engine(3);
  std::vector<double> c(4096);
  for (double& x : c) {
    x = 0.02 * std::pow(250., engine.flat());
  }
  double oneMinusZ = 0.;
  bool slow = false;
  for (const double x : c) { // the tables built
    sampler.Sample(x, engine, oneMinusZ, slow);
  }
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sampler.Sample(c[i++ & 4095], engine, oneMinusZ, slow));
  }
}

BENCHMARK_CAPTURE(ZDraw, quark_pion, 0.68, 0.1);
BENCHMARK_CAPTURE(ZDraw, diquark_nucleon, 1.65, 1.);
BENCHMARK(ZDrawSpread);
BENCHMARK(OneString)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
