// Cost of one p+Pb collision at 100 GeV/c: the nucleus configuration, the selection of the
// participants alone, and the whole interaction building with every pair taken and freed.
#include "HxQGSParticipants.hh"
#include "HxHadronicException.hh"
#include "HxParton.hh"
#include "HxPartonPair.hh"
#include "HxProton.hh"
#include "HxReactionProduct.hh"
#include "HxScopedEngine.hh"
#include "HxVSplitableHadron.hh"
#include "Hxcout.hh"

#include <CLHEP/Random/MTwistEngine.h>
#include <CLHEP/Random/Random.h>
#include <CLHEP/Units/SystemOfUnits.h>
#include <CLHEP/Vector/LorentzVector.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <sstream>

namespace {

// The static engine and a silenced Hxcout for one benchmark run.
class Setting {
public:
  Setting() : engine(4711), installed(engine) { previousBuffer = Hxcout.rdbuf(sink.rdbuf()); }
  ~Setting() { Hxcout.rdbuf(previousBuffer); }
  Setting(const Setting&) = delete;
  Setting& operator=(const Setting&) = delete;

private:
  CLHEP::MTwistEngine engine;
  HxScopedEngine installed;
  std::ostringstream sink;
  std::streambuf* previousBuffer;
};

HxReactionProduct Proton100() {
  HxReactionProduct primary(HxProton::Proton());
  primary.SetMomentum(CLHEP::Hep3Vector(0., 0., 100. * CLHEP::GeV));
  return primary;
}

// Velocity that takes the laboratory to the nucleon-nucleon centre-of-mass frame.
CLHEP::Hep3Vector ToCentreOfMass(const HxReactionProduct& primary) {
  const CLHEP::HepLorentzVector p(primary.GetMomentum(), primary.GetTotalEnergy());
  return -(p + CLHEP::HepLorentzVector(0., 0., 0., HxProton::Proton()->GetPDGMass())).boostVector();
}

void TakeAllPairs(HxQGSParticipants& participants) {
  while (participants.TakeNextPartonPair()) {
    // each taken pair deletes itself and its partons
  }
}

void BM_NucleusInit(benchmark::State& state) {
  Setting setting;
  HxQGSParticipants participants;
  for (auto _ : state) {
    participants.Init(208, 82);
    benchmark::DoNotOptimize(participants.GetWoundedNucleus());
  }
}
BENCHMARK(BM_NucleusInit)->Unit(benchmark::kMicrosecond);

// Selection alone; arg: cut-pomeron limit.
void BM_Selection(benchmark::State& state) {
  Setting setting;
  const HxReactionProduct primary = Proton100();
  for (auto _ : state) {
    state.PauseTiming();
    auto participants = std::make_unique<HxQGSParticipants>(static_cast<int>(state.range(0)));
    participants->Init(208, 82);
    state.ResumeTiming();
    std::unique_ptr<HxVSplitableHadron> projectile(participants->SelectInteractions(primary));
    benchmark::DoNotOptimize(projectile.get());
    state.PauseTiming();
    projectile.reset();
    participants.reset(); // frees the target hadrons
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Selection)->Arg(1)->Arg(7)->Unit(benchmark::kMicrosecond);

// Participants that serve many selections without building them, as the driver's serve many
// collisions: the records and target hadrons of each are freed before the next.
class ReusedParticipants : public HxQGSParticipants {
public:
  ReusedParticipants() : HxQGSParticipants(NoCutPomeronLimit, ImpactParameterDisc::PomeronReach) {}
  void ClearSelection() {
    std::for_each(theInteractions.begin(), theInteractions.end(), DeleteInteractionContent());
    theInteractions.clear();
    std::for_each(theTargets.begin(), theTargets.end(), DeleteSplitableHadron());
    theTargets.clear();
  }
};

// Selection alone as the driver runs it: the nucleus boosted into the nucleon-nucleon frame,
// no cut-pomeron limit, the disc out to the pomeron reach, one participants object for every
// collision (it keeps its ceiling table and the disc's margin from one to the next); args:
// beam momentum in GeV/c, the nucleus's A and Z, and 1 for a fresh object per collision.
void BM_SelectionCentreOfMass(benchmark::State& state) {
  Setting setting;
  HxReactionProduct primary(HxProton::Proton());
  primary.SetMomentum(CLHEP::Hep3Vector(0., 0., static_cast<double>(state.range(0)) * CLHEP::GeV));
  const CLHEP::Hep3Vector beta = ToCentreOfMass(primary);
  CLHEP::HepLorentzVector p(primary.GetMomentum(), primary.GetTotalEnergy());
  p.boost(beta);
  primary.SetMomentum(p.vect());
  const bool fresh = state.range(3) != 0;
  auto make = [] { return std::make_unique<ReusedParticipants>(); };
  std::unique_ptr<ReusedParticipants> participants = make();
  for (auto _ : state) {
    if (fresh) {
      participants = make();
    }
    participants->Init(static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    participants->DoLorentzBoost(beta);
    // Timed by hand: pausing the timer costs about as much as a small selection.
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<HxVSplitableHadron> projectile(participants->SelectInteractions(primary));
    benchmark::DoNotOptimize(projectile.get());
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    projectile.reset();
    participants->ClearSelection();
  }
}
// p + Pb and p + C at 100 GeV/c and sqrt(s_NN) = 5.02 TeV; at 100 GeV/c also with a fresh
// object, which builds its ceiling table first.
BENCHMARK(BM_SelectionCentreOfMass)
    ->Args({100, 208, 82, 0})
    ->Args({13432000, 208, 82, 0})
    ->Args({100, 12, 6, 0})
    ->Args({13432000, 12, 6, 0})
    ->Args({100, 208, 82, 1})
    ->Args({100, 12, 6, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// BuildInteractions in the nucleon-nucleon centre-of-mass frame, pairs taken and freed;
// arg: cut-pomeron limit. The nucleus is made and boosted outside the timing.
void BM_BuildInteractions(benchmark::State& state) {
  Setting setting;
  HxReactionProduct primary = Proton100();
  const CLHEP::Hep3Vector beta = ToCentreOfMass(primary);
  CLHEP::HepLorentzVector p(primary.GetMomentum(), primary.GetTotalEnergy());
  p.boost(beta);
  primary.SetMomentum(p.vect());
  HxQGSParticipants participants(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    participants.Init(208, 82);
    participants.DoLorentzBoost(beta);
    state.ResumeTiming();
    participants.BuildInteractions(primary);
    TakeAllPairs(participants);
  }
}
BENCHMARK(BM_BuildInteractions)->Arg(1)->Arg(7)->Unit(benchmark::kMicrosecond);

// The same in the laboratory frame, where a soft split-up of a nucleon whose binding energy
// exceeds its kinetic energy raises; the exceptions are part of the cost.
void BM_BuildInteractionsLaboratory(benchmark::State& state) {
  Setting setting;
  const HxReactionProduct primary = Proton100();
  HxQGSParticipants participants;
  std::int64_t raised = 0;
  for (auto _ : state) {
    state.PauseTiming();
    participants.Init(208, 82);
    state.ResumeTiming();
    try {
      participants.BuildInteractions(primary);
    } catch (const HxHadronicException&) {
      ++raised;
    }
    TakeAllPairs(participants);
  }
  state.counters["raised"] =
      benchmark::Counter(static_cast<double>(raised), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BuildInteractionsLaboratory)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
