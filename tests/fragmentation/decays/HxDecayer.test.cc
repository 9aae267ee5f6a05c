// Tests of the decayer: the order of the list and of the draws, the stable sets, branching
// fractions (of hadrons with and without their channel), closed channels, resonance daughters
// and their channels, conservation in every decay, and bad input.
#include "HxDecayer.hh"

#include "DecayTestSupport.hh"
#include "HxBreitWigner.hh"
#include "HxDecayTable.hh"
#include "HxHadronicException.hh"
#include "HxScopedEngine.hh"
#include "ReplayEngine.hh"
#include "ScriptedEngine.hh"
#include "detail/HxDecayCheck.hh"
#include "detail/HxDecayKinematics.hh"

#include <CLHEP/Units/PhysicalConstants.h>
#include <CLHEP/Units/SystemOfUnits.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using CLHEP::Hep3Vector;
using CLHEP::MeV;
using hxtest::AtRest;
using hxtest::Moving;
using hxtest::PdgMass;

const HxDecayTable& Table() {
  return HxDecayTable::GetDecayTable();
}

std::vector<int> Codes(const std::vector<HxHadron>& list) {
  std::vector<int> codes;
  for (const HxHadron& h : list) {
    codes.push_back(h.GetPDGEncoding());
  }
  return codes;
}

std::vector<int> Parents(const std::vector<HxHadron>& list) {
  std::vector<int> parents;
  for (const HxHadron& h : list) {
    parents.push_back(h.parent);
  }
  return parents;
}

void ExpectSameList(const std::vector<HxHadron>& a, const std::vector<HxHadron>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].definition, b[i].definition) << i;
    EXPECT_TRUE(a[i].mass == b[i].mass || (std::isnan(a[i].mass) && std::isnan(b[i].mass))) << i;
    for (int k = 0; k < 4; ++k) {
      const double x = a[i].momentum[k];
      const double y = b[i].momentum[k];
      EXPECT_TRUE(x == y || (std::isnan(x) && std::isnan(y))) << i;
    }
    EXPECT_EQ(a[i].parent, b[i].parent) << i;
    EXPECT_EQ(a[i].decayed, b[i].decayed) << i;
  }
}

class HxDecayerScripted : public hxtest::ScriptedEngineTest {};

TEST_F(HxDecayerScripted, TwoBodyDecayFollowsItsTwoDraws) {
  std::vector<HxHadron> list = {AtRest(113)};
  Script({0.75, 0.25}); // cos(theta) = 0.5, phi = pi / 2
  HxDecayer().Decay(list);
  EXPECT_EQ(Draws(), 2u);
  ASSERT_EQ(Codes(list), (std::vector<int>{113, 211, -211}));
  EXPECT_EQ(Parents(list), (std::vector<int>{HxHadron::FROM_STRING, 0, 0}));
  EXPECT_TRUE(list[0].decayed);
  const double m = PdgMass(113);
  const double q = std::sqrt(m * m / 4. - PdgMass(211) * PdgMass(211));
  const Hep3Vector dir(0., std::sqrt(0.75), 0.5);
  EXPECT_NEAR((list[1].momentum.vect() - q * dir).mag() / MeV, 0., 1e-9);
  EXPECT_NEAR((list[2].momentum.vect() + q * dir).mag() / MeV, 0., 1e-9);
  EXPECT_NEAR(list[1].momentum.e() / MeV, m / 2. / MeV, 1e-9);
  EXPECT_EQ(list[1].mass, PdgMass(211));
}

TEST_F(HxDecayerScripted, ChainsAppendDaughtersBehindTheirParents) {
  // eta' -> rho0 gamma (the second channel: cumulative 0.4258 .. 0.7211), rho0 -> pi+ pi-.
  std::vector<HxHadron> list = {AtRest(331), AtRest(211)};
  Script({0.5, 0.3, 0.5, 0.5, 0.5, 0.5});
  HxDecayer().Decay(list);
  EXPECT_EQ(Draws(), 6u);
  EXPECT_EQ(Codes(list), (std::vector<int>{331, 211, 113, 22, 211, -211}));
  EXPECT_EQ(Parents(list), (std::vector<int>{-1, -1, 0, 0, 2, 2}));
  const std::vector<bool> decayed = {true, false, true, false, false, false};
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].decayed, decayed[i]) << i;
  }
  // The rho0's mass: the second draw, by the Breit-Wigner up to the eta' mass.
  const HxBreitWigner rho(*hxtest::Definition(113), 2. * PdgMass(211), PdgMass(331));
  EXPECT_NEAR(rho.Cumulative(list[2].mass), 0.3, 1e-12);
  EXPECT_NEAR(list[2].momentum.m() / MeV, list[2].mass / MeV, 1e-9);
}

