// How many impact parameters one nuclear configuration of the production cross-section sample
// should get: the time of a sample at m of them, and the variances that m trades (between
// configurations, between impact parameters of one configuration, of the ring-stratified
// sample). tools/production_sampling.py turns both into docs/production-sampling.md.
//
// The collisions are set up as the driver's: the nucleus boosted into the nucleon-nucleon
// centre-of-mass frame, the disc the selection's (outer radius plus its pomeron-reach margin).
#include "HxProductionCrossSection.hh"
#include "HxNeutron.hh"
#include "HxProton.hh"
#include "HxQGSParticipants.hh"
#include "HxReactionProduct.hh"
#include "HxSampledNucleus.hh"
#include "HxScopedEngine.hh"

#include <CLHEP/Random/MTwistEngine.h>
#include <CLHEP/Units/PhysicalConstants.h>
#include <CLHEP/Units/SystemOfUnits.h>
#include <CLHEP/Vector/LorentzVector.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using CLHEP::GeV;

struct Collision {
  int A = 0, Z = 0;
  double plab = 0.0;  // GeV/c, or 0 for sqrtSNN
  double sqrtS = 0.0; // GeV per nucleon pair
};

// The driver's frame: the projectile and a nucleon of the target's mean mass at rest, boosted
// into their centre of mass.
struct Frame {
  HxReactionProduct primary{HxProton::Proton()};
  CLHEP::HepLorentzVector p;
  double beta = 0.0;

  explicit Frame(const Collision& c) {
    const double mp = HxProton::Proton()->GetPDGMass();
    const double mn = HxNeutron::Neutron()->GetPDGMass();
    const double mN = (c.Z * mp + (c.A - c.Z) * mn) / c.A;
    double elab = 0.0;
    if (c.plab > 0.0) {
      elab = std::hypot(c.plab * GeV, mp);
    } else {
      const double s = c.sqrtS * c.sqrtS * GeV * GeV;
      elab = (s - mp * mp - mN * mN) / (2.0 * mN);
    }
    const double plab = std::sqrt(elab * elab - mp * mp);
    beta = plab / (elab + mN);
    CLHEP::HepLorentzVector beam(0.0, 0.0, plab, elab);
    beam.boostZ(-beta);
    primary.SetMomentum(beam.vect());
    p = CLHEP::HepLorentzVector(primary.GetMomentum(), primary.GetTotalEnergy());
  }
};

// A configuration as the driver has it when it samples: Init and the boost.
double Prepare(HxSampledNucleus& nucleus, const Collision& c, const Frame& f,
               HxQGSParticipants& participants) {
  nucleus.Init(c.A, c.Z);
  nucleus.DoLorentzBoost(CLHEP::Hep3Vector(0.0, 0.0, -f.beta));
  participants.SetNucleus(&nucleus);
  return nucleus.GetOuterRadius() + participants.GetImpactParameterMargin(f.primary);
}

// The driver's selection, whose margin the disc takes.
constexpr auto reach = HxQGSParticipants::ImpactParameterDisc::PomeronReach;

// Time of one configuration's sample at m ring-stratified impact parameters (m = state.range),
// with the roulette as the driver has it, over a pool of configurations prepared beforehand.
void Sample(benchmark::State& state, Collision c) {
  const int m = static_cast<int>(state.range(0));
  const Frame f(c);
  CLHEP::MTwistEngine engine(1234);
  const HxScopedEngine installed(engine);
  HxQGSParticipants participants(HxQGSParticipants::NoCutPomeronLimit, reach);
  constexpr std::size_t pool = 32;
  std::vector<HxSampledNucleus> nuclei(pool);
  std::vector<double> radius(pool);
  for (std::size_t i = 0; i < pool; ++i) {
    radius[i] = Prepare(nuclei[i], c, f, participants);
  }
  HxProductionCrossSection xs(HxProton::Proton());
  std::vector<HxProductionCrossSection::ImpactParameter> b;
  std::size_t i = 0;
  for (auto _ : state) {
    HxProductionCrossSection::StratifiedImpactParameters(m, radius[i % pool], engine.flat(),
                                                         engine.flat(), b);
    benchmark::DoNotOptimize(xs.MeanProbability(nuclei[i % pool], f.p, b, engine.flat() * 0x1p53));
    ++i;
  }
}

// The ring numbers whose variance is measured.
const std::vector<int> ringCounts = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64};

