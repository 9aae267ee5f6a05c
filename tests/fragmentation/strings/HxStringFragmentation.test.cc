// Tests of the fragmentation of one string: exact bookkeeping for a table of string kinds
// (flavours, light ones at their threshold, heavy, boosted, with transverse momentum, massive
// ends), each bad input refused with the caller's hadrons kept, the order of the draws, and the
// parameters' checks.
#include "HxStringFragmentation.hh"

#include "HxExcitedString.hh"
#include "HxHadronicException.hh"
#include "HxParticleTable.hh"
#include "HxParton.hh"
#include "HxScopedEngine.hh"
#include "ScriptedEngine.hh"
#include "StringFixtures.hh"

#include <CLHEP/Random/MTwistEngine.h>
#include <CLHEP/Units/SystemOfUnits.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using CLHEP::GeV;
using CLHEP::Hep3Vector;
using CLHEP::HepLorentzVector;
using CLHEP::MeV;
using CLHEP::TeV;
using hxtest::MakeString;

double Mass(int code) {
  return HxParticleTable::GetParticleTable()->FindParticle(code)->GetPDGMass();
}

struct Kind {
  const char* what;
  HxStringEnds string;
  int repeats;
};

class StringFragmentation : public hxtest::SeededEngineTest {};

TEST_F(StringFragmentation, HadronsCarryEveryStringKindsBookkeeping) {
  const double pipi = 2. * Mass(111);
  const double ppi = Mass(2212) + Mass(111);
  const double ppbar = 2. * Mass(2212);
  const Hep3Vector z(0., 0., 1.);
  const Hep3Vector oblique = Hep3Vector(1., -2., 0.5).unit();
  const std::vector<Kind> kinds = {
      {"u ubar at rest", MakeString(2, -2, 10. * GeV, z), 400},
      {"d ubar boosted along x", MakeString(1, -2, 30. * GeV, z, {0.99, 0., 0.}), 200},
      {"u ud0 boosted obliquely",
       MakeString(2, 2101, 50. * GeV, oblique, 0.9 * oblique.orthogonal().unit()), 100},
      {"anti-ud1 su0", MakeString(-2103, 3201, 20. * GeV, oblique, {0.3, 0.2, -0.6}), 200},
      {"s sbar", MakeString(3, -3, 5. * GeV, {0., 1., 0.}), 400},
      {"s ud1", MakeString(3, 2103, 8. * GeV, z, {0., 0., -0.999}), 200},
      {"ss1 d", MakeString(1, 3303, 12. * GeV, oblique), 200},
      {"anti-ss1 sbar", MakeString(-3303, -3, 12. * GeV, -oblique, {0., 0.7, 0.7}), 200},
      {"u ubar a hair above pi0 pi0", MakeString(2, -2, pipi * (1. + 1e-12), z), 200},
      {"u ubar 1 MeV above pi0 pi0", MakeString(2, -2, pipi + 1. * MeV, oblique, {0., 0., 0.9}),
       200},
      {"u ud0 0.1 MeV above p pi0", MakeString(2, 2101, ppi + 0.1 * MeV, z), 200},
      {"anti-ud0 ud0 1 MeV above p pbar", MakeString(-2101, 2101, ppbar + 1. * MeV, z), 200},
      {"u ubar at 1 TeV", MakeString(2, -2, 1. * TeV, z), 10},
      {"d ubar at 1 TeV, gamma 10 along y", MakeString(1, -2, 1. * TeV, oblique, {0., 0.995, 0.}),
       10},
      {"u dbar with transverse momentum", MakeString(2, -1, 8. * GeV, oblique, {0.4, 0.3, 0.8}),
       200},
      {"massive ends", MakeString(2, -1, 6. * GeV, z, {0., 0., 0.95}, 0.3 * GeV, 0.5 * GeV), 200},
      {"one fast end, one slow",
       {{2, {0., 0., 90. * GeV, 90. * GeV}}, {-2, {0., 0., -0.1 * GeV, 0.1 * GeV}}},
       200},
      // The fuzzer's: gamma 4e4 obliquely, the slow end a hair off light-like (m^2 5e-8 E^2).
      {"a 3 PeV end against one of 3 MeV with a hair of mass",
       {{2, {1672517245.5828967, 1672517245.5828967, 1672517243.0614085, 2896884844.4289479}},
        {-2, {0.37803876399993896, 0.37803876399993896, 2.8995269536972046, 2.9484035703204476}}},
       2000},
      {"gamma 5e4 across its axis",
       MakeString(2, -2, 60. * GeV, z, (1. - 2e-10) * oblique.orthogonal().unit()), 200},
  };
  HxStringFragmentation fragmentation;
  std::vector<HxHadron> hadrons;
  for (const Kind& k : kinds) {
    for (int r = 0; r < k.repeats; ++r) {
      hadrons.clear();
      fragmentation.Fragment(k.string, hadrons);
      ASSERT_GE(hadrons.size(), 2u) << k.what;
      hxtest::ExpectConserved(k.string, hadrons.data(), hadrons.data() + hadrons.size(),
                              k.string.GetMomentum(), k.what);
      if (HasFailure()) {
        FAIL() << k.what << ", repeat " << r;
      }
    }
  }
  const HxFragmentationStatistics& s = fragmentation.GetStatistics();
  EXPECT_LE(s.worstImbalance, 1e-12);
  EXPECT_EQ(s.fallbacks, 0);
}