TEST_F(HxDecayerScripted, AHadronCarryingItsChannelDecaysThroughItWithoutADraw) {
  // A Delta+ at its pole: p gamma is its third channel, cumulative 0.994 .. 1.
  const struct {
    int channel;
    std::vector<double> draws;
  } cases[] = {{2, {0.5, 0.5}}, {-1, {0.999, 0.5, 0.5}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.channel);
    std::vector<HxHadron> list = {AtRest(2214)};
    list[0].decayChannel = c.channel;
    Script(c.draws);
    HxDecayer().Decay(list);
    EXPECT_EQ(Draws(), c.draws.size());
    EXPECT_EQ(Codes(list), (std::vector<int>{2214, 2212, 22}));
  }
}

TEST_F(HxDecayerScripted, ResonanceDaughtersTakeTheirChannelWithTheirMass) {
  // eta' -> omega gamma (the fourth channel: cumulative 0.9455 .. 0.9708); the omega's channel
  // (0.1: pi+ pi- pi0, its first) and mass up to the eta' mass, then the eta''s two angles.
  std::vector<HxHadron> list = {AtRest(331)};
  Script({0.95, 0.1, 0.5, 0.5, 0.5});
  HxDecayer(HxStableSet::DecayNone().Release(331)).Decay(list);
  EXPECT_EQ(Draws(), 5u);
  ASSERT_EQ(Codes(list), (std::vector<int>{331, 223, 22}));
  EXPECT_EQ(list[1].decayChannel, 0);
  EXPECT_EQ(list[2].decayChannel, -1);
  const HxBreitWigner omega(*hxtest::Definition(223), Table().FindMode(223)->channels[0].threshold,
                            PdgMass(331));
  EXPECT_NEAR(omega.Cumulative(list[1].mass), 0.5, 1e-12);
}

TEST_F(HxDecayerScripted, KaonsZeroTurnShortOrLongWithTheirMomentum) {
  const struct {
    int code;
    double draw;
    int becomes;
  } cases[] = {{311, 0.3, 310}, {311, 0.7, 130}, {-311, 0.3, 310}, {-311, 0.7, 130}};
  for (const auto& c : cases) {
    std::vector<HxHadron> list = {Moving(c.code, Hep3Vector(1. * MeV, -2e3 * MeV, 5e5 * MeV))};
    Script({c.draw});
    HxDecayer().Decay(list);
    EXPECT_EQ(Draws(), 1u);
    ASSERT_EQ(Codes(list), (std::vector<int>{c.code, c.becomes}));
    EXPECT_EQ(list[1].momentum, list[0].momentum);
    EXPECT_EQ(list[1].mass, list[0].mass);
  }
}

TEST_F(HxDecayerScripted, DecayNoneLeavesEveryHadronWithoutADraw) {
  std::vector<HxHadron> list;
  for (const HxDecayTable::Mode& mode : Table().GetModes()) {
    list.push_back(AtRest(mode.parent->GetPDGEncoding()));
  }
  const std::vector<HxHadron> before = list;
  Script({});
  HxDecayer(HxStableSet::DecayNone()).Decay(list);
  EXPECT_EQ(Draws(), 0u);
  ExpectSameList(list, before);
}

class HxDecayerSeeded : public hxtest::SeededEngineTest {};

