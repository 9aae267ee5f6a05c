// Cost of a splitable hadron per participant: construction (the baryon tables are shared), soft
// split-ups of a 100 GeV proton into 2n partons, and a diffractive split-up.
#include "HxQGSMSplitableHadron.hh"
#include "HxBaryonSplitter.hh"
#include "HxParton.hh"
#include "HxProton.hh"
#include "HxReactionProduct.hh"

#include <CLHEP/Random/MTwistEngine.h>
#include <CLHEP/Random/Random.h>
#include <CLHEP/Units/SystemOfUnits.h>
#include <benchmark/benchmark.h>

namespace {

HxReactionProduct Proton100GeV() {
  HxReactionProduct primary(HxProton::Proton());
  primary.SetMomentum(CLHEP::Hep3Vector(0., 0., 100. * CLHEP::GeV));
  return primary;
}

void UseSeededEngine() {
  static CLHEP::MTwistEngine engine(4711);
  CLHEP::HepRandom::setTheEngine(&engine);
}

// Takes and deletes the partons, as the string builders downstream eventually do.
void Drain(HxQGSMSplitableHadron& hadron) {
  while (HxParton* parton = hadron.GetNextParton()) {
    benchmark::DoNotOptimize(parton->GetX());
    delete parton;
  }
  while (HxParton* parton = hadron.GetNextAntiParton()) {
    benchmark::DoNotOptimize(parton->GetX());
    delete parton;
  }
}

void BM_BaryonSplitter(benchmark::State& state) {
  for (auto _ : state) {
    HxBaryonSplitter splitter;
    benchmark::DoNotOptimize(&splitter);
  }
}
BENCHMARK(BM_BaryonSplitter);

void BM_Construction(benchmark::State& state) {
  const HxReactionProduct primary = Proton100GeV();
  for (auto _ : state) {
    HxQGSMSplitableHadron hadron(primary, true);
    benchmark::DoNotOptimize(&hadron);
  }
}
BENCHMARK(BM_Construction);

void BM_SoftSplitUp(benchmark::State& state) {
  UseSeededEngine();
  const HxReactionProduct primary = Proton100GeV();
  const int collisions = static_cast<int>(state.range(0));
  for (auto _ : state) {
    HxQGSMSplitableHadron hadron(primary, true);
    hadron.SetCollisionCount(collisions);
    hadron.SplitUp();
    Drain(hadron);
  }
}
BENCHMARK(BM_SoftSplitUp)->Arg(1)->Arg(3)->Arg(6);

void BM_DiffractiveSplitUp(benchmark::State& state) {
  UseSeededEngine();
  const HxReactionProduct primary = Proton100GeV();
  for (auto _ : state) {
    HxQGSMSplitableHadron hadron(primary, true);
    hadron.SplitUp();
    Drain(hadron);
  }
}
BENCHMARK(BM_DiffractiveSplitUp);

} // namespace

BENCHMARK_MAIN();