// Variances (mb^2) of pi R^2 P from a seeded run of many configurations (run once, counters
// only). Plain sampling: 64 independent uniform impact parameters per configuration give the
// mean within-configuration variance V_b, so that m of them have the variance V_conf + V_b / m.
// V_conf, the variance of the configurations' own disc averages, is the covariance of two
// independent 64-ring samples of each configuration. Stratified: the spread over configurations
// of the sample at m rings with the roulette, each configuration with fresh rings.
void Variance(benchmark::State& state, Collision c) {
  const Frame f(c);
  CLHEP::MTwistEngine engine(4321);
  const HxScopedEngine installed(engine);
  HxQGSParticipants participants(HxQGSParticipants::NoCutPomeronLimit, reach);
  HxSampledNucleus nucleus;
  HxProductionCrossSection xs(HxProton::Proton());
  const int configurations = static_cast<int>(state.range(0));
  constexpr int plain = 64;
  std::vector<HxProductionCrossSection::ImpactParameter> one(1), b;
  std::vector<double> sum(ringCounts.size()), sum2(ringCounts.size());
  double within = 0.0, sum1 = 0.0, sum2nd = 0.0, product = 0.0;
  for (auto _ : state) {
    for (int n = 0; n < configurations; ++n) {
      const double radius = Prepare(nucleus, c, f, participants);
      const double area = CLHEP::pi * radius * radius / CLHEP::millibarn;
      auto stratified = [&](int m) {
        HxProductionCrossSection::StratifiedImpactParameters(m, radius, engine.flat(),
                                                             engine.flat(), b);
        return area * xs.MeanProbability(nucleus, f.p, b, engine.flat() * 0x1p53);
      };
      double s1 = 0.0, s2 = 0.0;
      for (int k = 0; k < plain; ++k) {
        const double r = radius * std::sqrt(engine.flat());
        const double phi = CLHEP::twopi * engine.flat();
        one[0] = {r * std::cos(phi), r * std::sin(phi)};
        const double x = area * xs.MeanProbability(nucleus, f.p, one);
        s1 += x;
        s2 += x * x;
      }
      within += (s2 - s1 * s1 / plain) / (plain - 1);
      const double first = stratified(64);
      const double second = stratified(64);
      sum1 += first;
      sum2nd += second;
      product += first * second;
      for (std::size_t j = 0; j < ringCounts.size(); ++j) {
        const double x = stratified(ringCounts[j]);
        sum[j] += x;
        sum2[j] += x * x;
      }
    }
  }
  const double n = configurations;
  state.counters["sigma_mb"] = sum1 / n;
  state.counters["V_b"] = within / n;
  state.counters["V_conf"] = (product - sum1 * sum2nd / n) / (n - 1);
  for (std::size_t j = 0; j < ringCounts.size(); ++j) {
    state.counters["V_rings_" + std::to_string(ringCounts[j])] =
        (sum2[j] - sum[j] * sum[j] / n) / (n - 1);
  }
}

const std::map<std::string, Collision> collisions = {
    {"p_C_31GeV", {12, 6, 31.0, 0.0}},        {"p_C_100GeV", {12, 6, 100.0, 0.0}},
    {"p_C_5020GeV", {12, 6, 0.0, 5020.0}},    {"p_Cu_31GeV", {63, 29, 31.0, 0.0}},
    {"p_Cu_100GeV", {63, 29, 100.0, 0.0}},    {"p_Cu_5020GeV", {63, 29, 0.0, 5020.0}},
    {"p_Ag_31GeV", {107, 47, 31.0, 0.0}},     {"p_Ag_100GeV", {107, 47, 100.0, 0.0}},
    {"p_Ag_5020GeV", {107, 47, 0.0, 5020.0}}, {"p_Pb_31GeV", {208, 82, 31.0, 0.0}},
    {"p_Pb_100GeV", {208, 82, 100.0, 0.0}},   {"p_Pb_5020GeV", {208, 82, 0.0, 5020.0}},
};

bool Register() {
  for (const auto& [name, c] : collisions) {
    benchmark::RegisterBenchmark(("Sample/" + name).c_str(), Sample, c)
        ->ArgName("m")
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(3) // the fastest of three: other work on the machine only slows
        ->Apply([](benchmark::internal::Benchmark* b) {
          for (const int m : ringCounts) {
            b->Arg(m);
          }
        });
    benchmark::RegisterBenchmark(("Variance/" + name).c_str(), Variance, c)
        ->ArgName("configurations")
        ->Arg(4000)
        ->Iterations(1)
        ->Repetitions(1)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}
const bool registered = Register();

} // namespace

BENCHMARK_MAIN();