TEST_F(HxDecayerSeeded, StableSetsChooseWhatDecays) {
  const std::vector<int> defaultFinal = {211,  -211, 321,   -321,  310,   130,   2212,
                                         2112, 3122, 3222,  3112,  3322,  3312,  3334,
                                         13,   -13,  -2212, -3122, -3222, -3334, -3312};
  const std::vector<int> defaultDecaying = {111,   221,  331,  113,  213,  -213, 223,   333,
                                            323,   -313, 311,  -311, 2224, 2114, 1114,  3212,
                                            -3212, 3224, 3214, 3114, 3324, 3314, -3314, -2224};
  const struct {
    const char* name;
    HxStableSet set;
    std::vector<int> final;
    std::vector<int> decaying;
  } cases[] = {
      {"default", HxStableSet::Default(), defaultFinal, defaultDecaying},
      {"decay all", HxStableSet::DecayAll(), {2212, 11, 22, 12, -14}, {211, 310, 130, 2112, 13}},
      {"only pi0 and Lambda", HxStableSet::Only({111, 3122}), {111, 3122, 2212}, {221, 310, 211}},
      {"default, pi0 kept, K0S released",
       HxStableSet::Default().Keep(111).Release(310),
       {111, 211, 130},
       {310, 221}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int code : c.final) {
      EXPECT_TRUE(c.set.IsStable(code)) << code;
    }
    for (int code : c.decaying) {
      EXPECT_FALSE(c.set.IsStable(code)) << code;
    }
    // Every hadron of a decayed list is final under the set unless it decayed.
    std::vector<HxHadron> list;
    for (const HxDecayTable::Mode& mode : Table().GetModes()) {
      list.push_back(AtRest(mode.parent->GetPDGEncoding()));
    }
    HxDecayer decayer(c.set);
    decayer.Decay(list);
    for (const HxHadron& h : list) {
      EXPECT_EQ(h.decayed, !c.set.IsStable(h.GetPDGEncoding())) << h;
    }
  }
  EXPECT_THROW(HxStableSet::Default().Keep(4122), HxHadronicException);
}

// A parent in motion along a random direction with |p| log-uniform up to 2 TeV.
HxHadron RandomlyMoving(int code) {
  CLHEP::HepRandomEngine& e = *CLHEP::HepRandom::getTheEngine();
  const double cosTheta = 2. * e.flat() - 1.;
  const double phi = CLHEP::twopi * e.flat();
  const double s = std::sqrt(1. - cosTheta * cosTheta);
  const double p = 1e-3 * MeV * std::pow(2e9, e.flat());
  return Moving(code, p * Hep3Vector(s * std::cos(phi), s * std::sin(phi), cosTheta));
}

TEST_F(HxDecayerSeeded, EveryDecayConservesFourMomentumAndCharge) {
  HxDecayer decayer(HxStableSet::DecayAll());
  double worstMomentum = 0.;
  double worstShell = 0.;
  for (const HxDecayTable::Mode& mode : Table().GetModes()) {
    SCOPED_TRACE(mode.parent->GetParticleName());
    std::vector<HxHadron> list;
    for (int i = 0; i < 300; ++i) {
      list.push_back(i < 20 ? AtRest(mode.parent->GetPDGEncoding())
                            : RandomlyMoving(mode.parent->GetPDGEncoding()));
    }
    decayer.Decay(list);
    std::vector<std::size_t> first(list.size(), 0);
    std::vector<std::size_t> count(list.size(), 0);
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i].parent >= 0) {
        const auto p = static_cast<std::size_t>(list[i].parent);
        ASSERT_LT(p, i);
        first[p] = count[p] == 0 ? i : first[p];
        ++count[p];
      }
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
      ASSERT_EQ(list[i].decayed, count[i] > 0) << i;
      if (count[i] == 0) {
        continue;
      }
      ASSERT_NO_THROW(HxDecayCheck::Check(list, i, first[i], count[i])) << list[i];
      worstMomentum =
          std::max(worstMomentum, HxDecayCheck::MomentumMismatch(list, i, first[i], count[i]));
      worstShell = std::max(worstShell, HxDecayCheck::ShellMismatch(list, first[i], count[i]));
      int baryons = 0;
      for (std::size_t d = first[i]; d < first[i] + count[i]; ++d) {
        baryons += list[d].definition->GetBaryonNumber();
      }
      EXPECT_EQ(baryons, list[i].definition->GetBaryonNumber());
      if (list[i].momentum.vect().mag2() == 0.) {
        // At rest the daughters' invariant mass is the parent's own.
        CLHEP::HepLorentzVector sum;
        for (std::size_t d = first[i]; d < first[i] + count[i]; ++d) {
          sum += list[d].momentum;
        }
        EXPECT_NEAR(sum.m() / list[i].mass, 1., 1e-13);
      }
    }
  }
  std::ostringstream worst;
  worst << "|dp|/E " << worstMomentum << ", shell " << worstShell;
  RecordProperty("worst_mismatches", worst.str());
}

