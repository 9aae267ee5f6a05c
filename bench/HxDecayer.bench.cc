// Cost of decaying the primary hadrons of a string-fragmented collision: a fixed list that
// resembles those of a p + Pb event at 100 GeV/c (50 hadrons: pions, the light vector mesons,
// eta, eta', kaons, K*, nucleons and Deltas, in the proportions of light-quark string breaks)
// and at 5.02 TeV (300), through to the default stable set; their masses and channels from
// HxDecayTable::SampleMass, as fragmentation draws them, or (second argument 0) masses alone
// from the Breit-Wigner cut at the lightest threshold, for a caller without channels. Reports ns
// per decay, per daughter and per final hadron, allocations per list once warm (operator new of
// this program counted), the decays that found channels shut and, after the timed loop, the
// worst |dp|/E and mass-shell mismatch over all decays made. Also the cost of the bookkeeping
// check that follows every decay, and of drawing a mass.
#include "HxDecayer.hh"

#include "HeapCount.hh"
#include "HxBreitWigner.hh"
#include "HxDecayTable.hh"
#include "HxMTwistEngine.hh"
#include "HxParticleDefinition.hh"
#include "HxParticleTable.hh"
#include "HxScopedEngine.hh"
#include "detail/HxDecayCheck.hh"

#include <CLHEP/Units/PhysicalConstants.h>
#include <CLHEP/Units/SystemOfUnits.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using CLHEP::GeV;
using CLHEP::MeV;

// 50 primaries of light-quark string breaks: per flavour pair pseudoscalar and vector alike,
// s/u 0.2, a few baryons.
const int primaryCodes[] = {
    211, 211,  211, 211,  211, 211,  -211, -211, -211, -211, -211,  -211, 111,
    111, 111,  111, 111,  111, 213,  213,  213,  213,  -213, -213,  -213, -213,
    113, 113,  113, 113,  223, 223,  223,  223,  221,  221,  331,   321,  -321,
    311, -311, 323, -313, 333, 2212, 2112, 2214, 2114, 2224, -2212,
};

// A list of n primaries with pT from an exponential of mean 0.35 GeV, rapidities uniform in
// [-3, 3] and resonance masses up to 2 GeV, with their channels or without.
std::vector<HxHadron> Primaries(int n, bool withChannels) {
  HxMTwistEngine engine(20240601);
  const HxScopedEngine installed(engine);
  const HxParticleTable& catalogue = *HxParticleTable::GetParticleTable();
  const HxDecayTable& table = HxDecayTable::GetDecayTable();
  std::vector<HxHadron> list;
  for (int i = 0; i < n; ++i) {
    const int code = primaryCodes[i % (sizeof primaryCodes / sizeof primaryCodes[0])];
    HxHadron h;
    h.definition = catalogue.FindParticle(code);
    const double upper = std::max(2. * GeV, h.definition->GetPDGMass());
    if (withChannels) {
      const HxDecayTable::MassSample s = table.SampleMass(*h.definition, upper);
      h.mass = s.mass;
      h.decayChannel = s.channel;
    } else {
      h.mass = HxBreitWigner(*h.definition, table.GetMinimumMass(*h.definition), upper).Sample();
    }
    const double pt = -0.35 * GeV * std::log(engine.flat());
    const double phi = CLHEP::twopi * engine.flat();
    const double y = 6. * engine.flat() - 3.;
    const double mt = std::sqrt(pt * pt + h.mass * h.mass);
    const CLHEP::Hep3Vector p(pt * std::cos(phi), pt * std::sin(phi), mt * std::sinh(y));
    h.momentum = CLHEP::HepLorentzVector(p, std::sqrt(p.mag2() + h.mass * h.mass));
    list.push_back(h);
  }
  return list;
}

