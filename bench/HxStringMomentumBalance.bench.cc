// Cost of balancing the strings of one collision, on strings of real p+Pb collisions at
// 100 GeV/c and sqrt(s_NN) = 5.02 TeV in the nucleon-nucleon centre-of-mass frame. Every
// iteration first puts the model's parton momenta back ("restore"), whose cost alone is
// measured too.
#include "HxStringMomentumBalance.hh"

#include "HxDiffractiveStringBuilder.hh"
#include "HxExcitedString.hh"
#include "HxNucleon.hh"
#include "HxParton.hh"
#include "HxPartonPair.hh"
#include "HxProton.hh"
#include "HxQGSParticipants.hh"
#include "HxReactionProduct.hh"
#include "HxScopedEngine.hh"
#include "HxSoftStringBuilder.hh"
#include "HxV3DNucleus.hh"
#include "Hxcout.hh"

#include <CLHEP/Random/MTwistEngine.h>
#include <CLHEP/Random/Random.h>
#include <CLHEP/Units/SystemOfUnits.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

namespace {

using CLHEP::HepLorentzVector;

// The raw string pointer goes into MakeEntry, so the strings sit behind unique_ptr: their
// addresses stay put when the vector grows or the Collision moves. The vectors run in step: string
// k goes with entry k and with partons 2k (first) and 2k + 1 (second).
struct Collision {
  std::vector<std::unique_ptr<HxExcitedString>> strings;
  std::vector<HxStringMomentumBalance::Entry> entries;
  std::vector<HepLorentzVector> partons; // as the model built them
  HepLorentzVector total;                // projectile + wounded nucleons

  // Const although it rewrites the partons: constness of the vector doesn't reach through the
  // unique_ptr, so the benchmarks can hold their collisions const.
  void Restore() const {
    for (std::size_t k = 0; k < strings.size(); ++k) {
      strings[k]->GetFirstParton()->Set4Momentum(partons[2 * k]);
      strings[k]->GetSecondParton()->Set4Momentum(partons[2 * k + 1]);
    }
  }
};

// Collisions of a proton of that laboratory momentum on lead, made once per benchmark.
std::vector<Collision> MakeCollisions(double plab, int n) {
  // A fresh engine with a fixed seed gives each call with the same arguments the same collisions,
  // so the benchmarks below can be compared with each other.
  CLHEP::MTwistEngine engine(4711);
  const HxScopedEngine installed(engine);
  std::ostringstream sink;
  std::streambuf* previousBuffer = Hxcout.rdbuf(sink.rdbuf());

  HxReactionProduct primary(HxProton::Proton());
  primary.SetMomentum(CLHEP::Hep3Vector(0., 0., plab));
  HepLorentzVector projectile(primary.GetMomentum(), primary.GetTotalEnergy());
  const CLHEP::Hep3Vector toCentreOfMass =
      -(projectile + HepLorentzVector(0., 0., 0., HxProton::Proton()->GetPDGMass())).boostVector();
  projectile.boost(toCentreOfMass);
  primary.SetMomentum(projectile.vect());
  HxQGSParticipants participants;
  HxSoftStringBuilder soft;
  HxDiffractiveStringBuilder diffractive;
  std::vector<Collision> collisions(static_cast<std::size_t>(n));
  for (Collision& c : collisions) {
    // Init must come before the boost in each round, since the boost acts on the nucleus just
    // made. It is the projectile's own boost, so both are in one frame when the interactions are
    // built.
    participants.Init(208, 82);
    participants.DoLorentzBoost(toCentreOfMass);
    participants.BuildInteractions(primary);
    c.total = projectile;
    for (const HxNucleon& nucleon : participants.GetWoundedNucleus()->GetNucleons()) {
      if (nucleon.AreYouHit()) {
        c.total += nucleon.Get4Momentum();
      }
    }
    // Ends on a null pair, which leaves the participants drained for the next collision. The entry
    // needs both the finished string and its pair, so it is made here, while the pair is in scope.
    while (HxOwnedPartonPair pair = participants.TakeNextPartonPair()) {
      c.strings.push_back(pair->GetCollisionType() == HxPartonPair::SOFT
                              ? soft.BuildString(pair)
                              : diffractive.BuildString(pair));
      c.entries.push_back(HxStringMomentumBalance::MakeEntry(c.strings.back().get(), *pair));
      c.partons.push_back(c.strings.back()->GetFirstParton()->Get4Momentum());
      c.partons.push_back(c.strings.back()->GetSecondParton()->Get4Momentum());
    }
  }
  // Has to happen before sink is destroyed, or Hxcout would go on writing to a dead buffer.
  Hxcout.rdbuf(previousBuffer);
  return collisions;
}

double Plab(int which) {
  if (which == 0) {
    return 100.0 * CLHEP::GeV;
  }
  // sqrt(s) = 5.02 TeV on a nucleon at rest.
  const double m = HxProton::Proton()->GetPDGMass();
  const double sqrtS = 5020.0 * CLHEP::GeV;
  // From s = 2m² + 2me for a target at rest; with m = 0.938 GeV, e is about 1.34e7 GeV.
  const double e = (sqrtS * sqrtS - 2.0 * m * m) / (2.0 * m);
  return std::sqrt(e * e - m * m);
}

// With a workspace of its own per call, and with one kept across the collisions as the driver
// keeps it.
template <bool kept> void Balance(benchmark::State& state) {
  const std::vector<Collision> collisions = MakeCollisions(Plab(state.range(0)), 200);
  const HxStringMomentumBalance balance{};
  // Lives outside the loop, so what one call leaves in it is there for the next; used only when
  // kept is true.
  HxStringMomentumBalance::Workspace workspace;
  std::size_t i = 0;
  double strings = 0.0;
  for (auto _ : state) {
    const Collision& c = collisions[i];
    c.Restore();
    if (kept) {
      benchmark::DoNotOptimize(balance.Balance(c.entries, c.total, workspace));
    } else {
      benchmark::DoNotOptimize(balance.Balance(c.entries, c.total));
    }
    strings += static_cast<double>(c.strings.size());
    // Walks round the 200 collisions, so the time averages over small and large ones; after index
    // 199 comes 0 again.
    i = (i + 1) % collisions.size();
  }
  // kAvgIterations divides the sum by the iterations: the mean number of strings per balanced
  // collision.
  state.counters["strings"] = benchmark::Counter(strings, benchmark::Counter::kAvgIterations);
}
void BM_Balance(benchmark::State& state) {
  Balance<false>(state);
}
void BM_BalanceKeptWorkspace(benchmark::State& state) {
  Balance<true>(state);
}
BENCHMARK(BM_Balance)->Arg(0)->Arg(1)->ArgName("pPb_100GeV_or_5TeV");
BENCHMARK(BM_BalanceKeptWorkspace)->Arg(0)->Arg(1)->ArgName("pPb_100GeV_or_5TeV");

// Same seed, momentum and count as in Balance, so this time can be subtracted from that one to
// leave the balancing itself.
void BM_RestoreOnly(benchmark::State& state) {
  const std::vector<Collision> collisions = MakeCollisions(Plab(state.range(0)), 200);
  std::size_t i = 0;
  for (auto _ : state) {
    collisions[i].Restore();
    // Makes the compiler treat the restored momenta as read, so that it can't drop the stores.
    benchmark::ClobberMemory();
    i = (i + 1) % collisions.size();
  }
}
BENCHMARK(BM_RestoreOnly)->Arg(0)->Arg(1)->ArgName("pPb_100GeV_or_5TeV");

} // namespace

BENCHMARK_MAIN();