// First-generation channel counts of n decays of hadrons made by make, keyed by the sorted
// daughter codes.
std::map<std::vector<int>, int> ChannelCounts(int code, int n,
                                              const std::function<HxHadron()>& make) {
  HxDecayer decayer(HxStableSet::DecayNone().Release(code));
  std::map<std::vector<int>, int> counts;
  std::vector<HxHadron> list;
  constexpr int batch = 1000;
  for (int done = 0; done < n; done += batch) {
    list.clear();
    for (int i = 0; i < batch; ++i) {
      list.push_back(make());
    }
    decayer.Decay(list);
    std::vector<std::vector<int>> keys(batch);
    for (const HxHadron& h : list) {
      if (h.parent >= 0) {
        keys[static_cast<std::size_t>(h.parent)].push_back(h.GetPDGEncoding());
      }
    }
    for (std::vector<int>& key : keys) {
      std::sort(key.begin(), key.end());
      ++counts[key];
    }
  }
  return counts;
}

// The same for hadrons at rest of the given mass (its PDG mass by default).
std::map<std::vector<int>, int> ChannelCounts(int code, int n, double mass = -1.) {
  return ChannelCounts(code, n, [code, mass] { return AtRest(code, mass); });
}

// Pearson's chi-square of counts against fractions (by channel key); fails the test when a
// count has no channel.
double ChiSquare(const std::map<std::vector<int>, int>& counts,
                 const std::map<std::vector<int>, double>& fractions, int n) {
  double chi2 = 0.;
  for (const auto& [key, f] : fractions) {
    const auto it = counts.find(key);
    const double observed = it == counts.end() ? 0. : it->second;
    chi2 += (observed - n * f) * (observed - n * f) / (n * f);
  }
  for (const auto& [key, c] : counts) {
    EXPECT_EQ(fractions.count(key), 1u) << "a channel outside the table, " << c << " times";
  }
  return chi2;
}

std::vector<int> SortedCodes(const HxDecayTable::Channel& c) {
  std::vector<int> key;
  for (int i = 0; i < c.size; ++i) {
    key.push_back(c.daughters[static_cast<std::size_t>(i)]->GetPDGEncoding());
  }
  std::sort(key.begin(), key.end());
  return key;
}

TEST_F(HxDecayerSeeded, EveryChannelAtItsBranchingFraction) {
  constexpr int n = 100000;
  for (const HxDecayTable::Mode& mode : Table().GetModes()) {
    SCOPED_TRACE(mode.parent->GetParticleName());
    std::map<std::vector<int>, double> fractions;
    for (const HxDecayTable::Channel& c : mode.channels) {
      fractions[SortedCodes(c)] += c.fraction;
    }
    ASSERT_EQ(fractions.size(), mode.channels.size()) << "two channels of the same daughters";
    const auto counts = ChannelCounts(mode.parent->GetPDGEncoding(), n);
    if (fractions.size() == 1) {
      EXPECT_EQ(counts.size(), 1u);
      continue;
    }
    EXPECT_LT(ChiSquare(counts, fractions, n),
              hxtest::ChiSquareBound(static_cast<int>(fractions.size()) - 1));
  }
}

TEST_F(HxDecayerSeeded, HadronsWithTheirChannelKeepTheBranchingFractions) {
  // Masses drawn with their channels, then decayed: resonances whose channels open at
  // different thresholds, under bounds above them all. (A mass drawn alone from the shape cut at
  // the lightest threshold falls below the main channel's in part of its tail, and the decay
  // at that mass shifts the fractions to the lighter channels.)
  constexpr int n = 100000;
  const struct {
    int code;
    double upper; // MeV
  } cases[] = {
      {2214, std::numeric_limits<double>::infinity()}, {333, 2000.}, {3214, 2000.}, {223, 1200.},
      {323, std::numeric_limits<double>::infinity()},  {-313, 1000.}};
  std::ostringstream chi2s;
  for (const auto& c : cases) {
    const HxParticleDefinition& p = *hxtest::Definition(c.code);
    SCOPED_TRACE(p.GetParticleName());
    std::map<std::vector<int>, double> fractions;
    for (const HxDecayTable::Channel& channel : Table().FindMode(c.code)->channels) {
      fractions[SortedCodes(channel)] += channel.fraction;
    }
    const auto counts = ChannelCounts(c.code, n, [&] {
      const HxDecayTable::MassSample s = Table().SampleMass(p, c.upper * MeV);
      HxHadron h = AtRest(c.code, s.mass);
      h.decayChannel = s.channel;
      return h;
    });
    const double chi2 = ChiSquare(counts, fractions, n);
    const int freedom = static_cast<int>(fractions.size()) - 1;
    EXPECT_LT(chi2, hxtest::ChiSquareBound(freedom));
    chi2s << p.GetParticleName() << " " << chi2 << "/" << freedom << "; ";
  }
  RecordProperty("chi2_per_degrees_of_freedom", chi2s.str());
}