TEST_F(StringFragmentation, ExhaustedTriesEndInTheCountedFallback) {
  // With no stopping mass the finish comes at rests barely above the ends' constituent masses
  // and often has no solution; one draw of it and one try per string make the fallback (the
  // string as a two-hadron system) common: counted, bounded, and exact like the rest.
  HxLundParameters p;
  p.stopMass = 0.;
  p.finishTries = 1;
  p.maxTries = 1;
  HxStringFragmentation fragmentation(p);
  const HxStringEnds string = MakeString(2, -1, 6. * GeV, {0., 0., 1.});
  std::vector<HxHadron> hadrons;
  long twoHadrons = 0;
  for (int i = 0; i < 400; ++i) {
    hadrons.clear();
    fragmentation.Fragment(string, hadrons);
    twoHadrons += hadrons.size() == 2;
    hxtest::ExpectConserved(string, hadrons.data(), hadrons.data() + hadrons.size(),
                            string.GetMomentum(), "fallback string");
  }
  const HxFragmentationStatistics& s = fragmentation.GetStatistics();
  EXPECT_GT(s.fallbacks, 40);
  EXPECT_EQ(s.restarts, 0); // one try only
  EXPECT_GE(twoHadrons, s.fallbacks);
  EXPECT_EQ(s.strings, 400);
}

TEST_F(StringFragmentation, StringsAtTheirThresholdBecomeTwoHadrons) {
  // 1 MeV above pi0 pi0 (F = 1e-3): the tails of the resonances' lines (eta' and omega, through
  // their radiative channels) weigh below 1e-6 of it; within a hair of it they would outweigh it.
  HxStringFragmentation fragmentation;
  std::vector<HxHadron> hadrons;
  fragmentation.Fragment(MakeString(2, -2, 2. * Mass(111) + 1. * MeV, {0., 0., 1.}), hadrons);
  ASSERT_EQ(hadrons.size(), 2u);
  EXPECT_EQ(hadrons[0].GetPDGEncoding(), 111);
  EXPECT_EQ(hadrons[1].GetPDGEncoding(), 111);
  EXPECT_GT(hadrons[0].momentum.pz(), 0.); // the first end's hadron goes its way
  EXPECT_DOUBLE_EQ(fragmentation.GetTwoHadronThreshold(2, -2), 2. * Mass(111));
  EXPECT_TRUE(std::isinf(fragmentation.GetTwoHadronThreshold(2, 2)));
}

TEST_F(StringFragmentation, AnExcitedStringFragmentsAsItsEnds) {
  HxExcitedString string(new HxParton(2), new HxParton(-1), HxExcitedString::PROJECTILE);
  const HxStringEnds ends = MakeString(2, -1, 7. * GeV, {0.2, 0.1, 1.}, {0., 0., 0.6});
  string.GetFirstParton()->Set4Momentum(ends.first.momentum);
  string.GetSecondParton()->Set4Momentum(ends.second.momentum);
  std::vector<HxHadron> fromString, fromEnds;
  HxStringFragmentation fragmentation;
  {
    CLHEP::MTwistEngine engine(5);
    const HxScopedEngine installed(engine);
    fragmentation.Fragment(string, fromString);
  }
  {
    CLHEP::MTwistEngine engine(5);
    const HxScopedEngine installed(engine);
    fragmentation.Fragment(ends, fromEnds);
  }
  ASSERT_EQ(fromString.size(), fromEnds.size());
  for (std::size_t i = 0; i < fromEnds.size(); ++i) {
    EXPECT_EQ(fromString[i].definition, fromEnds[i].definition);
    EXPECT_EQ(fromString[i].momentum, fromEnds[i].momentum);
  }
}

