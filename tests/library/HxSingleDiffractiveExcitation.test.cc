// Tests of the single-diffractive excitation: choice of the excited side, early return,
// give-up rule, conservation over seeded random pairs, and its two samplers.
#include "HxSingleDiffractiveExcitation.hh"

#include "HxHadronicException.hh"
#include "HxParticleDefinition.hh"
#include "HxParticleTable.hh"
#include "HxVSplitableHadron.hh"
#include "ScriptedEngine.hh"
#include "TestHadron.hh"

#include <CLHEP/Random/Random.h>
#include <CLHEP/Units/PhysicalConstants.h>
#include <CLHEP/Units/SystemOfUnits.h>
#include <CLHEP/Vector/LorentzVector.h>
#include <CLHEP/Vector/ThreeVector.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using CLHEP::Hep3Vector;
using CLHEP::HepLorentzVector;
using CLHEP::MeV;

using hxtest::Mass;
using hxtest::OnShell;
using hxtest::RandomDirection;
using hxtest::TestHadron;
using hxtest::Uniform;

// Masses m1, m2 back to back in their centre-of-mass frame, the projectile along
// `direction`, then boosted by `beta`.
void MakePair(double sqrtS, double m1, double m2, const Hep3Vector& direction,
              const Hep3Vector& beta, HepLorentzVector& p1, HepLorentzVector& p2) {
  const double s = sqrtS * sqrtS;
  const double a = m1 * m1;
  const double b = m2 * m2;
  const double p =
      std::sqrt((s * s + a * a + b * b - 2. * s * a - 2. * s * b - 2. * a * b) / (4. * s));
  p1 = OnShell(p * direction.unit(), m1).boost(beta);
  p2 = OnShell(-p * direction.unit(), m2).boost(beta);
}

// The participants' settings: sigma 600 MeV, mass gap 250 MeV, 250 MeV for xMin.
HxSingleDiffractiveExcitation MakeExcitation() {
  return HxSingleDiffractiveExcitation(600. * MeV, 250. * MeV, 250. * MeV);
}

class SingleDiffractionScripted : public hxtest::ScriptedEngineTest {
protected:
  HxSingleDiffractiveExcitation excitation = MakeExcitation();
};

TEST_F(SingleDiffractionScripted, ProjectileBackwardsReturnsFalseAfterOneDraw) {
  for (const double r : {0.3, 0.7}) {
    Script({r});
    const HepLorentzVector p1 = OnShell(Hep3Vector(0., 0., -20000. * MeV), Mass(2212));
    const HepLorentzVector p2 = OnShell(Hep3Vector(), Mass(2112));
    TestHadron projectile(2212, p1);
    TestHadron target(2112, p2);
    EXPECT_FALSE(excitation.ExciteParticipants(&projectile, &target));
    EXPECT_EQ(Draws(), 1u);
    EXPECT_EQ(projectile.Get4Momentum(), p1);
    EXPECT_EQ(target.Get4Momentum(), p2);
  }
}

// A pair whose total four-momentum is not time-like has no rest frame to excite it in.
TEST_F(SingleDiffractionScripted, PairWithoutRestFrameReturnsFalseAfterOneDraw) {
  const std::vector<std::pair<HepLorentzVector, HepLorentzVector>> pairs = {
      {HepLorentzVector(0., 0., 3000. * MeV, 1000. * MeV),
       HepLorentzVector(0., 0., -1000. * MeV, -1000. * MeV)},
      {HepLorentzVector(0., 0., 5000. * MeV, 1000. * MeV), OnShell(Hep3Vector(), Mass(2112))},
  };
  for (const auto& [p1, p2] : pairs) {
    Script({0.3});
    TestHadron projectile(2212, p1);
    TestHadron target(2112, p2);
    EXPECT_FALSE(excitation.ExciteParticipants(&projectile, &target));
    EXPECT_EQ(Draws(), 1u);
    EXPECT_EQ(projectile.Get4Momentum(), p1);
    EXPECT_EQ(target.Get4Momentum(), p2);
  }
}