TEST_F(HxDecayerSeeded, ADaughterIsBoundByWhatTheOthersLeave) {
  // An eta' that chose omega gamma bounds its omega by its own mass; the omega's line ends five
  // widths below its pole, above every channel's threshold, so none of them is shut there.
  constexpr int n = 2000;
  HxDecayer decayer(HxStableSet::DecayNone().Release(331));
  std::vector<HxHadron> list(n, AtRest(331));
  for (HxHadron& h : list) {
    h.decayChannel = 3;
  }
  ASSERT_EQ(SortedCodes(Table().FindMode(331)->channels[3]), (std::vector<int>{22, 223}));
  decayer.Decay(list);
  EXPECT_EQ(decayer.GetCounts().closedDaughterChannels, 0u);
  EXPECT_EQ(decayer.GetCounts().closedChannels, 0u);
  const double floor = PdgMass(223) - 5. * hxtest::Definition(223)->GetPDGWidth();
  int omegas = 0;
  for (const HxHadron& h : list) {
    if (h.GetPDGEncoding() == 223) {
      ++omegas;
      EXPECT_GE(h.mass, floor);
      EXPECT_LE(h.mass, PdgMass(331));
    }
  }
  EXPECT_EQ(omegas, n);
}

TEST_F(HxDecayerSeeded, ChannelsClosedAtTheHadronsMassAreShutAndCounted) {
  // A Sigma*+ at 1300 MeV: Lambda pi+ (1255 MeV) open, Sigma+ pi0 and Sigma0 pi+ (1324 and
  // 1332 MeV) shut.
  constexpr int n = 10000;
  const double mass = 1300. * MeV;
  const auto counts = ChannelCounts(3224, n, mass);
  ASSERT_EQ(counts.size(), 1u);
  EXPECT_EQ(counts.begin()->first, SortedCodes(Table().FindMode(3224)->channels[0]));
  EXPECT_EQ(counts.begin()->second, n);

  HxDecayer decayer;
  std::vector<HxHadron> list = {AtRest(3224, mass), AtRest(333), AtRest(2214, 1000. * MeV)};
  decayer.Decay(list);
  EXPECT_EQ(decayer.GetCounts().closedChannels, 2u);
  // Below N pi only p gamma is open for a Delta+.
  EXPECT_EQ(hxtest::DaughterCodes(list, 2), (std::vector<int>{22, 2212}));
}

TEST_F(HxDecayerSeeded, ResonanceDaughtersFollowTheirBreitWigner) {
  // rho0 of eta' -> rho0 gamma: between 2 m(pi) and the eta' mass.
  const HxBreitWigner rho(*hxtest::Definition(113), 2. * PdgMass(211), PdgMass(331));
  HxDecayer decayer(HxStableSet::DecayNone().Release(331));
  std::vector<double> masses;
  std::vector<HxHadron> list;
  while (masses.size() < 20000) {
    list.assign(1000, AtRest(331));
    decayer.Decay(list);
    for (const HxHadron& h : list) {
      if (h.GetPDGEncoding() == 113) {
        masses.push_back(h.mass);
      }
    }
  }
  std::sort(masses.begin(), masses.end());
  EXPECT_GE(masses.front(), rho.GetLower());
  EXPECT_LE(masses.back(), rho.GetUpper());
  const double n = static_cast<double>(masses.size());
  double d = 0.;
  for (std::size_t i = 0; i < masses.size(); ++i) {
    const double f = rho.Cumulative(masses[i]);
    d = std::max({d, std::abs(f - i / n), std::abs(f - (i + 1) / n)});
  }
  EXPECT_LT(d * std::sqrt(n), 1.95); // Kolmogorov-Smirnov, false alarms 1e-3
}

