// Tests of the flavour tables of string fragmentation: every break and every hadron of two ends
// keeps charge, baryon number and strangeness; baryons follow the SU(6) rule; the two-hadron
// thresholds and the single hadron of a light string.
#include "detail/HxFlavourTables.hh"

#include "HxLundParameters.hh"
#include "HxParticleDefinition.hh"
#include "HxParticleTable.hh"

#include <CLHEP/Units/SystemOfUnits.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using Tables = HxFlavourTables;

int Charge3(const HxParticleDefinition* d) {
  return static_cast<int>(std::lround(3. * d->GetPDGCharge() / CLHEP::eplus));
}

double Mass(int code) {
  return HxParticleTable::GetParticleTable()->FindParticle(code)->GetPDGMass();
}

TEST(FlavourTables, EndNumbersCoverTheSupportedFlavoursOnly) {
  int ends = 0;
  for (int code = -3400; code <= 3400; ++code) {
    const int e = Tables::EndIndex(code);
    if (e >= 0) {
      ++ends;
      EXPECT_EQ(Tables::PdgCode(e), code);
    }
  }
  EXPECT_EQ(ends, Tables::kEnds);
  // Spin-0 diquarks of one flavour do not exist; c quarks are not made here.
  for (const int code : {0, 4, -4, 1101, 2201, 3301, 2102, 21, 2212, 111}) {
    EXPECT_EQ(Tables::EndIndex(code), -1) << code;
  }
}

TEST(FlavourTables, EveryBreakKeepsTheQuantumNumbersOfItsEnd) {
  // hadron + new end = old end (the pair is neutral), the new end of the old one's colour,
  // and the table's cumulative rising to 1.
  const Tables tables{HxLundParameters()};
  for (int end = 0; end < Tables::kEnds; ++end) {
    for (const bool quarkOnly : {false, true}) {
      double previous = 0.;
      for (double u = 1e-7; u < 1.; u += 1e-4) {
        const Tables::Break& b = tables.DrawBreak(end, quarkOnly, u);
        const HxParticleDefinition* h = b.hadron->definition;
        ASSERT_EQ(Charge3(h) + Tables::Charge3(b.newEnd), Tables::Charge3(end)) << end;
        ASSERT_EQ(3 * h->GetBaryonNumber() + Tables::Baryon3(b.newEnd), Tables::Baryon3(end));
        ASSERT_EQ(h->GetStrangeness() + Tables::Strangeness(b.newEnd), Tables::Strangeness(end));
        ASSERT_EQ(Tables::IsTriplet(b.newEnd), Tables::IsTriplet(end));
        if (quarkOnly || Tables::IsDiquarkType(end)) {
          ASSERT_LT(b.newEnd, 6) << "a diquark pair where only quark pairs may come";
        }
        ASSERT_GE(b.cumulative, previous);
        previous = b.cumulative;
      }
    }
  }
}

TEST(FlavourTables, HadronsOfTwoEndsCarryTheirQuantumNumbers) {
  const Tables tables{HxLundParameters()};
  int pairs = 0;
  for (int e1 = 0; e1 < Tables::kEnds; ++e1) {
    for (int e2 = 0; e2 < Tables::kEnds; ++e2) {
      const std::vector<Tables::Species>& join = tables.Join(e1, e2);
      if (!Tables::Joinable(e1, e2) || (Tables::IsDiquarkType(e1) && Tables::IsDiquarkType(e2))) {
        EXPECT_TRUE(join.empty()) << e1 << " " << e2;
        continue;
      }
      ++pairs;
      double sum = 0.;
      for (const Tables::Species& s : join) {
        EXPECT_EQ(Charge3(s.definition), Tables::Charge3(e1) + Tables::Charge3(e2));
        EXPECT_EQ(3 * s.definition->GetBaryonNumber(), Tables::Baryon3(e1) + Tables::Baryon3(e2));
        EXPECT_EQ(s.definition->GetStrangeness(),
                  Tables::Strangeness(e1) + Tables::Strangeness(e2));
        EXPECT_EQ(s.mass, s.definition->GetPDGMass());
        sum += s.probability;
      }
      EXPECT_NEAR(sum, 1., 1e-12) << e1 << " " << e2;
    }
  }
  EXPECT_EQ(pairs, 2 * (9 + 27 + 27)); // q qbar, q qq, qbar qqbar, both orders
}

struct BaryonCase {
  int quark, diquark;
  std::map<int, double> baryons; // PDG code -> probability
};

