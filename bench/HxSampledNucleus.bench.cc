// Cost of building one nucleus configuration (done once per collision) for light, medium and
// heavy targets, and of building the per-nucleus tables the first time.
#include "HxSampledNucleus.hh"
#include "HxNuclearDensity.hh"
#include "HxScopedEngine.hh"

#include <CLHEP/Random/MTwistEngine.h>
#include <CLHEP/Random/Random.h>
#include <benchmark/benchmark.h>

namespace {

// The engine of the timing, counting its numbers (outside the timing: the count needs a
// virtual call of its own for each).
class CountingEngine : public CLHEP::MTwistEngine {
public:
  using CLHEP::MTwistEngine::MTwistEngine;
  double flat() override {
    ++draws;
    return CLHEP::MTwistEngine::flat();
  }
  void flatArray(const int size, double* vect) override {
    for (int i = 0; i < size; ++i) {
      vect[i] = flat();
    }
  }
  long draws = 0;
};

void BM_Init(benchmark::State& state) {
  const int A = static_cast<int>(state.range(0));
  const int Z = static_cast<int>(state.range(1));
  HxSampledNucleus nucleus;
  double drawsPerNucleon = 0.0;
  {
    CountingEngine counting(4357);
    const HxScopedEngine installed(counting);
    const int configurations = 200;
    for (int i = 0; i < configurations; ++i) {
      nucleus.Init(A, Z); // the first builds the tables
    }
    drawsPerNucleon = static_cast<double>(counting.draws) / (configurations * A);
  }
  CLHEP::MTwistEngine engine(4357);
  const HxScopedEngine installed(engine);
  for (auto _ : state) {
    nucleus.Init(A, Z);
    benchmark::DoNotOptimize(nucleus.GetNucleons().data());
  }
  state.counters["draws/nucleon"] = drawsPerNucleon;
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