void BM_DecayPrimaries(benchmark::State& state) {
  const std::vector<HxHadron> primaries =
      Primaries(static_cast<int>(state.range(0)), state.range(1) != 0);
  HxMTwistEngine engine(17);
  const HxScopedEngine installed(engine);
  HxDecayer decayer;
  std::vector<HxHadron> list;
  list.reserve(8 * primaries.size());
  for (int warm = 0; warm < 100; ++warm) {
    list = primaries;
    decayer.Decay(list);
  }
  decayer.ResetCounts();
  const long long before = hxbench::Allocations();
  for (auto _ : state) {
    list = primaries;
    decayer.Decay(list);
    benchmark::DoNotOptimize(list.data());
  }
  const double allocationsPerList =
      double(hxbench::Allocations() - before) /
      double(std::max<benchmark::IterationCount>(1, state.iterations()));
  const HxDecayer::Counts counts = decayer.GetCounts();
  const double lists = double(state.iterations());
  state.counters["decays"] = double(counts.decays) / lists;
  state.counters["daughters"] = double(counts.daughters) / lists;
  // Every primary given is undecayed: the final hadrons are the primaries and daughters left.
  state.counters["final"] =
      (double(primaries.size()) * lists + double(counts.daughters) - double(counts.decays)) / lists;
  state.counters["ns_per_decay"] = benchmark::Counter(
      double(counts.decays), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["ns_per_daughter"] = benchmark::Counter(
      double(counts.daughters), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["ns_per_final"] = benchmark::Counter(
      state.counters["final"] * lists, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["closed_channels"] = double(counts.closedChannels) / lists;
  state.counters["closed_daughter_channels"] = double(counts.closedDaughterChannels) / lists;
  state.counters["allocs_per_list"] = allocationsPerList;
  // Bookkeeping over many lists, untimed.
  double worstMomentum = 0.;
  double worstShell = 0.;
  for (int k = 0; k < 2000; ++k) {
    list = primaries;
    decayer.Decay(list);
    for (std::size_t i = 0, next = primaries.size(); i < list.size(); ++i) {
      if (!list[i].decayed) {
        continue;
      }
      std::size_t n = 0;
      while (next + n < list.size() && list[next + n].parent == static_cast<int>(i)) {
        ++n;
      }
      worstMomentum = std::max(worstMomentum, HxDecayCheck::MomentumMismatch(list, i, next, n));
      worstShell = std::max(worstShell, HxDecayCheck::ShellMismatch(list, next, n));
      next += n;
    }
  }
  state.counters["worst_dp_over_E"] = worstMomentum;
  state.counters["worst_shell"] = worstShell;
}
BENCHMARK(BM_DecayPrimaries)
    ->Args({50, 1})
    ->Args({300, 1})
    ->Args({50, 0})
    ->Args({300, 0})
    ->Unit(benchmark::kMicrosecond);

// The bookkeeping check the decayer runs after each decay, alone, over the decays of a
// decayed list of 300 primaries: its share of a decay's cost beside ns_per_decay above.
void BM_DecayCheck(benchmark::State& state) {
  std::vector<HxHadron> list = Primaries(300, true);
  const std::size_t given = list.size();
  HxMTwistEngine engine(23);
  const HxScopedEngine installed(engine);
  HxDecayer().Decay(list);
  struct Decay {
    std::size_t parent, first, size;
  };
  std::vector<Decay> decays;
  for (std::size_t i = 0, next = given; i < list.size(); ++i) {
    if (list[i].decayed) {
      std::size_t n = 0;
      while (next + n < list.size() && list[next + n].parent == static_cast<int>(i)) {
        ++n;
      }
      decays.push_back({i, next, n});
      next += n;
    }
  }
  for (auto _ : state) {
    for (const Decay& d : decays) {
      HxDecayCheck::Check(list, d.parent, d.first, d.size);
    }
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_decay"] =
      benchmark::Counter(double(decays.size()) * double(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DecayCheck)->Unit(benchmark::kMicrosecond);

// One kind of hadron at rest, its whole chain: the cost per decay of each treatment.
void BM_DecayOne(benchmark::State& state) {
  const HxParticleDefinition* p =
      HxParticleTable::GetParticleTable()->FindParticle(static_cast<int>(state.range(0)));
  state.SetLabel(p->GetParticleName());
  HxMTwistEngine engine(5);
  const HxScopedEngine installed(engine);
  HxDecayer decayer;
  std::vector<HxHadron> list;
  list.reserve(64);
  const HxHadron hadron{p, p->GetPDGMass(), {0., 0., 0., p->GetPDGMass()}};
  for (auto _ : state) {
    list.assign(1, hadron);
    decayer.Decay(list);
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["ns_per_decay"] =
      benchmark::Counter(double(decayer.GetCounts().decays),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DecayOne)->Arg(113)->Arg(111)->Arg(221)->Arg(223)->Arg(331)->Arg(311);

void BM_BreitWignerSample(benchmark::State& state) {
  const HxParticleDefinition& rho = *HxParticleTable::GetParticleTable()->FindParticle(113);
  const HxBreitWigner shape(rho, 2. * 139.57 * MeV);
  HxMTwistEngine engine(9);
  const HxScopedEngine installed(engine);
  for (auto _ : state) {
    benchmark::DoNotOptimize(shape.Sample(1.5 * GeV));
  }
}
BENCHMARK(BM_BreitWignerSample);

// A mass with its channel, as a string's hadron takes it: a pion (narrow), a rho0 (one channel),
// an omega (five) and a Delta+ (three).
void BM_SampleMass(benchmark::State& state) {
  const HxParticleDefinition& p =
      *HxParticleTable::GetParticleTable()->FindParticle(static_cast<int>(state.range(0)));
  state.SetLabel(p.GetParticleName());
  const HxDecayTable& table = HxDecayTable::GetDecayTable();
  HxMTwistEngine engine(11);
  const HxScopedEngine installed(engine);
  for (auto _ : state) {
    benchmark::DoNotOptimize(table.SampleMass(p, 1.5 * GeV));
  }
}
BENCHMARK(BM_SampleMass)->Arg(211)->Arg(113)->Arg(223)->Arg(2214);

} // namespace

BENCHMARK_MAIN();