TEST_F(SingleDiffractionScripted, FirstDrawChoosesTheSideKeptOnShell) {
  struct Case {
    double r;
    bool projectileKept;
    double x1Draw;
    double x2Draw;
  };
  // Strictly above 0.5 keeps the projectile; 0.5 itself excites it. The fraction of the side
  // kept on shell is drawn near 1, where it would not excite the other side enough: the
  // attempt succeeds only if the excited side's fraction is used.
  const std::vector<Case> cases = {{0.7, true, 0.99, 0.1},
                                   {0.5000001, true, 0.99, 0.1},
                                   {0.5, false, 0.1, 0.99},
                                   {0.3, false, 0.1, 0.99}};
  const double sqrtS = 10000. * MeV;
  const double m1 = Mass(2212);
  const double m2 = Mass(2112);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.r);
    // The projectile arrives excited: a kept projectile still leaves with its particle's mass.
    HepLorentzVector p1;
    HepLorentzVector p2;
    MakePair(sqrtS, m1 + 300. * MeV, m2, Hep3Vector(0., 0., 1.), Hep3Vector(), p1, p2);
    TestHadron projectile(2212, p1);
    TestHadron target(2112, p2);
    // r; pt^2 = 720000 MeV^2 * ln 2, azimuth 90 degrees; x1 and x2, each accepted at once.
    Script({c.r, 0.5, 0.25, c.x1Draw, 0., c.x2Draw, 0.});
    ASSERT_TRUE(excitation.ExciteParticipants(&projectile, &target));
    EXPECT_EQ(Draws(), 7u);
    const HepLorentzVector& r1 = projectile.Get4Momentum();
    const HepLorentzVector& r2 = target.Get4Momentum();
    const double pt = std::sqrt(720000. * std::log(2.)) * MeV;
    EXPECT_NEAR(r1.px(), 0., 1e-9 * sqrtS);
    EXPECT_NEAR(r1.py(), pt, 1e-9 * sqrtS);
    EXPECT_NEAR(r2.py(), -pt, 1e-9 * sqrtS);
    const HepLorentzVector sum = r1 + r2;
    EXPECT_NEAR(sum.e(), sqrtS, 1e-9 * sqrtS);
    EXPECT_NEAR(sum.vect().mag(), 0., 1e-9 * sqrtS);
    const double kept2 = c.projectileKept ? r1.mag2() : r2.mag2();
    const double excited2 = c.projectileKept ? r2.mag2() : r1.mag2();
    const double keptMass = c.projectileKept ? m1 : m2;
    const double excitedMass = c.projectileKept ? m2 : m1;
    EXPECT_NEAR(kept2, keptMass * keptMass, 1e-6 * keptMass * keptMass);
    EXPECT_GT(excited2, (excitedMass + 250. * MeV) * (excitedMass + 250. * MeV));
    // The excited side takes qt^2 / (x P) of light-cone momentum from the kept side's
    // opposite component, with its own fraction x = xMin + u (1 - xMin), xMin = 250 MeV / sqrtS.
    const double xMin = 250. * MeV / sqrtS;
    if (c.projectileKept) {
      const double x2 = xMin + c.x2Draw * (1. - xMin);
      EXPECT_NEAR(r2.plus(), p2.plus() + pt * pt / (x2 * p2.minus()), 1e-9 * sqrtS);
    } else {
      const double x1 = xMin + c.x1Draw * (1. - xMin);
      EXPECT_NEAR(r1.minus(), p1.minus() + pt * pt / (x1 * p1.plus()), 1e-9 * sqrtS);
    }
  }
}

