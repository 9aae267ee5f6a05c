// Cost of building one nucleus configuration (done once per collision) for light, medium and
// heavy targets, and of building the per-nucleus tables the first time.
#include "HxSampledNucleus.hh"
#include "HxNuclearDensity.hh"
#include "HxScopedEngine.hh"

#include <CLHEP/Random/MTwistEngine.h>
#include <CLHEP/Random/Random.h>
#include <benchmark/benchmark.h>

namespace {

void BM_Init(benchmark::State& state) {
  const int A = static_cast<int>(state.range(0));
  const int Z = static_cast<int>(state.range(1));
  CLHEP::MTwistEngine engine(4357);
  const HxScopedEngine installed(engine);
  HxSampledNucleus nucleus;
  nucleus.Init(A, Z); // tables built here, outside the timing
  for (auto _ : state) {
    nucleus.Init(A, Z);
    benchmark::DoNotOptimize(nucleus.GetNucleons().data());
  }
  state.counters["ns/nucleon"] =
      benchmark::Counter(static_cast<double>(A) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Init)->Args({12, 6})->Args({63, 29})->Args({208, 82})->ArgNames({"A", "Z"});

void BM_DensityTables(benchmark::State& state) {
  const int A = static_cast<int>(state.range(0));
  const int Z = static_cast<int>(state.range(1));
  for (auto _ : state) {
    HxNuclearDensity d = HxNuclearDensity::ForNucleus(A, Z);
    benchmark::DoNotOptimize(d.GetOuterRadius());
  }
}
BENCHMARK(BM_DensityTables)->Args({12, 6})->Args({208, 82})->ArgNames({"A", "Z"});

} // namespace

BENCHMARK_MAIN();
