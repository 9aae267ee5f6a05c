// Cost of a splitable hadron per participant: construction (the baryon tables are shared), soft
// split-ups into 2n partons (in the lab and in the nucleon-nucleon centre-of-mass frame, at
// 100 GeV/c and 5.02 TeV), the fraction passes alone, a sampler's preparation, one fraction,
// and a diffractive split-up.
#include "HxQGSMSplitableHadron.hh"
#include "HxBaryonSplitter.hh"
#include "HxParton.hh"
#include "HxPionMinus.hh"
#include "HxProton.hh"
#include "HxReactionProduct.hh"
#include "HxScopedEngine.hh"
#include "detail/HxSoftFractionSampler.hh"

#include <cmath>
#include <vector>

#include <CLHEP/Random/MTwistEngine.h>
#include <CLHEP/Units/SystemOfUnits.h>
#include <benchmark/benchmark.h>

namespace {

HxReactionProduct Proton100GeV() {
  HxReactionProduct primary(HxProton::Proton());
  primary.SetMomentum(CLHEP::Hep3Vector(0., 0., 100. * CLHEP::GeV));
  return primary;
}

// One engine for every run, so that a run goes on with the sequence of the one before.
CLHEP::MTwistEngine& SeededEngine() {
  static CLHEP::MTwistEngine engine(4711);
  return engine;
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

// A proton of lab momentum 100 GeV/c on a nucleon at rest, seen in their centre-of-mass frame
// (as the driver splits it): E = sqrt(s) / 2.
double CentreOfMassEnergy100GeV() {
  const double m = HxProton::Proton()->GetPDGMass();
  const double p = 100. * CLHEP::GeV;
  return 0.5 * std::sqrt(2. * m * m + 2. * m * std::sqrt(p * p + m * m));
}

// A proton of sqrt(s_NN) = 5.02 TeV in the centre-of-mass frame.
double CentreOfMassEnergy5TeV() {
  return 0.5 * 5020. * CLHEP::GeV;
}

// Soft split-ups of the primary into 2n partons, n the benchmark's argument.
void SoftSplitUps(benchmark::State& state, const HxReactionProduct& primary) {
  const HxScopedEngine installed(SeededEngine());
  const int collisions = static_cast<int>(state.range(0));
  for (auto _ : state) {
    HxQGSMSplitableHadron hadron(primary, true);
    hadron.SetCollisionCount(collisions);
    hadron.SplitUp();
    Drain(hadron);
  }
}

// A proton at rest with the given total energy.
HxReactionProduct ProtonOfEnergy(double energy) {
  HxReactionProduct primary(HxProton::Proton());
  primary.SetTotalEnergy(energy);
  return primary;
}

void BM_SoftSplitUp(benchmark::State& state) {
  SoftSplitUps(state, Proton100GeV());
}
BENCHMARK(BM_SoftSplitUp)->Arg(1)->Arg(3)->Arg(6);

// Collision counts of the centre-of-mass split-ups: the written passes up to 6, the tilted ones
// above, out to what a lead nucleus at 5.02 TeV gives the projectile.
void CollisionCounts(benchmark::internal::Benchmark* b) {
  for (const int n : {1, 3, 6, 12, 20, 31, 50, 100}) {
    b->Arg(n);
  }
}

void BM_SoftSplitUpCms100GeV(benchmark::State& state) {
  SoftSplitUps(state, ProtonOfEnergy(CentreOfMassEnergy100GeV()));
}
BENCHMARK(BM_SoftSplitUpCms100GeV)->Apply(CollisionCounts);

void BM_SoftSplitUpCms5TeV(benchmark::State& state) {
  SoftSplitUps(state, ProtonOfEnergy(CentreOfMassEnergy5TeV()));
}
BENCHMARK(BM_SoftSplitUpCms5TeV)->Apply(CollisionCounts);

// The fractions alone, written passes against tilted ones (tilt chosen per split-up, as the
// split-up does), around the collision count where the split-up switches from one to the
// other. Second argument: energy in GeV of the proton; third: 1 for tilted passes.
void BM_FractionPasses(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const double energy = static_cast<double>(state.range(1)) * CLHEP::GeV;
  const bool tilted = state.range(2) != 0;
  double anXmin =
      0.5 * HxPionMinus::PionMinus()->GetPDGMass() / (energy - HxProton::Proton()->GetPDGMass());
  while (anXmin >= 1. - (2 * n - 1) * anXmin) {
    anXmin *= 0.95;
  }
  CLHEP::MTwistEngine engine(4711);
  std::vector<double> x;
  for (auto _ : state) {
    const HxSoftFractionSampler sampler =
        tilted ? HxSoftFractionSampler::Tilted(n, anXmin, 2.5,
                                               HxSoftFractionSampler::ChooseTilt(n, anXmin, 2.5))
               : HxSoftFractionSampler::Written(n, anXmin, 2.5);
    while (!sampler.TrySampleFractions(engine, x)) {
    }
    benchmark::DoNotOptimize(x.data());
  }
}
BENCHMARK(BM_FractionPasses)
    ->ArgsProduct({{4, 5, 6, 7, 8, 10}, {3, 7, 2510}, {0, 1}})
    ->ArgNames({"n", "E/GeV", "tilted"});

// The two parts of the tilted passes' cost apart, for the projectile of a p + Pb event at
// 5.02 TeV (E = 2.51 TeV in the centre-of-mass frame): the tilt choice, and the passes with a
// chosen tilt until one is kept. Argument: n.
double MinimumFraction5TeV(int n) {
  double anXmin = 0.5 * HxPionMinus::PionMinus()->GetPDGMass() /
                  (CentreOfMassEnergy5TeV() - HxProton::Proton()->GetPDGMass());
  while (anXmin >= 1. - (2 * n - 1) * anXmin) {
    anXmin *= 0.95;
  }
  return anXmin;
}

void BM_ChooseTilt5TeV(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const double anXmin = MinimumFraction5TeV(n);
  for (auto _ : state) {
    benchmark::DoNotOptimize(HxSoftFractionSampler::ChooseTilt(n, anXmin, 2.5));
  }
}
BENCHMARK(BM_ChooseTilt5TeV)->Arg(7)->Arg(31)->Arg(100);

void BM_TiltedPasses5TeV(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const double anXmin = MinimumFraction5TeV(n);
  const HxSoftFractionSampler sampler = HxSoftFractionSampler::Tilted(
      n, anXmin, 2.5, HxSoftFractionSampler::ChooseTilt(n, anXmin, 2.5));
  CLHEP::MTwistEngine engine(4711);
  std::vector<double> x;
  for (auto _ : state) {
    while (!sampler.TrySampleFractions(engine, x)) {
    }
    benchmark::DoNotOptimize(x.data());
  }
}
BENCHMARK(BM_TiltedPasses5TeV)->Arg(7)->Arg(31)->Arg(100);

// A split-up's sampler (written up to n = 6, tilted above), made anew or found in the cache a
// beam projectile's split-ups share, for a 100 GeV/c proton in the centre-of-mass frame
// (E = 6.9 GeV). Arguments: n, and 1 for the cache.
void BM_SamplerPreparation(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool cached = state.range(1) != 0;
  double anXmin = 0.5 * HxPionMinus::PionMinus()->GetPDGMass() /
                  (6.9 * CLHEP::GeV - HxProton::Proton()->GetPDGMass());
  while (anXmin >= 1. - (2 * n - 1) * anXmin) {
    anXmin *= 0.95;
  }
  HxSoftFractionSamplerCache cache;
  for (auto _ : state) {
    if (cached) {
      benchmark::DoNotOptimize(&cache.ForCollisions(n, anXmin, 2.5));
    } else {
      const HxSoftFractionSampler sampler = HxSoftFractionSampler::ForCollisions(n, anXmin, 2.5);
      benchmark::DoNotOptimize(&sampler);
    }
  }
}
BENCHMARK(BM_SamplerPreparation)
    ->ArgsProduct({{3, 6, 7, 12, 31}, {0, 1}})
    ->ArgNames({"n", "cached"});

// One fraction of a split-up with n = 6 at 100 GeV/c (centre-of-mass frame), for each nSea.
void BM_SampleX(benchmark::State& state) {
  const HxScopedEngine installed(SeededEngine());
  const HxQGSMSplitableHadron hadron;
  const int nSea = static_cast<int>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(hadron.SampleX(0.0117, nSea, 10, 2.5));
  }
}
BENCHMARK(BM_SampleX)->Arg(0)->Arg(5)->Arg(10);

void BM_DiffractiveSplitUp(benchmark::State& state) {
  const HxScopedEngine installed(SeededEngine());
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