TEST_F(SingleDiffractionScripted, TransverseMomentumIsCutAtTheTargetCmsMomentum) {
  // At sqrtS = 3000 MeV the cms momentum squared is about 1.37e6 MeV^2: pt^2 = ln(0.1) *
  // -720000 MeV^2 = 1.66e6 MeV^2 is drawn again, ln(0.3) * -720000 MeV^2 = 0.87e6 is taken.
  const double sqrtS = 3000. * MeV;
  HepLorentzVector p1;
  HepLorentzVector p2;
  MakePair(sqrtS, Mass(2212), Mass(2112), Hep3Vector(0., 0., 1.), Hep3Vector(), p1, p2);
  ASSERT_LT(p2.pz() * p2.pz(), 1.66e6);
  ASSERT_GT(p2.pz() * p2.pz(), 0.87e6);
  TestHadron projectile(2212, p1);
  TestHadron target(2112, p2);
  // Projectile excited, with x1 = xMin + 0.2 (1 - xMin).
  Script({0.3, 0.1, 0.3, 0.25, 0.2, 0., 0.9, 0.});
  ASSERT_TRUE(excitation.ExciteParticipants(&projectile, &target));
  EXPECT_EQ(Draws(), 8u);
  const double pt = std::sqrt(std::log(0.3) * -720000.) * MeV;
  EXPECT_NEAR(projectile.Get4Momentum().py(), pt, 1e-9 * sqrtS);
  EXPECT_NEAR(target.Get4Momentum().mag2(), Mass(2112) * Mass(2112), 1e-6 * sqrtS * sqrtS);
  EXPECT_GT(projectile.Get4Momentum().mag2(), std::pow(Mass(2212) + 250. * MeV, 2));
}

TEST_F(SingleDiffractionScripted, GivesUpAfter1099RejectedAttempts) {
  // Target kept; a tiny pt gives the projectile far too little mass in every attempt.
  // Each attempt: pt^2, azimuth, then x1 and x2 accepted at their first try.
  std::vector<double> script = {0.2};
  for (int i = 0; i < 1099; ++i) {
    script.insert(script.end(), {0.999999, 0., 0.5, 0., 0.5, 0.});
  }
  Script(script);
  HepLorentzVector p1;
  HepLorentzVector p2;
  MakePair(20000. * MeV, Mass(2212), Mass(2112), Hep3Vector(0.2, -0.5, 1.),
           Hep3Vector(0., 0.3, -0.1), p1, p2);
  TestHadron projectile(2212, p1);
  TestHadron target(2112, p2);
  EXPECT_FALSE(excitation.ExciteParticipants(&projectile, &target));
  EXPECT_EQ(Draws(), script.size()); // the script would fail the test on one draw more
  EXPECT_EQ(projectile.Get4Momentum(), p1);
  EXPECT_EQ(target.Get4Momentum(), p2);
}

class SingleDiffractionSeeded : public hxtest::SeededEngineTest {
protected:
  HxSingleDiffractiveExcitation excitation = MakeExcitation();
};

