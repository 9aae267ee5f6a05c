// Tests of the decay table: the reference file's channels with their fractions renormalised,
// the K0 rule, conservation and thresholds of every channel, antiparticles' channels, the
// minimum masses that bound the resonances' Breit-Wigners, resonance masses drawn with their
// channels, and the unbounded draw seen below a mass.
#include "HxDecayTable.hh"

#include "HxBreitWigner.hh"
#include "HxHadronicException.hh"
#include "HxParticleDefinition.hh"
#include "HxParticleTable.hh"
#include "ReferenceCsv.hh"
#include "ScriptedEngine.hh"
#include "TwoSampleTests.hh"

#include <CLHEP/Units/SystemOfUnits.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Channel = HxDecayTable::Channel;

const HxDecayTable& Table() {
  return HxDecayTable::GetDecayTable();
}

const HxParticleDefinition& Particle(int code) {
  return *HxParticleTable::GetParticleTable()->FindParticle(code);
}

// Daughter codes in the channel's own order, which the tests compare as it stands. Only the first
// c.size entries are read.
std::vector<int> Codes(const Channel& c) {
  std::vector<int> codes;
  for (int i = 0; i < c.size; ++i) {
    codes.push_back(c.daughters[static_cast<std::size_t>(i)]->GetPDGEncoding());
  }
  return codes;
}

TEST(HxDecayTable, HoldsTheReferenceChannelsRenormalised) {
  // Rows are grouped by parent but keep the file's order within a group, since the channels are
  // matched with them by index.
  std::map<int, std::vector<hxtest::CsvRow>> byParent;
  for (const hxtest::CsvRow& row : hxtest::ReadReferenceCsv("pdg-decays.csv")) {
    byParent[std::stoi(row.at("pdg"))].push_back(row);
  }
  ASSERT_FALSE(byParent.empty());
  for (const auto& [code, rows] : byParent) {
    SCOPED_TRACE(code);
    const HxDecayTable::Mode* mode = Table().FindMode(code);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->parent->GetPDGEncoding(), code);
    ASSERT_EQ(mode->channels.size(), rows.size());
    double published = 0.;
    for (const hxtest::CsvRow& row : rows) {
      published += std::stod(row.at("branching_fraction"));
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const Channel& c = mode->channels[i];
      std::vector<int> expected;
      std::istringstream daughters(rows[i].at("daughters"));
      for (int d = 0; daughters >> d;) {
        expected.push_back(d);
      }
      EXPECT_EQ(Codes(c), expected);
      EXPECT_EQ(c.publishedFraction, std::stod(rows[i].at("branching_fraction")));
      // Renormalising divides by the sum of the parent's published fractions: 0.6 and 0.3 would
      // become 2/3 and 1/3. The published value is kept beside it, unscaled.
      EXPECT_NEAR(c.fraction, c.publishedFraction / published, 1e-15);
      EXPECT_EQ(std::string(c.matrixElement), rows[i].at("matrix_element"));
    }
  }
  // Besides the file's parents, only the K0 and anti-K0.
  EXPECT_EQ(Table().GetModes().size(), byParent.size() + 2);
}

TEST(HxDecayTable, KaonsZeroBecomeShortOrLongHalfEach) {
  for (int code : {311, -311}) {
    const HxDecayTable::Mode* mode = Table().FindMode(code);
    ASSERT_NE(mode, nullptr) << code;
    // Each channel has a single daughter, so this is a change of identity rather than a decay,
    // with the K0S (310) at index 0 and the K0L (130) at index 1.
    ASSERT_EQ(mode->channels.size(), 2u);
    EXPECT_EQ(Codes(mode->channels[0]), std::vector<int>{310});
    EXPECT_EQ(Codes(mode->channels[1]), std::vector<int>{130});
    for (const Channel& c : mode->channels) {
      EXPECT_EQ(c.fraction, 0.5);
      EXPECT_EQ(c.treatment, HxDecayTable::Treatment::Mixing);
    }
  }
}

