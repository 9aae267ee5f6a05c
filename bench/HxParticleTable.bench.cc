// Cost of the catalogue lookups that the model makes on its hot paths.
#include "HxParticleTable.hh"
#include "HxPionMinus.hh"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_FindParticleByCode(benchmark::State& state) {
  // Fetched once outside the timed loop, so that only the lookups are measured.
  const HxParticleTable* table = HxParticleTable::GetParticleTable();
  const int codes[] = {2212, -2212, 3334, 2101, -3303, 211, 22, 1, -3};
  for (auto _ : state) {
    for (int code : codes) {
      benchmark::DoNotOptimize(table->FindParticle(code));
    }
  }
  // The 9 is the length of codes and must change with it, or the rate per lookup comes out wrong.
  state.SetItemsProcessed(state.iterations() * 9);
}
BENCHMARK(BM_FindParticleByCode);

void BM_FindParticleByName(benchmark::State& state) {
  const HxParticleTable* table = HxParticleTable::GetParticleTable();
  // Built before the loop to keep the string's construction out of the timing.
  const std::string name = "anti_proton";
  for (auto _ : state) {
    benchmark::DoNotOptimize(table->FindParticle(name));
  }
}
BENCHMARK(BM_FindParticleByName);

void BM_NamedAccessor(benchmark::State& state) {
  for (auto _ : state) {
    // DoNotOptimize keeps the otherwise unused result alive, so the compiler cannot drop the call
    // being timed.
    benchmark::DoNotOptimize(HxPionMinus::PionMinusDefinition());
  }
}
BENCHMARK(BM_NamedAccessor);

} // namespace

BENCHMARK_MAIN();
