// Cost of the single-diffractive excitation's momentum-fraction sampler: 1/x by rejection on
// [xMin, 1], whose acceptance xMin ln(1 / xMin) falls to 5e-4 at 5.02 TeV (xMin = 250 MeV /
// sqrt(s)), against its draws alone; and of whole excitations of a nucleon pair at 100 GeV/c
// and 5.02 TeV.
#include "HxSingleDiffractiveExcitation.hh"
#include "HxNeutron.hh"
#include "HxProton.hh"
#include "HxQGSMSplitableHadron.hh"
#include "HxReactionProduct.hh"
#include "HxScopedEngine.hh"

#include <cmath>

#include <CLHEP/Random/MTwistEngine.h>
#include <CLHEP/Units/SystemOfUnits.h>
#include <benchmark/benchmark.h>

namespace {

const HxSingleDiffractiveExcitation& Excitation() {
  static const HxSingleDiffractiveExcitation excitation(600. * CLHEP::MeV, 250. * CLHEP::MeV,
                                                        250. * CLHEP::MeV);
  return excitation;
}

// Argument: sqrt(s) in GeV; xMin = 250 MeV / sqrt(s), as in an excitation.
void BM_ChooseX(benchmark::State& state) {
  CLHEP::MTwistEngine engine(4711);
  const HxScopedEngine installed(engine);
  const double xMin = 250. * CLHEP::MeV / (static_cast<double>(state.range(0)) * CLHEP::GeV);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Excitation().ChooseX(xMin, 1.));
  }
}
BENCHMARK(BM_ChooseX)->Arg(14)->Arg(100)->Arg(5020)->ArgName("sqrt(s)/GeV");

// The draws alone of one ChooseX call: two per candidate, on average range / (xMin ln(1 /
// xMin)) candidates. ChooseX takes about as long as these: its draws fix its cost.
void BM_ChooseXDrawsOnly(benchmark::State& state) {
  CLHEP::MTwistEngine engine(4711);
  CLHEP::HepRandomEngine* const shared = &engine;
  const double xMin = 250. * CLHEP::MeV / (static_cast<double>(state.range(0)) * CLHEP::GeV);
  const int draws = static_cast<int>(std::lround(2. * (1. - xMin) / (xMin * std::log(1. / xMin))));
  for (auto _ : state) {
    for (int i = 0; i < draws; ++i) {
      benchmark::DoNotOptimize(shared->flat());
    }
  }
}
BENCHMARK(BM_ChooseXDrawsOnly)->Arg(14)->Arg(100)->Arg(5020)->ArgName("sqrt(s)/GeV");

// A proton on a neutron at rest, excited in their centre-of-mass frame. Argument: sqrt(s) in
// GeV.
void BM_ExciteParticipants(benchmark::State& state) {
  CLHEP::MTwistEngine engine(4711);
  const HxScopedEngine installed(engine);
  const double rootS = static_cast<double>(state.range(0)) * CLHEP::GeV;
  const double m = HxProton::Proton()->GetPDGMass();
  const double e = 0.5 * rootS;
  const double p = std::sqrt(e * e - m * m);
  for (auto _ : state) {
    HxReactionProduct projectileRecord(HxProton::Proton());
    projectileRecord.SetMomentum(CLHEP::Hep3Vector(0., 0., p));
    projectileRecord.SetTotalEnergy(e);
    HxReactionProduct targetRecord(HxNeutron::Neutron());
    targetRecord.SetMomentum(CLHEP::Hep3Vector(0., 0., -p));
    targetRecord.SetTotalEnergy(e);
    HxQGSMSplitableHadron projectile(projectileRecord, true);
    HxQGSMSplitableHadron target(targetRecord, false);
    benchmark::DoNotOptimize(Excitation().ExciteParticipants(&projectile, &target));
  }
}
BENCHMARK(BM_ExciteParticipants)->Arg(14)->Arg(5020)->ArgName("sqrt(s)/GeV");

} // namespace

BENCHMARK_MAIN();