TEST_F(HxDecayerSeeded, AHadronAHairOffItsShellTakesItsShellEnergyFirst) {
  // A few 1e-12 of E^2 off, as a slow hadron of a fast string may be: decayed as if on its
  // shell, counted; its daughters carry the corrected four-momentum exactly.
  std::vector<HxHadron> list = {Moving(113, {300. * MeV, -200. * MeV, 100. * MeV})};
  const double shell = list[0].momentum.e();
  list[0].momentum.setE(shell * (1. + 3e-12));
  HxDecayer decayer;
  decayer.Decay(list);
  EXPECT_EQ(decayer.GetCounts().shellEnergies, 1u);
  EXPECT_DOUBLE_EQ(list[0].momentum.e(), shell);
  CLHEP::HepLorentzVector sum;
  for (const HxHadron& h : list) {
    sum += h.parent == 0 ? h.momentum : CLHEP::HepLorentzVector();
  }
  const CLHEP::HepLorentzVector d = sum - list[0].momentum;
  EXPECT_LE(std::fabs(d.e()) + d.vect().mag(), 1e-12 * shell);
}

TEST_F(HxDecayerScripted, BadInputRaisesAndLeavesTheListAsItWas) {
  static const HxParticleDefinition foreign("rho0", 113, 775.26 * MeV, 0., 1., 0, "meson");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  auto offShell = AtRest(113);
  offShell.momentum.setE(offShell.momentum.e() * (1. + 1e-8));
  auto noDefinition = AtRest(113);
  noDefinition.definition = nullptr;
  auto notTheCatalogues = AtRest(113);
  notTheCatalogues.definition = &foreign;
  auto nanMomentum = AtRest(113);
  nanMomentum.momentum.setPx(nan);
  auto infiniteEnergy = AtRest(113);
  infiniteEnergy.momentum.setE(inf);
  auto channelItLacks = AtRest(113);
  channelItLacks.decayChannel = 1;
  auto channelBelowNone = AtRest(113);
  channelBelowNone.decayChannel = -2;
  auto channelShut = AtRest(2214, 1000. * MeV); // p pi0 chosen below N pi
  channelShut.decayChannel = 0;
  const struct {
    const char* what;
    HxHadron bad;
  } cases[] = {
      {"no definition", noDefinition},
      {"a definition not the catalogue's", notTheCatalogues},
      {"NaN momentum", nanMomentum},
      {"infinite energy", infiniteEnergy},
      {"NaN mass", AtRest(113, nan)},
      {"off its shell by 1e-8", offShell},
      {"below its lightest threshold", AtRest(113, 250. * MeV)},
      {"Delta++ below N pi", AtRest(2224, 1070. * MeV)},
      {"a decay channel it lacks", channelItLacks},
      {"a decay channel below -1", channelBelowNone},
      {"its chosen channel shut at its mass", channelShut},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<HxHadron> list = {AtRest(111), c.bad, AtRest(223)};
    const std::vector<HxHadron> before = list;
    Script({});
    HxDecayer decayer;
    try {
      decayer.Decay(list);
      ADD_FAILURE() << "no exception";
    } catch (const HxHadronicException& e) {
      EXPECT_NE(e.GetMessage().find("hadron 1 "), std::string::npos) << e.GetMessage();
    }
    EXPECT_EQ(Draws(), 0u);
    ExpectSameList(list, before);
    EXPECT_EQ(decayer.GetCounts().decays, 0u);
  }
}

// Throws a std::runtime_error at a given draw: a failure in the middle of a list.
class FailingEngine : public hxtest::ReplayEngine {
public:
  explicit FailingEngine(int failAt) : ReplayEngine("FailingEngine"), failAt(failAt) {}
  double flat() override {
    if (++draws == failAt) {
      throw std::runtime_error("engine failure");
    }
    return 0.5;
  }

private:
  int failAt;
  int draws = 0;
};

TEST(HxDecayer, AFailureMidwayPutsTheListBack) {
  for (int failAt : {1, 3, 5, 9}) {
    SCOPED_TRACE(failAt);
    FailingEngine engine(failAt);
    HxScopedEngine installed(engine);
    std::vector<HxHadron> list = {AtRest(113), AtRest(223), AtRest(211), AtRest(331)};
    list[2].decayed = true; // already decayed by someone else: stays so
    list[0].momentum.setE(list[0].momentum.e() * (1. + 3e-12)); // takes its shell's energy first
    const std::vector<HxHadron> before = list;
    HxDecayer decayer;
    EXPECT_THROW(decayer.Decay(list), std::runtime_error);
    ExpectSameList(list, before);
    EXPECT_EQ(decayer.GetCounts().decays, 0u);
  }
}

} // namespace