struct BadCase {
  const char* what;
  HxStringEnds string;
  const char* message; // a part of the exception's text
};

TEST_F(StringFragmentation, BadInputIsRefusedAndTheCallersHadronsStay) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const HepLorentzVector forward(0., 0., 5. * GeV, 5. * GeV);
  const HepLorentzVector backward(0., 0., -5. * GeV, 5. * GeV);
  const std::vector<BadCase> cases = {
      {"a c quark", {{4, forward}, {-4, backward}}, "flavour code 4 "},
      {"no diquark code", {{2, forward}, {2102, backward}}, "flavour code 2102"},
      {"spin-0 diquark of one flavour", {{2, forward}, {2201, backward}}, "flavour code 2201"},
      {"code zero (a missing parton)", {{0, forward}, {-2, backward}}, "flavour code 0 "},
      {"quark-quark", {{2, forward}, {1, backward}}, "impossible flavour pair"},
      {"quark-antidiquark", {{2, forward}, {-2101, backward}}, "impossible flavour pair"},
      {"antiquark-antiquark", {{-2, forward}, {-1, backward}}, "impossible flavour pair"},
      {"diquark-diquark", {{2101, forward}, {2203, backward}}, "impossible flavour pair"},
      {"NaN momentum", {{2, {nan, 0., 5. * GeV, 5. * GeV}}, {-2, backward}}, "not finite"},
      {"infinite energy", {{2, {0., 0., 5. * GeV, inf}}, {-2, backward}}, "not finite"},
      {"light-like sum", {{2, forward}, {-2, forward}}, "not time-like"},
      {"negative energy", {{2, -forward}, {-2, -backward}}, "not time-like"},
      {"an end without energy",
       {{2, {0., 0., 5. * GeV, -1. * GeV}}, {-2, {0., 0., -5. * GeV, 12. * GeV}}},
       "no positive energy"},
      {"an end far off its mass shell",
       {{2, {1e3 * GeV, 0., 0., 1e-3 * GeV}}, {-2, {0., 0., 0., 1e3 * GeV}}},
       "far off their mass shells"},
      {"components beyond 1e150 MeV",
       {{2, {0., 0., 1e160, 1e160}}, {-2, {0., 0., -1e160, 1e160}}},
       "beyond 1e150 MeV"},
      {"faster than E/M = 1e6", MakeString(2, -2, 1. * GeV, {1., 0., 0.}, {0., 0., 1. - 1e-13}),
       "too fast"},
      {"faster than E/M = 1e5 across its axis",
       MakeString(2, -2, 1. * GeV, {1., 0., 0.}, {0., 0., 1. - 1e-11}), "too fast across its axis"},
      {"ends at rest with each other",
       {{2, {0., 0., 0., 1. * GeV}}, {-2, {0., 0., 0., 1. * GeV}}},
       "at rest with respect to each other"},
      {"lighter than two pions", MakeString(2, -2, 200. * MeV, {0., 0., 1.}), "lighter than"},
      {"diquarks lighter than two nucleons", MakeString(-2101, 2101, 1.8 * GeV, {0., 0., 1.}),
       "lighter than"},
  };
  HxStringFragmentation fragmentation;
  const HxHadron kept{HxParticleTable::GetParticleTable()->FindParticle(211), Mass(211),
                      HepLorentzVector(1., 2., 3., 400.), HxHadron::FROM_STRING, false};
  hxtest::HxcoutCapture quiet;
  for (const BadCase& c : cases) {
    std::vector<HxHadron> hadrons = {kept};
    try {
      fragmentation.Fragment(c.string, hadrons);
      ADD_FAILURE() << c.what << ": no exception";
    } catch (const HxHadronicException& e) {
      EXPECT_NE(e.GetMessage().find(c.message), std::string::npos)
          << c.what << ": " << e.GetMessage();
      // The message names the string by its flavours.
      const std::string flavours = "(" + std::to_string(c.string.first.pdgCode) + ", " +
                                   std::to_string(c.string.second.pdgCode) + ")";
      EXPECT_NE(e.GetMessage().find(flavours), std::string::npos) << e.GetMessage();
    }
    ASSERT_EQ(hadrons.size(), 1u) << c.what;
    EXPECT_EQ(hadrons[0].momentum, kept.momentum) << c.what;
  }
  EXPECT_EQ(fragmentation.GetStatistics().strings, 0);
}