TEST(HxDecayTable, EveryChannelConservesAndIsOpen) {
  for (const HxDecayTable::Mode& mode : Table().GetModes()) {
    const HxParticleDefinition& parent = *mode.parent;
    SCOPED_TRACE(parent.GetParticleName());
    double sum = 0.;
    for (const Channel& c : mode.channels) {
      double charge = 0.;
      int baryons = 0;
      for (int i = 0; i < c.size; ++i) {
        charge += c.daughters[static_cast<std::size_t>(i)]->GetPDGCharge();
        baryons += c.daughters[static_cast<std::size_t>(i)]->GetBaryonNumber();
      }
      EXPECT_EQ(charge, parent.GetPDGCharge());
      EXPECT_EQ(baryons, parent.GetBaryonNumber());
      // No threshold may exceed the parent's pole mass, so a parent at its pole can take each of
      // its channels. The mode's own threshold is a lower limit for those of its channels.
      EXPECT_LE(c.threshold, parent.GetPDGMass());
      EXPECT_GE(c.threshold, mode.threshold);
      EXPECT_GT(c.fraction, 0.);
      sum += c.fraction;
    }
    EXPECT_NEAR(sum, 1., 1e-14);
  }
}

TEST(HxDecayTable, AntiparticlesTakeTheConjugateChannels) {
  const HxParticleTable& catalogue = *HxParticleTable::GetParticleTable();
  for (const HxDecayTable::Mode& mode : Table().GetModes()) {
    const int code = mode.parent->GetPDGEncoding();
    // A parent without a negative code in the catalogue, such as the pi0, has no conjugate mode to
    // compare.
    if (catalogue.FindParticle(-code) == nullptr) {
      continue;
    }
    SCOPED_TRACE(mode.parent->GetParticleName());
    const HxDecayTable::Mode* anti = Table().FindMode(-code);
    ASSERT_NE(anti, nullptr);
    ASSERT_EQ(anti->channels.size(), mode.channels.size());
    for (std::size_t i = 0; i < mode.channels.size(); ++i) {
      std::vector<int> conjugate = Codes(mode.channels[i]);
      for (int& d : conjugate) {
        // Daughters without an antiparticle entry keep their code: the rho+'s pi+ pi0, 211 and
        // 111, becomes -211 and 111.
        d = catalogue.FindParticle(-d) != nullptr ? -d : d;
      }
      EXPECT_EQ(Codes(anti->channels[i]), conjugate);
      EXPECT_EQ(anti->channels[i].fraction, mode.channels[i].fraction);
    }
  }
}

TEST(HxDecayTable, UnstableCatalogueEntriesHaveChannels) {
  const HxParticleTable& catalogue = *HxParticleTable::GetParticleTable();
  for (int i = 0; i < catalogue.Entries(); ++i) {
    const HxParticleDefinition& p = *catalogue.GetParticle(i);
    const bool k0 = p.GetPDGEncoding() == 311 || p.GetPDGEncoding() == -311;
    // An entry has a mode exactly when its c tau is finite. The K0 and anti-K0 are expected to
    // have one whatever their c tau is, because they turn into K0S or K0L.
    EXPECT_EQ(Table().FindMode(p.GetPDGEncoding()) != nullptr, std::isfinite(p.GetPDGCTau()) || k0)
        << p.GetParticleName();
  }
  for (int code : {0, 4095, -4095, 4096, 1000020040, -2101}) {
    EXPECT_EQ(Table().FindMode(code), nullptr) << code;
    EXPECT_EQ(Table().FindModeIndex(code), -1) << code;
  }
}

TEST(HxDecayTable, MinimumMassesBoundTheResonances) {
  const double pi = Particle(211).GetPDGMass();
  const double pi0 = Particle(111).GetPDGMass();
  // The lightest channel's threshold, or five widths below the pole where that is higher.
  const struct {
    int code;
    double threshold;
    const char* why;
  } cases[] = {
      {113, 2 * pi, "pi+ pi-"},
      {213, pi + pi0, "pi+ pi0"},
      {223, pi0, "pi0 gamma"},
      {333, pi0, "pi0 gamma"},
      {323, Particle(321).GetPDGMass() + pi0, "K+ pi0"},
      {-313, Particle(-311).GetPDGMass() + pi0, "anti-K0 pi0"},
      {2224, Particle(2212).GetPDGMass() + pi, "p pi+"},
      {2214, Particle(2212).GetPDGMass(), "p gamma"},
      {3214, Particle(3122).GetPDGMass(), "Lambda gamma"},
      {3314, Particle(3322).GetPDGMass() + pi, "Xi0 pi-"},
      {331, 0., "gamma gamma, but the eta' is 0.19 MeV wide: its line ends near its pole"},
      {221, Particle(221).GetPDGMass(), "narrow: its pole"},
      {111, Particle(111).GetPDGMass(), "narrow: its pole"},
      {211, Particle(211).GetPDGMass(), "narrow: its pole"},
      {2212, Particle(2212).GetPDGMass(), "no channel"},
  };
  for (const auto& c : cases) {
    const HxParticleDefinition& d = Particle(c.code);
    // A width equal to narrowWidth counts as broad. Narrow particles get a floor of 0, so the
    // threshold column, which holds their pole mass, decides.
    const bool broad = d.GetPDGWidth() >= HxBreitWigner::narrowWidth;
    // For the rho, with about 775 and 149 MeV, five widths below the pole is 30 MeV, so the
    // two-pion threshold near 279 MeV decides. For the eta', 0.19 MeV wide, it is about 1 MeV
    // below the pole and beats the threshold of 0.
    const double floor = broad ? d.GetPDGMass() - 5. * d.GetPDGWidth() : 0.;
    EXPECT_NEAR(Table().GetMinimumMass(d) / CLHEP::MeV, std::max(c.threshold, floor) / CLHEP::MeV,
                1e-9)
        << c.code << ": " << c.why;
  }
  // Where the floor decides: the omega, phi, K* and Xi* lines; the rho's and Delta's thresholds.
  EXPECT_GT(Table().GetMinimumMass(Particle(223)), 700. * CLHEP::MeV);
  EXPECT_GT(Table().GetMinimumMass(Particle(331)), 950. * CLHEP::MeV);
  EXPECT_DOUBLE_EQ(Table().GetMinimumMass(Particle(113)), 2. * pi);
  // The mode's threshold is that of its lightest channel alone; the floor of five widths enters in
  // GetMinimumMass.
  EXPECT_DOUBLE_EQ(Table().FindMode(2214)->threshold, Particle(2212).GetPDGMass());
}