TEST_F(SingleDiffractionSeeded, OneSideExcitedTheOtherOnShellFourMomentumConserved) {
  const std::vector<double> energies = {2300. * MeV, 5000. * MeV, 20. * CLHEP::GeV,
                                        200. * CLHEP::GeV, 10. * CLHEP::TeV};
  const std::vector<int> projectiles = {211, -211, 111, 321, -321, 2212, 2112, -2212};
  const std::vector<int> targets = {2212, 2112};
  const int pairsPerEnergy = 800;
  for (const double sqrtS : energies) {
    int successes = 0;
    int projectileKept = 0;
    for (int i = 0; i < pairsPerEnergy; ++i) {
      const int code1 = projectiles[i % projectiles.size()];
      const int code2 = targets[(i / projectiles.size()) % targets.size()];
      const double def1 = Mass(code1);
      const double def2 = Mass(code2);
      // Every third projectile arrives excited; only the particles' masses count here.
      double m1 = def1;
      if (i % 3 == 1) {
        m1 += Uniform(0.05, 1.) * std::min(400. * MeV, 0.45 * (sqrtS - def1 - def2));
      }
      const Hep3Vector beta = Uniform(0., 0.9) * RandomDirection(-1.);
      HepLorentzVector p1;
      HepLorentzVector p2;
      MakePair(sqrtS, m1, def2, RandomDirection(0.05), beta, p1, p2);
      TestHadron projectile(code1, p1);
      TestHadron target(code2, p2);
      SCOPED_TRACE(::testing::Message()
                   << "sqrtS " << sqrtS << " pair " << i << " (" << code1 << ", " << code2 << ")");
      if (!excitation.ExciteParticipants(&projectile, &target)) {
        EXPECT_EQ(projectile.Get4Momentum(), p1);
        EXPECT_EQ(target.Get4Momentum(), p2);
        continue;
      }
      ++successes;
      const HepLorentzVector& r1 = projectile.Get4Momentum();
      const HepLorentzVector& r2 = target.Get4Momentum();
      const HepLorentzVector in = p1 + p2;
      const HepLorentzVector out = r1 + r2;
      const double scale = in.e();
      EXPECT_NEAR(out.px(), in.px(), 1e-10 * scale);
      EXPECT_NEAR(out.py(), in.py(), 1e-10 * scale);
      EXPECT_NEAR(out.pz(), in.pz(), 1e-10 * scale);
      EXPECT_NEAR(out.e(), in.e(), 1e-10 * scale);
      EXPECT_GT(r1.e(), 0.);
      EXPECT_GT(r2.e(), 0.);

      const double tolerance = 1e-12 * scale * scale;
      const double low1 = (def1 + 250. * MeV) * (def1 + 250. * MeV);
      const double low2 = (def2 + 250. * MeV) * (def2 + 250. * MeV);
      const bool onShell1 = std::abs(r1.mag2() - def1 * def1) <= tolerance;
      const bool onShell2 = std::abs(r2.mag2() - def2 * def2) <= tolerance;
      EXPECT_NE(onShell1, onShell2) << r1.mag2() << ", " << r2.mag2();
      if (onShell1) {
        ++projectileKept;
        EXPECT_GT(r2.mag2(), low2 - tolerance);
      } else {
        EXPECT_GT(r1.mag2(), low1 - tolerance);
      }
    }
    // Nearly every pair is excited, and the first draw keeps either side with equal odds
    // (five standard errors).
    EXPECT_GT(successes, pairsPerEnergy * 9 / 10) << "sqrtS " << sqrtS;
    EXPECT_NEAR(projectileKept, 0.5 * successes, 5. * std::sqrt(0.25 * successes))
        << "sqrtS " << sqrtS;
  }
}

// ---------------------------------------------------------------------------------------
// Samplers

// Where rejection would need millions of draws per sample the samplers invert the same
// density with one draw, so that a pair at its threshold or an absurd energy cannot hang.
TEST_F(SingleDiffractionScripted, SamplersInvertWhereRejectionWouldNotEnd) {
  const double scale = -720000. * MeV * MeV;
  for (const double cut : {0., 1e-3 * MeV * MeV, -5. * MeV * MeV}) {
    SCOPED_TRACE(cut);
    Script({0.999999, 0.25});
    const Hep3Vector pt = excitation.GaussianPt(scale, cut);
    EXPECT_EQ(Draws(), 2u);
    EXPECT_LE(pt.mag2(), std::max(cut, 0.) * (1. + 1e-12));
    EXPECT_EQ(pt.z(), 0.);
  }
  const double xMin = 1e-12;
  Script({0.5});
  EXPECT_NEAR(excitation.ChooseX(xMin, 1.), std::sqrt(xMin), 1e-9 * std::sqrt(xMin));
  EXPECT_EQ(Draws(), 1u);
}

TEST_F(SingleDiffractionScripted, GaussianPtRedrawsAboveTheCutThenDrawsTheAzimuth) {
  const double scale = -720000. * MeV * MeV;
  const double cut = 1.0e6 * MeV * MeV;
  // ln(0.001) * scale is about 5.0e6 MeV^2, above the cut: drawn again.
  Script({0.001, 0.5, 0.25});
  const Hep3Vector v = excitation.GaussianPt(scale, cut);
  EXPECT_EQ(Draws(), 3u);
  EXPECT_NEAR(v.x(), 0., 1e-9);
  EXPECT_DOUBLE_EQ(v.y(), std::sqrt(std::log(0.5) * scale));
  EXPECT_EQ(v.z(), 0.);
}