class StringFragmentationDraws : public hxtest::ScriptedEngineTest {};

TEST_F(StringFragmentationDraws, ATwoHadronStringDrawsSmearingStatePtAndAzimuth) {
  // A u ubar string of 300 MeV is a two-hadron system of two states of narrow hadrons, pi0 pi0
  // (a quarter of the weight) and pi+ pi- (the rest but 1e-8: the tails of eta', omega and rho0
  // below 300 MeV open ten more, first and last): (1) the stopping threshold's smearing, (2) the
  // state, here pi+ pi-, by the bounds of its bin of mass, (3) the number that keeps it (with
  // its weight over the bound, 0.8), (4) |k| from the truncated Gaussian, (5) the azimuth, here
  // pi / 2: hadron 2 gets +k along y.
  HxStringFragmentation fragmentation;
  std::vector<HxHadron> hadrons;
  const HxStringEnds string = MakeString(2, -2, 300. * MeV, {0., 0., 1.});
  Script({0.5, 0.999, 0.5, 0.5, 0.25});
  fragmentation.Fragment(string, hadrons);
  EXPECT_EQ(Draws(), 5u);
  ASSERT_EQ(hadrons.size(), 2u);
  EXPECT_EQ(hadrons[0].GetPDGEncoding(), 211);
  EXPECT_EQ(hadrons[1].GetPDGEncoding(), -211);
  EXPECT_GT(hadrons[0].momentum.pz(), 0.);
  EXPECT_NEAR(hadrons[1].momentum.px(), 0., 1e-9 * MeV);
  EXPECT_GT(hadrons[1].momentum.py(), 0.);
  EXPECT_NEAR(hadrons[0].momentum.py(), -hadrons[1].momentum.py(), 1e-9 * MeV);
  // |k| = 0 with pi0 pi0: back to back along the axis.
  hadrons.clear();
  Script({0.5, 0.1, 0., 0., 0.7});
  fragmentation.Fragment(string, hadrons);
  EXPECT_EQ(Draws(), 5u);
  ASSERT_EQ(hadrons.size(), 2u);
  EXPECT_EQ(hadrons[0].GetPDGEncoding(), 111);
  EXPECT_NEAR(hadrons[0].momentum.perp(), 0., 1e-9 * MeV);
  EXPECT_NEAR(hadrons[0].momentum.pz(), -hadrons[1].momentum.pz(), 1e-9 * MeV);
}

struct BadParameter {
  const char* what;
  std::function<void(HxLundParameters&)> set;
};

TEST(StringFragmentationParameters, OutOfRangeParametersAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<BadParameter> cases = {
      {"a < 0", [](HxLundParameters& p) { p.a = -0.1; }},
      {"a + aDiquark < 0", [](HxLundParameters& p) { p.aDiquark = -1.; }},
      {"b = 0", [](HxLundParameters& p) { p.b = 0.; }},
      {"b NaN", [nan](HxLundParameters& p) { p.b = nan; }},
      {"sigmaPt < 0", [](HxLundParameters& p) { p.sigmaPt = -1. * MeV; }},
      {"s/u < 0", [](HxLundParameters& p) { p.strangeSuppression = -0.2; }},
      {"qq/q NaN", [nan](HxLundParameters& p) { p.diquarkSuppression = nan; }},
      {"vector ratio < 0", [](HxLundParameters& p) { p.vectorLight = -1.; }},
      {"eta above 1", [](HxLundParameters& p) { p.etaSuppression = 1.5; }},
      {"stopSmear 1", [](HxLundParameters& p) { p.stopSmear = 1.; }},
      {"no tries", [](HxLundParameters& p) { p.maxTries = 0; }},
      {"no finish tries", [](HxLundParameters& p) { p.finishTries = 0; }},
  };
  hxtest::HxcoutCapture quiet;
  for (const BadParameter& c : cases) {
    HxLundParameters p;
    c.set(p);
    EXPECT_THROW(HxStringFragmentation{p}, HxHadronicException) << c.what;
  }
  EXPECT_NO_THROW(HxStringFragmentation{HxLundParameters()});
}

} // namespace