using CLHEP::MeV;
constexpr double inf = std::numeric_limits<double>::infinity();

// The index follows the order of the mode's channels, and the code must have a mode. The value
// belongs to one channel, so it can lie above the particle's minimum mass: the Delta+'s n pi+
// starts higher than its p gamma.
double Threshold(int code, int channel) {
  return Table().FindMode(code)->channels[static_cast<std::size_t>(channel)].threshold;
}

class HxDecayTableScripted : public hxtest::ScriptedEngineTest {};

TEST_F(HxDecayTableScripted, SampleMassDrawsTheChannelThenItsMassCutAtItsThreshold) {
  const struct {
    const char* what;
    int code;
    double upper; // MeV
    std::vector<double> draws;
    int channel;
    bool closed;
  } cases[] = {
      // Delta+: p pi0 up to 0.6627, n pi+ up to 0.994, p gamma.
      {"Delta+ into p gamma, the last of three", 2214, inf, {0.999, 0.5}, 2, false},
      {"Delta+ into n pi+ below 1.6 GeV", 2214, 1600., {0.7, 0.25}, 1, false},
      {"rho0, one channel: the mass alone", 113, 1000., {0.5}, 0, false},
      {"Delta+ below N pi: p gamma alone, counted", 2214, 1000., {0.3}, 2, true},
      // Sigma*+ at 1300 MeV: Lambda pi+ (1255 MeV) open, Sigma pi (1324, 1332 MeV) shut.
      {"Sigma*+ below Sigma pi: Lambda pi+ alone, counted", 3224, 1300., {0.5}, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Script(c.draws);
    const HxDecayTable::MassSample s = Table().SampleMass(Particle(c.code), c.upper * MeV);
    // With a single open channel there is nothing to choose, so the one scripted draw goes to the
    // mass; the count confirms that none was spent on the channel.
    EXPECT_EQ(Draws(), c.draws.size());
    // The first of two draws picks the channel from the running sum of the fractions: 0.7 lies
    // between 0.6627 and 0.994, hence n pi+, index 1.
    EXPECT_EQ(s.channel, c.channel);
    // Raised when the upper bound shuts at least one channel: at 1000 MeV the Delta+ keeps p gamma
    // but neither pion channel.
    EXPECT_EQ(s.channelsClosed, c.closed);
    // The last draw inverts the cumulative of the shape cut at the channel's own threshold.
    const HxBreitWigner cut(Particle(c.code), Threshold(c.code, c.channel), c.upper * MeV);
    // The mass draw comes after the channel's, so back() is the one to invert. In the second row a
    // quarter of the n pi+ shape, cut between its threshold and 1600 MeV, lies below the mass.
    EXPECT_NEAR(cut.Cumulative(s.mass), c.draws.back(), 1e-12);
  }
  // At its minimum mass a Delta+ is a p gamma at threshold.
  Script({0.5});
  const double proton = Particle(2212).GetPDGMass();
  const HxDecayTable::MassSample s = Table().SampleMass(Particle(2214), proton);
  EXPECT_EQ(s.mass, proton);
  EXPECT_EQ(s.channel, 2);
}

TEST_F(HxDecayTableScripted, NarrowParticlesKeepTheirPoleAndNoChannelWithoutADraw) {
  Script({});
  // pi+, pi0, eta and Sigma0 decay; the K0 mixes; the proton and the photon have no channel.
  for (int code : {211, 111, 221, 3212, 311, 2212, 22}) {
    const HxDecayTable::MassSample s = Table().SampleMass(Particle(code), 2000. * MeV);
    EXPECT_EQ(s.mass, Particle(code).GetPDGMass()) << code;
    // A channel of -1 says that the mass came without one, even for particles that have channels,
    // such as the pi+.
    EXPECT_EQ(s.channel, -1) << code;
    EXPECT_FALSE(s.channelsClosed) << code;
  }
  EXPECT_EQ(Draws(), 0u);
}

TEST_F(HxDecayTableScripted, SampleMassRefusesAnUpperBoundBelowTheMinimumMass) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each finite bound lies just below the minimum mass: 938 MeV under the proton's 938.27, 279
  // under two charged pions, 139 under one. NaN has to be refused too, for the broad rho0 and the
  // narrow pi+ alike.
  const struct {
    int code;
    double upper; // MeV
  } cases[] = {{2214, 938.}, {113, 279.}, {211, 139.}, {2212, 938.}, {113, nan}, {211, nan}};
  for (const auto& c : cases) {
    Script({});
    // A try block rather than EXPECT_THROW, because the message is examined as well: it has to
    // name the particle. Reaching ADD_FAILURE means that the call returned.
    try {
      Table().SampleMass(Particle(c.code), c.upper * MeV);
      ADD_FAILURE() << c.code << " below " << c.upper << " MeV: no exception";
    } catch (const HxHadronicException& e) {
      EXPECT_NE(e.GetMessage().find(Particle(c.code).GetParticleName()), std::string::npos)
          << e.GetMessage();
    }
    EXPECT_EQ(Draws(), 0u);
  }
}

