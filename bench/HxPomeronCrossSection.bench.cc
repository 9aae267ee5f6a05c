// Cost of the pomeron probabilities as the participant selection asks for them: one profile
// per projectile-nucleon pair at nearly the same s, the probabilities derived from it, the
// cut-pomeron distribution of a soft pair, and the inelastic reach once per collision.
#include "HxPomeronCrossSection.hh"
#include "HxProton.hh"

#include <CLHEP/Units/PhysicalConstants.h>
#include <CLHEP/Units/SystemOfUnits.h>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

const double GeV2 = CLHEP::GeV * CLHEP::GeV;
const double fm2 = CLHEP::fermi * CLHEP::fermi;

// Squared distances of a projectile to the nucleons of a medium nucleus, 0 to 40 fm^2.
std::vector<double> Distances() {
  std::vector<double> b2(64);
  for (std::size_t i = 0; i < b2.size(); ++i) {
    b2[i] = 40. * fm2 * static_cast<double>((i * 37) % b2.size()) / b2.size();
  }
  return b2;
}

void BM_Profile(benchmark::State& state) {
  const HxPomeronCrossSection xs(HxProton::Proton());
  const std::vector<double> b2 = Distances();
  const double s = 400. * GeV2;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(xs.GetProfile(s, b2[i++ % b2.size()]));
  }
}
BENCHMARK(BM_Profile);

// The walk over the nucleons: the inelastic probability of every pair (from the profile, or
// directly from (s, b^2)), and for one in four the diffractive one too.
void BM_InelasticWalk(benchmark::State& state) {
  const bool viaProfile = state.range(0) != 0;
  const HxPomeronCrossSection xs(HxProton::Proton());
  const std::vector<double> b2 = Distances();
  const double s = 400. * GeV2;
  std::size_t i = 0;
  for (auto _ : state) {
    const double d = b2[i % b2.size()];
    double p = 0.;
    if (viaProfile) {
      const HxPomeronCrossSection::Profile profile = xs.GetProfile(s, d);
      p = xs.GetInelasticProbability(profile);
      if (i % 4 == 0) {
        p += xs.GetDiffractiveProbability(profile);
      }
    } else {
      p = xs.GetInelasticProbability(s, d);
      if (i % 4 == 0) {
        p += xs.GetDiffractiveProbability(s, d);
      }
    }
    benchmark::DoNotOptimize(p);
    ++i;
  }
}
BENCHMARK(BM_InelasticWalk)->Arg(1)->Arg(0)->ArgName("viaProfile");

// Every nucleon has its own s from its Fermi motion. A visit of one nucleon in a later
// impact-parameter attempt: from its kept eikonal, or from its s (the one-entry cache misses).
// And the cost of keeping it: the eikonal and the bound of its reach, or the exact reach.
void BM_NucleonVisit(benchmark::State& state) {
  const bool kept = state.range(0) != 0;
  const HxPomeronCrossSection xs(HxProton::Proton());
  const std::vector<double> b2 = Distances();
  std::vector<double> s(b2.size());
  std::vector<HxPomeronCrossSection::Eikonal> eikonal(b2.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    s[i] = 400. * GeV2 * (1. + 0.2 * static_cast<double>((i * 13) % s.size()) / s.size());
    eikonal[i] = xs.GetEikonal(s[i]);
  }
  std::size_t i = 0;
  for (auto _ : state) {
    const std::size_t n = i++ % b2.size();
    const HxPomeronCrossSection::Profile profile =
        kept ? xs.GetProfile(eikonal[n], b2[n]) : xs.GetProfile(s[n], b2[n]);
    benchmark::DoNotOptimize(xs.GetInelasticAndDiffractive(profile));
  }
}
BENCHMARK(BM_NucleonVisit)->Arg(1)->Arg(0)->ArgName("keptEikonal");

void BM_NucleonReach(benchmark::State& state) {
  const bool bound = state.range(0) != 0;
  const HxPomeronCrossSection xs(HxProton::Proton());
  std::vector<double> s(64);
  for (std::size_t i = 0; i < s.size(); ++i) {
    s[i] = 400. * GeV2 * (1. + 0.2 * static_cast<double>((i * 13) % s.size()) / s.size());
  }
  std::size_t i = 0;
  for (auto _ : state) {
    const HxPomeronCrossSection::Eikonal eikonal = xs.GetEikonal(s[i++ % s.size()]);
    benchmark::DoNotOptimize(bound ? xs.GetInelasticBound2(eikonal, 0x1p-56)
                                   : xs.GetInelasticReach2(eikonal, 0x1p-56));
  }
}
BENCHMARK(BM_NucleonReach)->Arg(1)->Arg(0)->ArgName("bound");

// The selection's ceiling of the inelastic probability: building the table over the s of a
// 100 GeV/c proton's bound nucleons (once per run of one species and energy), and asking it
// at the b^2 of the walk against the envelope's ceiling, which needs no table.
void BM_CeilingTableBuild(benchmark::State& state) {
  const HxPomeronCrossSection xs(HxProton::Proton());
  for (auto _ : state) {
    const HxPomeronCrossSection::InelasticCeilingTable table(xs, 140. * GeV2, 260. * GeV2);
    benchmark::DoNotOptimize(table.At(1. * fm2));
  }
}
BENCHMARK(BM_CeilingTableBuild)->Unit(benchmark::kMicrosecond);

void BM_Ceiling(benchmark::State& state) {
  const bool table = state.range(0) != 0;
  const HxPomeronCrossSection xs(HxProton::Proton());
  const HxPomeronCrossSection::InelasticCeilingTable steps(xs, 140. * GeV2, 260. * GeV2);
  const HxPomeronCrossSection::EikonalEnvelope envelope =
      xs.GetEikonalEnvelope(140. * GeV2, 260. * GeV2);
  std::vector<double> b2(256);
  for (std::size_t i = 0; i < b2.size(); ++i) {
    b2[i] = 100. * fm2 * static_cast<double>((i * 97) % b2.size()) / b2.size();
  }
  std::size_t i = 0;
  for (auto _ : state) {
    const double d = b2[i++ % b2.size()];
    benchmark::DoNotOptimize(table ? steps.At(d)
                                   : HxPomeronCrossSection::GetInelasticCeiling(envelope, d));
  }
}
BENCHMARK(BM_Ceiling)->Arg(1)->Arg(0)->ArgName("table");

// P(k) for k = 1 to the selection's limit of 7 for one soft pair.
void BM_CutPomeronDistribution(benchmark::State& state) {
  const HxPomeronCrossSection xs(HxProton::Proton());
  const HxPomeronCrossSection::Profile profile = xs.GetProfile(400. * GeV2, 0.3 * fm2);
  for (auto _ : state) {
    double sum = 0.;
    for (int k = 1; k <= 7; ++k) {
      sum += xs.GetCutPomeronProbability(profile, k);
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_CutPomeronDistribution);

// Once per collision at a new s (so the per-s constants are recomputed as well).
void BM_InelasticReach(benchmark::State& state) {
  const HxPomeronCrossSection xs(HxProton::Proton());
  double s = 400. * GeV2;
  for (auto _ : state) {
    s *= 1.0000001;
    benchmark::DoNotOptimize(xs.GetInelasticReach2(s, 1e-3));
  }
}
BENCHMARK(BM_InelasticReach);

} // namespace

BENCHMARK_MAIN();