TEST_F(SingleDiffractionScripted, ChooseXAcceptsWithProbabilityXMinOverX) {
  // x = 0.55 is refused with u2 = 0.9 > 0.1 / 0.55; x = 0.19 is taken with u2 = 0.5.
  Script({0.5, 0.9, 0.1, 0.5});
  EXPECT_DOUBLE_EQ(excitation.ChooseX(0.1, 1.0), 0.19);
  EXPECT_EQ(Draws(), 4u);
}

TEST_F(SingleDiffractionScripted, ChooseXRejectsEmptyOrNonPositiveRanges) {
  unsetenv("DumpCoreOnHadronicException");
  struct Case {
    double xMin;
    double xMax;
    const char* line;
  };
  const std::vector<Case> cases = {
      {0.3, 0.3, " Xmin, range : 0.3 , 0\n"},
      {0., 1., " Xmin, range : 0 , 1\n"},
      {-0.5, 1., " Xmin, range : -0.5 , 1.5\n"},
      {2., 1., " Xmin, range : 2 , -1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Script({});
    hxtest::HxcoutCapture out;
    try {
      excitation.ChooseX(c.xMin, c.xMax);
      ADD_FAILURE() << "no exception";
    } catch (const HxHadronicException& e) {
      EXPECT_EQ(e.GetFile(), "src/HxSingleDiffractiveExcitation");
      EXPECT_EQ(e.GetLine(), 215);
      EXPECT_EQ(e.GetMessage(), "HxSingleDiffractiveExcitation::ChooseX : Invalid arguments ");
    }
    EXPECT_EQ(out.str(), std::string(c.line) +
                             "In src/HxSingleDiffractiveExcitation, line 215: \n"
                             "===> HxSingleDiffractiveExcitation::ChooseX : Invalid arguments \n");
    EXPECT_EQ(Draws(), 0u);
  }
}

class SingleSamplersSeeded : public hxtest::SeededEngineTest {
protected:
  HxSingleDiffractiveExcitation excitation = MakeExcitation();
};

TEST_F(SingleSamplersSeeded, ChooseXHasDensityOneOverX) {
  const double xMin = 0.1;
  const int n = 40000;
  double sumT = 0.;
  double sumX = 0.;
  for (int i = 0; i < n; ++i) {
    const double x = excitation.ChooseX(xMin, 1.0);
    ASSERT_GE(x, xMin);
    ASSERT_LE(x, 1.0);
    sumT += std::log(x / xMin) / std::log(1. / xMin); // uniform on [0, 1] for density 1/x
    sumX += x;
  }
  // Mean of x: (1 - xMin) / ln(1 / xMin), variance (1 - xMin^2) / (2 ln(1/xMin)) - mean^2.
  const double l = std::log(1. / xMin);
  const double meanX = (1. - xMin) / l;
  const double varX = (1. - xMin * xMin) / (2. * l) - meanX * meanX;
  EXPECT_NEAR(sumT / n, 0.5, 5. * std::sqrt(1. / 12. / n));
  EXPECT_NEAR(sumX / n, meanX, 5. * std::sqrt(varX / n));
}

TEST_F(SingleSamplersSeeded, GaussianPtIsCutAndHasMeanTwoSigmaSquared) {
  const double scale = -720000. * MeV * MeV;
  struct Case {
    double cut;
    bool checkMean;
  };
  const std::vector<Case> cases = {{1.0e4, false}, {720000., false}, {1.0e12, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cut);
    const int n = 20000;
    double sum = 0.;
    for (int i = 0; i < n; ++i) {
      const Hep3Vector v = excitation.GaussianPt(scale, c.cut);
      ASSERT_EQ(v.z(), 0.);
      ASSERT_LE(v.perp2(), c.cut * (1. + 1e-12));
      sum += v.perp2();
    }
    if (c.checkMean) {
      // Exponential of mean 720000 MeV^2 (standard deviation equal to the mean).
      EXPECT_NEAR(sum / n, 720000., 5. * 720000. / std::sqrt(n));
    }
  }
}

} // namespace
