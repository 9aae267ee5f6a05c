// Cost of draws through the engine interface, as the model makes them: CLHEP's Mersenne
// Twister against the buffered one with the same numbers, one at a time and in arrays (the
// nucleus takes its numbers in arrays of 3A).
#include "HxMTwistEngine.hh"

#include <CLHEP/Random/MTwistEngine.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

template <class Engine> void BM_Flat(benchmark::State& state) {
  std::unique_ptr<CLHEP::HepRandomEngine> engine = std::make_unique<Engine>(12345);
  CLHEP::HepRandomEngine* const use = engine.get();
  benchmark::DoNotOptimize(use);
  for (auto _ : state) {
    int kept = 0;
    for (int i = 0; i < 1000; ++i) {
      if (use->flat() < 0.3) { // a draw decides a branch, as in a rejection loop
        ++kept;
      }
    }
    benchmark::DoNotOptimize(kept);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}

template <class Engine> void BM_FlatArray(benchmark::State& state) {
  std::unique_ptr<CLHEP::HepRandomEngine> engine = std::make_unique<Engine>(12345);
  CLHEP::HepRandomEngine* const use = engine.get();
  std::vector<double> numbers(state.range(0));
  for (auto _ : state) {
    use->flatArray(static_cast<int>(numbers.size()), numbers.data());
    benchmark::DoNotOptimize(numbers.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK_TEMPLATE(BM_Flat, CLHEP::MTwistEngine);
BENCHMARK_TEMPLATE(BM_Flat, HxMTwistEngine);
BENCHMARK_TEMPLATE(BM_FlatArray, CLHEP::MTwistEngine)->Arg(36)->Arg(624);
BENCHMARK_TEMPLATE(BM_FlatArray, HxMTwistEngine)->Arg(36)->Arg(624);

} // namespace

BENCHMARK_MAIN();
