// Two-hadron systems (strings below their stopping threshold) drawn at once against what they
// stand for: the two-body finish drawn again until it fits, with resonance masses from their
// whole lines, written here from the flavour tables and the decay table alone. The states with
// their decay channels (chi-square), a resonance's mass and the pair's |k|^2 (Kolmogorov-Smirnov)
// agree.
#include "HxStringFragmentation.hh"

#include "HxDecayTable.hh"
#include "HxParticleDefinition.hh"
#include "ScriptedEngine.hh"
#include "StringFixtures.hh"
#include "TwoSampleTests.hh"
#include "detail/HxFlavourTables.hh"

#include <CLHEP/Random/Random.h>
#include <CLHEP/Units/SystemOfUnits.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

using CLHEP::GeV;

// A two-hadron outcome: the hadrons with their channels, a chosen hadron's mass, |k|^2.
struct Outcome {
  std::tuple<int, int, int, int> key; // code 1, channel 1, code 2, channel 2
  double resonanceMass = -1.;         // of hadron 1 when it is the resonance watched
  double k2 = 0.;
};

// The finish drawn again until it fits: the break at end 1, the hadron of its new end with end
// 2 by probability (kept with its weight, else all again), masses (a resonance's from
// SampleMass without a bound), |k|^2 from exp(-k^2 / sigma^2); it fits when mT1 + mT2 <= M.
Outcome Regenerate(const HxFlavourTables& tables, int end1, int end2, double mass, double sigma2,
                   int watched) {
  CLHEP::HepRandomEngine& engine = *CLHEP::HepRandom::getTheEngine();
  const HxDecayTable& decays = HxDecayTable::GetDecayTable();
  const auto draw = [&](const HxFlavourTables::Species& s) {
    return s.broad ? decays.SampleMass(*s.definition) : HxDecayTable::MassSample{s.mass, -1};
  };
  for (;;) {
    const HxFlavourTables::Break& b = tables.DrawBreak(end1, false, engine.flat());
    const std::vector<HxFlavourTables::Species>& join = tables.Join(b.newEnd, end2);
    if (join.empty()) {
      continue;
    }
    const double u = engine.flat();
    std::size_t i = 0;
    while (join[i].cumulative < u) {
      ++i;
    }
    if (join[i].weight < 1. && !(engine.flat() < join[i].weight)) {
      continue;
    }
    const HxDecayTable::MassSample m1 = draw(*b.hadron);
    const HxDecayTable::MassSample m2 = draw(join[i]);
    const double k2 = -sigma2 * std::log(1. - engine.flat());
    if (std::sqrt(m1.mass * m1.mass + k2) + std::sqrt(m2.mass * m2.mass + k2) <= mass) {
      const int code1 = b.hadron->definition->GetPDGEncoding();
      return {{code1, m1.channel, join[i].definition->GetPDGEncoding(), m2.channel},
              code1 == watched ? m1.mass : -1.,
              k2};
    }
  }
}

struct Case {
  const char* what;
  int code1, code2;
  double mass;
  int watched; // a resonance that hadron 1 may be
};

class TwoHadronSystems : public hxtest::SeededEngineTest {};

TEST_F(TwoHadronSystems, AreTheFinishDrawnAgainUntilItFits) {
  const std::vector<Case> cases = {
      {"u dbar at 1 GeV (rho+ at most 865 MeV beside a pi0)", 2, -1, 1. * GeV, 213},
      {"ud1 u at 1.5 GeV (Delta+ with its channels beside a pi0)", 2103, 2, 1.5 * GeV, 2214},
  };
  constexpr int n = 100000;
  const HxLundParameters parameters;
  const HxFlavourTables tables(parameters);
  const double sigma2 = parameters.sigmaPt * parameters.sigmaPt;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HxStringFragmentation fragmentation(parameters);
    const HxStringEnds string = hxtest::MakeString(c.code1, c.code2, c.mass, {0., 0., 1.});
    std::map<std::tuple<int, int, int, int>, double> madeStates, regeneratedStates;
    std::vector<double> madeMasses, regeneratedMasses, madeK2, regeneratedK2;
    std::vector<HxHadron> hadrons;
    for (int i = 0; i < n; ++i) {
      hadrons.clear();
      fragmentation.Fragment(string, hadrons);
      ASSERT_EQ(hadrons.size(), 2u);
      const HxHadron& h1 = hadrons[0];
      const HxHadron& h2 = hadrons[1];
      ++madeStates[{h1.GetPDGEncoding(), h1.decayChannel, h2.GetPDGEncoding(), h2.decayChannel}];
      if (h1.GetPDGEncoding() == c.watched) {
        madeMasses.push_back(h1.mass);
      }
      madeK2.push_back(h2.momentum.perp2());
      const Outcome r = Regenerate(tables, HxFlavourTables::EndIndex(c.code1),
                                   HxFlavourTables::EndIndex(c.code2), c.mass, sigma2, c.watched);
      ++regeneratedStates[r.key];
      if (r.resonanceMass > 0.) {
        regeneratedMasses.push_back(r.resonanceMass);
      }
      regeneratedK2.push_back(r.k2);
    }
    EXPECT_EQ(fragmentation.GetStatistics().twoHadron, n);
    EXPECT_EQ(fragmentation.GetStatistics().massFallbacks, 0);
    ASSERT_GT(madeMasses.size(), 1000u);
    EXPECT_LT(hxtest::TwoSampleChiSquareDeviate(madeStates, regeneratedStates),
              3.5); // false alarms 2e-4
    EXPECT_LT(hxtest::TwoSampleKolmogorovSmirnov(madeMasses, regeneratedMasses), 1.95); // 1e-3
    EXPECT_LT(hxtest::TwoSampleKolmogorovSmirnov(madeK2, regeneratedK2), 1.95);
  }
}

} // namespace