TEST_F(HxDecayTableScripted, SampleMassBelowDrawsTheChannelThenItsMassCutAtTheBound) {
  const struct {
    const char* what;
    int code;
    double below; // MeV
    std::vector<double> draws;
    int channel;
    bool closed;
  } cases[] = {
      // Below 1100 MeV the Delta+'s p gamma line, cut at 938 MeV, has a larger share (0.074)
      // than the pion channels' (0.022, 0.019): its term is 2 % of the sum, its fraction 0.6 %.
      {"Delta+ into p pi0 below 1100 MeV", 2214, 1100., {0.5, 0.5}, 0, false},
      {"Delta+ into p gamma below 1100 MeV", 2214, 1100., {0.99, 0.5}, 2, false},
      {"rho0, one channel: the mass alone", 113, 600., {0.3}, 0, false},
      {"Sigma*+ below Sigma pi: Lambda pi+ alone, counted", 3224, 1300., {0.5}, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Script(c.draws);
    const HxDecayTable::MassSample s = Table().SampleMassBelow(Particle(c.code), c.below * MeV);
    EXPECT_EQ(Draws(), c.draws.size());
    // A channel's weight is its fraction times the share of its line below the bound. For the
    // Delta+ below 1100 MeV: 0.6627 x 0.022 = 0.0146, 0.3313 x 0.019 = 0.0063 and 0.006 x 0.074 =
    // 0.0004, so the running shares end at 0.68, 0.98 and 1. A draw of 0.99 thus takes p gamma,
    // where the fractions alone, with their step at 0.994, would give n pi+.
    EXPECT_EQ(s.channel, c.channel);
    EXPECT_EQ(s.channelsClosed, c.closed);
    const HxBreitWigner cut(Particle(c.code), Threshold(c.code, c.channel), c.below * MeV);
    EXPECT_NEAR(cut.Cumulative(s.mass), c.draws.back(), 1e-12);
  }
  Script({});
  hxtest::HxcoutCapture quiet;
  EXPECT_EQ(Table().SampleMassBelow(Particle(211), 200. * MeV).mass, Particle(211).GetPDGMass());
  // For a narrow particle the probability is a step at its pole: 1 for a bound of 200 MeV, 0 for
  // 100 MeV. The rho0 at 270 MeV is below its two-pion threshold, so it raises, and none of these
  // calls uses a draw.
  EXPECT_EQ(Table().GetProbabilityBelow(Particle(211), 200. * MeV), 1.);
  EXPECT_EQ(Table().GetProbabilityBelow(Particle(211), 100. * MeV), 0.);
  EXPECT_THROW(Table().SampleMassBelow(Particle(113), 270. * MeV), HxHadronicException);
  EXPECT_EQ(Draws(), 0u);
}

class HxDecayTableSeeded : public hxtest::SeededEngineTest {};

TEST_F(HxDecayTableSeeded, SampleMassBelowIsTheUnboundedDrawSeenBelow) {
  // The unbounded SampleMass kept when below x: its rate is GetProbabilityBelow, its channels
  // and masses those of SampleMassBelow. The Delta+'s p gamma line, cut far below the pole,
  // takes a share unlike its fraction; the omega's and eta''s lines end five widths below.
  constexpr int n = 10000;
  const struct {
    int code;
    double below; // MeV
  } cases[] = {{2214, 1100.}, {223, 760.}, {331, 957.7}, {113, 600.}};
  for (const auto& c : cases) {
    const HxParticleDefinition& p = Particle(c.code);
    SCOPED_TRACE(p.GetParticleName());
    std::map<int, double> keptChannels, belowChannels;
    std::vector<double> keptMasses, belowMasses;
    long tries = 0;
    while (keptMasses.size() < n) {
      ASSERT_LT(++tries, 100000000) << "no mass below " << c.below << " MeV";
      const HxDecayTable::MassSample s = Table().SampleMass(p);
      if (s.mass <= c.below * MeV) {
        ++keptChannels[s.channel];
        keptMasses.push_back(s.mass);
      }
    }
    for (int i = 0; i < n; ++i) {
      const HxDecayTable::MassSample s = Table().SampleMassBelow(p, c.below * MeV);
      ASSERT_LE(s.mass, c.below * MeV);
      ++belowChannels[s.channel];
      belowMasses.push_back(s.mass);
    }
    const double rate = double(n) / double(tries);
    const double probability = Table().GetProbabilityBelow(p, c.below * MeV);
    // The relative spread of the rate is at most 1 / sqrt(n), 1 % for 10000 kept masses, so the
    // tolerance of four standard deviations is 4 % of the rate.
    EXPECT_NEAR(rate, probability, 4. * rate * std::sqrt(1. / n));
    EXPECT_LT(hxtest::TwoSampleChiSquareDeviate(keptChannels, belowChannels), 3.5);
    EXPECT_LT(hxtest::TwoSampleKolmogorovSmirnov(keptMasses, belowMasses), 1.95);
  }
}

TEST_F(HxDecayTableSeeded, EachChannelsMassesFollowTheShapeCutAtItsThreshold) {
  // Large enough to fill rare channels: the Delta+'s p gamma, with 0.6 % of the decays, gets about
  // 1200 of the 200000 masses.
  constexpr int n = 200000;
  const struct {
    int code;
    double upper; // MeV
  } cases[] = {{2214, 1600.}, {333, inf}, {3214, 2000.}};
  for (const auto& c : cases) {
    const HxParticleDefinition& p = Particle(c.code);
    SCOPED_TRACE(p.GetParticleName());
    std::map<int, std::vector<double>> masses;
    for (int i = 0; i < n; ++i) {
      const HxDecayTable::MassSample s = Table().SampleMass(p, c.upper * MeV);
      masses[s.channel].push_back(s.mass);
    }
    for (auto& [channel, m] : masses) {
      SCOPED_TRACE(channel);
      std::sort(m.begin(), m.end());
      const HxBreitWigner cut(p, Threshold(c.code, channel), c.upper * MeV);
      EXPECT_GE(m.front(), cut.GetLower());
      EXPECT_LE(m.back(), cut.GetUpper());
      // A double, so that i / k below is not an integer division. Each channel has its own count,
      // and the limit on d scales with it.
      const double k = static_cast<double>(m.size());
      double d = 0.;
      for (std::size_t i = 0; i < m.size(); ++i) {
        const double f = cut.Cumulative(m[i]);
        d = std::max({d, std::abs(f - i / k), std::abs(f - (i + 1) / k)});
      }
      EXPECT_LT(d * std::sqrt(k), 1.95); // Kolmogorov-Smirnov, false alarms 1e-3
    }
  }
}

TEST(HxDecayTable, LookupsReturnTheOneTable) {
  EXPECT_EQ(&HxDecayTable::GetDecayTable(), &Table());
  // FindModeIndex answers -1 for a code without a mode, so the sign is checked before the cast to
  // an unsigned type, which would turn -1 into a huge index.
  const int index = Table().FindModeIndex(113);
  ASSERT_GE(index, 0);
  EXPECT_EQ(&Table().GetModes()[static_cast<std::size_t>(index)], Table().FindMode(113));
}

} // namespace