TEST(FlavourTables, BaryonsFollowTheSU6OverlapsOfDiquarkAndQuark) {
  const double third = 1. / 3.;
  const std::vector<BaryonCase> cases = {
      {2, 2101, {{2212, 1.}}},                                         // ud0 + u: proton only
      {3, 2101, {{3122, 1.}}},                                         // ud0 + s: Lambda (I = 0)
      {2, 3101, {{3122, 0.25}, {3212, 0.75}}},                         // sd0 + u
      {2, 2103, {{2212, 1. / 9.}, {2214, 8. / 9.}}},                   // ud1 + u
      {1, 2203, {{2212, third}, {2214, 2. * third}}},                  // uu1 + d
      {3, 2103, {{3212, third}, {3214, 2. * third}}},                  // ud1 + s: Sigma0, Sigma*0
      {2, 3103, {{3122, 0.25}, {3212, 1. / 12.}, {3214, 2. * third}}}, // sd1 + u
      {2, 2203, {{2224, 1.}}},                                         // uu1 + u: Delta++
      {3, 3303, {{3334, 1.}}},                                         // ss1 + s: Omega-
      {-2, -2101, {{-2212, 1.}}}};                                     // anti: ubar + anti-ud0
  const Tables tables{HxLundParameters()};
  for (const BaryonCase& c : cases) {
    std::map<int, double> found;
    for (const Tables::Species& s :
         tables.Join(Tables::EndIndex(c.quark), Tables::EndIndex(c.diquark))) {
      found[s.definition->GetPDGEncoding()] += s.probability;
    }
    ASSERT_EQ(found.size(), c.baryons.size()) << c.quark << " + " << c.diquark;
    for (const auto& [code, p] : c.baryons) {
      EXPECT_NEAR(found[code], p, 1e-12) << c.quark << " + " << c.diquark << " -> " << code;
    }
  }
}

TEST(FlavourTables, TwoHadronThresholdsAndLightStringHadrons) {
  const Tables tables{HxLundParameters()};
  const auto end = [](int code) { return Tables::EndIndex(code); };
  // u ubar: pi0 pi0; u dbar: pi+ pi0; s ubar: K- pi0; u + ud0: p pi0; anti-ud0 + ud0: p pbar.
  EXPECT_DOUBLE_EQ(tables.TwoHadronThreshold(end(2), end(-2)), 2. * Mass(111));
  EXPECT_DOUBLE_EQ(tables.TwoHadronThreshold(end(2), end(-1)), Mass(211) + Mass(111));
  EXPECT_DOUBLE_EQ(tables.TwoHadronThreshold(end(3), end(-2)), Mass(-321) + Mass(111));
  EXPECT_DOUBLE_EQ(tables.TwoHadronThreshold(end(2), end(2101)), Mass(2212) + Mass(111));
  EXPECT_DOUBLE_EQ(tables.TwoHadronThreshold(end(-2101), end(2101)),
                   Mass(2212) + Mass(-2212) < Mass(2112) + Mass(-2112) ? Mass(2212) + Mass(-2212)
                                                                       : Mass(2112) + Mass(-2112));
  EXPECT_TRUE(std::isinf(tables.TwoHadronThreshold(end(2), end(1))));
  // The two-hadron states rise from where their minimum masses open them (a resonance's line
  // ends five widths below its pole at the lowest, an eta' near its pole); the lightest, at PDG
  // masses too, is pi0 pi0.
  const std::vector<Tables::TwoHadrons>& states = tables.TwoHadronStates(end(2), end(-2));
  ASSERT_FALSE(states.empty());
  EXPECT_DOUBLE_EQ(states.front().threshold, 2. * Mass(111));
  for (std::size_t i = 1; i < states.size(); ++i) {
    EXPECT_LE(states[i - 1].threshold, states[i].threshold);
    EXPECT_EQ(states[i].threshold, states[i].hadron1->minimumMass + states[i].hadron2->minimumMass);
  }
  const Tables::TwoHadrons& lightest = tables.LightestTwoHadrons(end(2), end(-2));
  EXPECT_EQ(lightest.hadron1->definition->GetPDGEncoding(), 111);
  EXPECT_EQ(lightest.hadron2->definition->GetPDGEncoding(), 111);
  // A light string's hadron: the closest in mass among its flavours'.
  EXPECT_EQ(tables.SingleHadron(end(2), end(-2), 200. * CLHEP::MeV)->definition->GetPDGEncoding(),
            111);
  EXPECT_EQ(tables.SingleHadron(end(2), end(-2), 900. * CLHEP::MeV)->definition->GetPDGEncoding(),
            331); // eta' (958) nearer than omega (783)
  EXPECT_EQ(
      tables.SingleHadron(end(3), end(2101), 1000. * CLHEP::MeV)->definition->GetPDGEncoding(),
      3122);
  EXPECT_EQ(tables.SingleHadron(end(-2101), end(2101), 1000. * CLHEP::MeV), nullptr);
}

TEST(FlavourTables, SuppressedEtasAreNeverDrawnWhenSwitchedOff) {
  HxLundParameters p;
  p.etaSuppression = 0.;
  p.etaPrimeSuppression = 0.;
  const Tables tables(p);
  for (int end = 0; end < 6; ++end) {
    for (double u = 1e-7; u < 1.; u += 1e-4) {
      const int code = tables.DrawBreak(end, false, u).hadron->definition->GetPDGEncoding();
      ASSERT_NE(code, 221);
      ASSERT_NE(code, 331);
    }
  }
}

} // namespace
