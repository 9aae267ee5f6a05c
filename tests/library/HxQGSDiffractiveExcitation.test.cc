// Tests of the double-diffractive excitation: early returns, excitation thresholds and
// on-shell branches with scripted draws, conservation laws over seeded random pairs, and the
// two samplers.
#include "HxQGSDiffractiveExcitation.hh"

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
#include <limits>
#include <string>
#include <vector>

namespace {

using CLHEP::Hep3Vector;
using CLHEP::HepLorentzVector;
using CLHEP::MeV;

using hxtest::Mass;
using hxtest::OnShell;
using hxtest::RandomDirection;
using hxtest::Uniform;

// The hadrons sit at a point off the origin, which an excitation must not move.
class TestHadron : public hxtest::TestHadron {
public:
  TestHadron(int pdgCode, const HepLorentzVector& p)
      : hxtest::TestHadron(pdgCode, p,
                           Hep3Vector(1. * CLHEP::fermi, -2. * CLHEP::fermi, 3. * CLHEP::fermi)) {}
};

double Kallen(double s, double a, double b) {
  return (s * s + a * a + b * b - 2. * s * a - 2. * s * b - 2. * a * b) * 0.25 / s;
}

// Two hadrons of masses m1, m2 back to back in their centre-of-mass frame, the projectile
// along `direction`, then boosted by `beta`.
void MakePair(double sqrtS, double m1, double m2, const Hep3Vector& direction,
              const Hep3Vector& beta, HepLorentzVector& p1, HepLorentzVector& p2) {
  const double p = std::sqrt(Kallen(sqrtS * sqrtS, m1 * m1, m2 * m2));
  p1 = OnShell(p * direction.unit(), m1).boost(beta);
  p2 = OnShell(-p * direction.unit(), m2).boost(beta);
}

bool Near(double a, double b, double relative) {
  return std::abs(a - b) <= relative * std::max(std::abs(a), std::abs(b));
}

class DoubleDiffractionScripted : public hxtest::ScriptedEngineTest {
protected:
  HxQGSDiffractiveExcitation excitation;
};

// ---------------------------------------------------------------------------------------
// Early returns

struct EarlyReturnCase {
  const char* name;
  int projectileCode;
  int targetCode;
  HepLorentzVector projectile;
  HepLorentzVector target;
};

TEST_F(DoubleDiffractionScripted, EarlyReturnsLeaveHadronsUntouchedAndDrawNothing) {
  const double mp = Mass(2212);
  // Total energy sqrt(S) of two protons back to back with momentum p.
  const double pBelow = std::sqrt(std::pow(2199.9 * MeV / 2., 2) - mp * mp);
  const double mOmega = Mass(3334);
  // Omegas far below their mass shell: sqrt(S) = 2500 MeV, less than twice their mass.
  const double pOmega = 1000. * MeV;
  const double eOmega = 1250. * MeV;
  const std::vector<EarlyReturnCase> cases = {
      {"sqrtS just below 2200 MeV", 2212, 2212, OnShell(Hep3Vector(0., 0., pBelow), mp),
       OnShell(Hep3Vector(0., 0., -pBelow), mp)},
      {"projectile backwards in the boosted frame", 2212, 2212,
       OnShell(Hep3Vector(0., 0., -20000. * MeV), mp), OnShell(Hep3Vector(), mp)},
      {"projectile transverse in the boosted frame (z = 0)", 211, 2212,
       OnShell(Hep3Vector(5000. * MeV, 0., 0.), Mass(211)),
       OnShell(Hep3Vector(-5000. * MeV, 0., 0.), mp)},
      {"negative cms momentum squared after putting on shell", 3334, 3334,
       HepLorentzVector(0., 0., pOmega, eOmega), HepLorentzVector(0., 0., -pOmega, eOmega)},
      // No rest frame: CLHEP cannot boost into it.
      {"total energy zero", 2212, 2212, HepLorentzVector(0., 0., 3000. * MeV, 1000. * MeV),
       HepLorentzVector(0., 0., -1000. * MeV, -1000. * MeV)},
      {"space-like total four-momentum", 2212, 2212,
       HepLorentzVector(0., 0., 5000. * MeV, 1000. * MeV), HepLorentzVector(0., 0., 0., mp)},
      {"light-like total four-momentum", 2212, 2212,
       HepLorentzVector(0., 0., 3000. * MeV, 2000. * MeV),
       HepLorentzVector(0., 0., 0., 1000. * MeV)},
  };
  ASSERT_LT(2. * eOmega, 2. * mOmega);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Script({});
    TestHadron projectile(c.projectileCode, c.projectile);
    TestHadron target(c.targetCode, c.target);
    EXPECT_FALSE(excitation.ExciteParticipants(&projectile, &target));
    EXPECT_EQ(projectile.Get4Momentum(), c.projectile);
    EXPECT_EQ(target.Get4Momentum(), c.target);
    EXPECT_EQ(Draws(), 0u);
  }
}

TEST_F(DoubleDiffractionScripted, GivesUpAfter1099RejectedAttempts) {
  // u = 0 everywhere: no transverse momentum, both light-cone momenta at their lower bounds,
  // so neither hadron gets near its threshold and every attempt is rejected.
  std::vector<double> script(1099 * 4, 0.);
  Script(script);
  HepLorentzVector p1;
  HepLorentzVector p2;
  MakePair(20000. * MeV, Mass(2212), Mass(2112), Hep3Vector(0.3, 0.4, 1.), Hep3Vector(0.1, 0., 0.2),
           p1, p2);
  TestHadron projectile(2212, p1);
  TestHadron target(2112, p2);
  EXPECT_FALSE(excitation.ExciteParticipants(&projectile, &target));
  EXPECT_EQ(Draws(), 1099u * 4u); // the script would fail the test on one draw more
  EXPECT_EQ(projectile.Get4Momentum(), p1);
  EXPECT_EQ(target.Get4Momentum(), p2);
}

// ---------------------------------------------------------------------------------------
// Thresholds and on-shell branches, with the draws chosen so that the first attempt's
// candidates have the invariant masses squared (x1, x2). The pair starts in its
// centre-of-mass frame along z, so transverse components can be compared directly.

enum class Outcome { BothExcited, ProjectileOnShell, TargetOnShell, Retry };

struct ThresholdCase {
  int projectileCode;
  double x1; // candidate projectile mass squared, MeV^2
  double x2; // candidate target mass squared, MeV^2
  double ptDraw;
  Outcome outcome;
};

const double kSqrtS = 10000. * MeV;
const double kAveragePt2 = 300000. * MeV * MeV;

class ThresholdFixture : public DoubleDiffractionScripted {
protected:
  struct Attempt {
    std::vector<double> draws;
    Hep3Vector qt;
    double q1Minus;
    double q2Plus;
    double mt1Sq;
    double mt2Sq;
  };

  // Draws of one attempt (pt, azimuth, Q1-, Q2+) whose candidates have masses squared x1, x2.
  static Attempt Plan(double m1, double m2, double x1, double x2, double ptDraw) {
    const double s = kSqrtS * kSqrtS;
    const double pStar2 = Kallen(s, m1 * m1, m2 * m2);
    const double phiDraw = 0.125;
    const double pt =
        std::sqrt(-kAveragePt2 * std::log(1. + ptDraw * (std::exp(-pStar2 / kAveragePt2) - 1.)));
    Attempt a;
    a.qt = Hep3Vector(pt * std::cos(CLHEP::twopi * phiDraw), pt * std::sin(CLHEP::twopi * phiDraw),
                      0.);
    const double qt2 = a.qt.mag2();
    a.mt1Sq = m1 * m1 + qt2;
    a.mt2Sq = m2 * m2 + qt2;
    const double pPrime2 = Kallen(s, a.mt1Sq, a.mt2Sq);
    const double pPrime = std::sqrt(pPrime2);
    // plus1 * minus1 = x1 + qt2 with plus1 = sqrtS - Q2+, minus1 = Q1-; likewise for the target.
    const double y1 = x1 + qt2;
    const double y2 = x2 + qt2;
    const double c = (y1 - y2) / kSqrtS;
    a.q2Plus = ((kSqrtS - c) - std::sqrt((kSqrtS - c) * (kSqrtS - c) - 4. * y2)) / 2.;
    a.q1Minus = a.q2Plus + c;
    const double min1 = std::sqrt(a.mt1Sq + pPrime2) - pPrime;
    const double min2 = std::sqrt(a.mt2Sq + pPrime2) - pPrime;
    const double max1 = kSqrtS - std::sqrt(a.mt2Sq);
    const double max2 = kSqrtS - std::sqrt(a.mt1Sq);
    const double u1 = std::log(a.q1Minus / min1) / std::log(max1 / min1);
    const double u2 = std::log(a.q2Plus / min2) / std::log(max2 / min2);
    EXPECT_GT(u1, 0.);
    EXPECT_LT(u1, 1.);
    EXPECT_GT(u2, 0.);
    EXPECT_LT(u2, 1.);
    a.draws = {ptDraw, phiDraw, u1, u2};
    return a;
  }
};

TEST_F(ThresholdFixture, ThresholdsDependOnProjectileSpecies) {
  const std::vector<ThresholdCase> cases = {
      // Pions count as excited from 1.0e6 MeV^2 on.
      {211, 1.1e6, 9.0e6, 0., Outcome::BothExcited},
      {-211, 1.1e6, 9.0e6, 0., Outcome::BothExcited},
      {111, 1.1e6, 9.0e6, 0., Outcome::BothExcited},
      {211, 1.1e6, 9.0e6, 0.6, Outcome::BothExcited},
      {211, 0.95e6, 9.0e6, 0., Outcome::ProjectileOnShell},
      // Kaons, baryons and every target need 1.21e6 MeV^2.
      {321, 1.1e6, 9.0e6, 0., Outcome::ProjectileOnShell},
      {-321, 1.1e6, 9.0e6, 0.6, Outcome::ProjectileOnShell},
      {2212, 1.1e6, 9.0e6, 0., Outcome::ProjectileOnShell},
      {2212, 1.25e6, 9.0e6, 0., Outcome::BothExcited},
      {2212, 4.0e6, 1.1e6, 0.6, Outcome::TargetOnShell},
      {211, 1.1e6, 1.1e6, 0., Outcome::TargetOnShell},
      // Neither excited, or a candidate below its own mass: the next attempt is taken.
      {2212, 1.1e6, 1.1e6, 0., Outcome::Retry},
      {211, 0.95e6, 1.1e6, 0., Outcome::Retry},
      {2212, 0.5e6, 60.0e6, 0.6, Outcome::Retry},
      {2212, 60.0e6, 0.5e6, 0.6, Outcome::Retry},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "projectile " << c.projectileCode << ", x1 " << c.x1
                                      << ", x2 " << c.x2 << ", pt draw " << c.ptDraw);
    const double m1 = Mass(c.projectileCode);
    const double m2 = Mass(2212);
    Attempt a = Plan(m1, m2, c.x1, c.x2, c.ptDraw);
    std::vector<double> script = a.draws;
    double expected1 = c.x1;
    double expected2 = c.x2;
    if (c.outcome == Outcome::Retry) {
      a = Plan(m1, m2, 4.0e6, 9.0e6, 0.3);
      script.insert(script.end(), a.draws.begin(), a.draws.end());
      expected1 = 4.0e6;
      expected2 = 9.0e6;
    } else if (c.outcome == Outcome::ProjectileOnShell) {
      expected1 = m1 * m1;
      expected2 = a.q2Plus * (kSqrtS - a.mt1Sq / (kSqrtS - a.q2Plus)) - a.qt.mag2();
    } else if (c.outcome == Outcome::TargetOnShell) {
      expected2 = m2 * m2;
      expected1 = a.q1Minus * (kSqrtS - a.mt2Sq / (kSqrtS - a.q1Minus)) - a.qt.mag2();
    }
    Script(script);
    HepLorentzVector p1;
    HepLorentzVector p2;
    MakePair(kSqrtS, m1, m2, Hep3Vector(0., 0., 1.), Hep3Vector(), p1, p2);
    TestHadron projectile(c.projectileCode, p1);
    TestHadron target(2212, p2);
    ASSERT_TRUE(excitation.ExciteParticipants(&projectile, &target));
    EXPECT_EQ(Draws(), script.size());
    const HepLorentzVector& r1 = projectile.Get4Momentum();
    const HepLorentzVector& r2 = target.Get4Momentum();
    EXPECT_TRUE(Near(r1.mag2(), expected1, 1e-7)) << r1.mag2() << " vs " << expected1;
    EXPECT_TRUE(Near(r2.mag2(), expected2, 1e-7)) << r2.mag2() << " vs " << expected2;
    // The exchanged transverse momentum, +qt to the projectile and -qt to the target.
    EXPECT_NEAR(r1.px(), a.qt.x(), 1e-9 * kSqrtS);
    EXPECT_NEAR(r1.py(), a.qt.y(), 1e-9 * kSqrtS);
    EXPECT_NEAR(r2.px(), -a.qt.x(), 1e-9 * kSqrtS);
    EXPECT_NEAR(r2.py(), -a.qt.y(), 1e-9 * kSqrtS);
    const HepLorentzVector sum = r1 + r2;
    EXPECT_NEAR(sum.e(), kSqrtS, 1e-9 * kSqrtS);
    EXPECT_NEAR(sum.vect().mag(), 0., 1e-9 * kSqrtS);
  }
}

// ---------------------------------------------------------------------------------------
// Conservation over seeded random pairs at several energies and directions.

class DoubleDiffractionSeeded : public hxtest::SeededEngineTest {
protected:
  HxQGSDiffractiveExcitation excitation;
};

TEST_F(DoubleDiffractionSeeded, SuccessfulExcitationsConserveFourMomentumAndKeepMassesUp) {
  const std::vector<double> energies = {2300. * MeV, 5000. * MeV, 20. * CLHEP::GeV,
                                        200. * CLHEP::GeV, 10. * CLHEP::TeV};
  const std::vector<int> projectiles = {211, -211, 111, 321, -321, 2212, 2112, -2212};
  const std::vector<int> targets = {2212, 2112};
  // Input mass states: on shell, already excited, both below their particles' masses, and an
  // excited projectile with a target below its mass.
  enum { kOnShell, kExcited, kBelowShell, kTargetBelowShell };
  const int pairsPerEnergy = 800;
  for (const double sqrtS : energies) {
    int successes = 0;
    for (int i = 0; i < pairsPerEnergy; ++i) {
      const int code1 = projectiles[i % projectiles.size()];
      const int code2 = targets[(i / projectiles.size()) % targets.size()];
      const int state = (i / 16) % 4;
      const double def1 = Mass(code1);
      const double def2 = Mass(code2);
      double m1 = def1;
      double m2 = def2;
      if (state == kExcited || state == kTargetBelowShell) {
        const double room = std::min(400. * MeV, 0.45 * (sqrtS - def1 - def2));
        m1 = def1 + Uniform(0.05, 1.) * room;
        m2 = state == kExcited ? def2 + Uniform(0.05, 1.) * room : def2 * Uniform(0.5, 0.99);
      } else if (state == kBelowShell) {
        m1 = def1 * Uniform(0.5, 0.99);
        m2 = def2 * Uniform(0.5, 0.99);
      }
      const double betaMax = 0.9;
      const Hep3Vector beta = Uniform(0., betaMax) * RandomDirection(-1.);
      HepLorentzVector p1;
      HepLorentzVector p2;
      MakePair(sqrtS, m1, m2, RandomDirection(0.05), beta, p1, p2);
      TestHadron projectile(code1, p1);
      TestHadron target(code2, p2);
      SCOPED_TRACE(::testing::Message() << "sqrtS " << sqrtS << " pair " << i << " (" << code1
                                        << ", " << code2 << ", state " << state << ")");
      if (!excitation.ExciteParticipants(&projectile, &target)) {
        EXPECT_EQ(projectile.Get4Momentum(), p1);
        EXPECT_EQ(target.Get4Momentum(), p2);
        continue;
      }
      ++successes;
      const HepLorentzVector& r1 = projectile.Get4Momentum();
      const HepLorentzVector& r2 = target.Get4Momentum();
      // Putting hadrons on shell at the cms momentum of their masses keeps the total, so the
      // sum of the results is always the sum of the inputs.
      const HepLorentzVector expected = p1 + p2;
      const double M1 = std::max(def1, m1);
      const double M2 = std::max(def2, m2);
      const HepLorentzVector out = r1 + r2;
      const double scale = expected.e();
      const double tolerance = 1e-10 * scale;
      EXPECT_NEAR(out.px(), expected.px(), tolerance);
      EXPECT_NEAR(out.py(), expected.py(), tolerance);
      EXPECT_NEAR(out.pz(), expected.pz(), tolerance);
      EXPECT_NEAR(out.e(), expected.e(), tolerance);

      // Masses: never below the mass each hadron entered with (or its particle's mass); the
      // excited side at or above its threshold; a side below it is back on its shell.
      const double mass2Tolerance = 1e-12 * scale * scale;
      const double threshold1 = (code1 == 211 || code1 == -211 || code1 == 111) ? 1.0e6 : 1.21e6;
      const double threshold2 = 1.21e6;
      const double mass1Sq = r1.mag2();
      const double mass2Sq = r2.mag2();
      EXPECT_GE(mass1Sq, M1 * M1 - mass2Tolerance);
      EXPECT_GE(mass2Sq, M2 * M2 - mass2Tolerance);
      const bool excited1 = mass1Sq >= threshold1 - mass2Tolerance;
      const bool excited2 = mass2Sq >= threshold2 - mass2Tolerance;
      EXPECT_TRUE(excited1 || excited2);
      if (!excited1) {
        EXPECT_NEAR(mass1Sq, M1 * M1, mass2Tolerance);
      }
      if (!excited2) {
        EXPECT_NEAR(mass2Sq, M2 * M2, mass2Tolerance);
      }
      // Only the four-momenta change.
      EXPECT_EQ(projectile.GetDefinition(),
                HxParticleTable::GetParticleTable()->FindParticle(code1));
      EXPECT_EQ(projectile.GetPosition(),
                Hep3Vector(1. * CLHEP::fermi, -2. * CLHEP::fermi, 3. * CLHEP::fermi));
    }
    // Excitation must actually happen at every energy, or the checks above test nothing.
    EXPECT_GT(successes, pairsPerEnergy / 4) << "sqrtS " << sqrtS;
  }
}

// ---------------------------------------------------------------------------------------
// Samplers

TEST_F(DoubleDiffractionScripted, ChoosePFollowsItsFormula) {
  Script({0., 0.5, 0.75});
  EXPECT_DOUBLE_EQ(excitation.ChooseP(10. * MeV, 1000. * MeV), 10. * MeV);
  EXPECT_DOUBLE_EQ(excitation.ChooseP(10. * MeV, 1000. * MeV), 100. * MeV);
  EXPECT_DOUBLE_EQ(excitation.ChooseP(1. * MeV, 10000. * MeV), 1000. * MeV);
  EXPECT_EQ(Draws(), 3u);
  // A NaN bound passes both tests.
  Script({0.5});
  EXPECT_TRUE(std::isnan(excitation.ChooseP(std::nan(""), 5. * MeV)));
  EXPECT_EQ(Draws(), 1u);
}

struct InvalidRange {
  double pMin;
  double pMax;
  const char* line;
};

TEST_F(DoubleDiffractionScripted, ChoosePRejectsEmptyOrNonPositiveRanges) {
  unsetenv("DumpCoreOnHadronicException");
  const std::vector<InvalidRange> cases = {
      {1., 1., " Pmin, range : 1 , 0\n"},
      {0., 5., " Pmin, range : 0 , 5\n"},
      {-2., 5., " Pmin, range : -2 , 7\n"},
      {5., 1., " Pmin, range : 5 , -4\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Script({});
    hxtest::HxcoutCapture out;
    try {
      excitation.ChooseP(c.pMin * MeV, c.pMax * MeV);
      ADD_FAILURE() << "no exception";
    } catch (const HxHadronicException& e) {
      EXPECT_EQ(e.GetFile(), "src/HxQGSDiffractiveExcitation");
      EXPECT_EQ(e.GetLine(), 446);
      EXPECT_EQ(e.GetMessage(), "HxQGSDiffractiveExcitation::ChooseP : Invalid arguments ");
    }
    EXPECT_EQ(out.str(), std::string(c.line) +
                             "In src/HxQGSDiffractiveExcitation, line 446: \n"
                             "===> HxQGSDiffractiveExcitation::ChooseP : Invalid arguments \n");
    EXPECT_EQ(Draws(), 0u);
  }
}

class SamplersSeeded : public hxtest::SeededEngineTest {
protected:
  HxQGSDiffractiveExcitation excitation;
};

TEST_F(SamplersSeeded, ChoosePIsLogUniform) {
  const double pMin = 5. * MeV;
  const double pMax = 20000. * MeV;
  const int n = 40000;
  double sum = 0.;
  double sum2 = 0.;
  for (int i = 0; i < n; ++i) {
    const double p = excitation.ChooseP(pMin, pMax);
    ASSERT_GE(p, pMin);
    ASSERT_LE(p, pMax);
    const double t = std::log(p / pMin) / std::log(pMax / pMin); // uniform on [0, 1]
    sum += t;
    sum2 += t * t;
  }
  // Mean 1/2 (sd 1/sqrt(12)), mean of t^2 1/3 (sd sqrt(4/45)); five standard errors.
  EXPECT_NEAR(sum / n, 0.5, 5. * std::sqrt(1. / 12. / n));
  EXPECT_NEAR(sum2 / n, 1. / 3., 5. * std::sqrt(4. / 45. / n));
}

TEST_F(DoubleDiffractionScripted, GaussianPtDrawsPtThenAzimuth) {
  const double a = 300000. * MeV * MeV;
  const double b = 2.0e6 * MeV * MeV;
  Script({0.5, 0.25});
  const Hep3Vector v = excitation.GaussianPt(a, b);
  const double pt2 = -a * std::log(1. + 0.5 * (std::exp(-b / a) - 1.));
  EXPECT_NEAR(v.x(), 0., 1e-9);
  EXPECT_DOUBLE_EQ(v.y(), std::sqrt(pt2));
  EXPECT_EQ(v.z(), 0.);
  EXPECT_EQ(Draws(), 2u);
}

TEST_F(SamplersSeeded, GaussianPtNeverExceedsItsCut) {
  struct Case {
    double averagePt2;
    double maxPt2;
  };
  // Cuts far below, near and far above the scale, including the string's 0.25 MeV^2 scale.
  const std::vector<Case> cases = {{300000., 1000.}, {300000., 300000.}, {300000., 1.0e9},
                                   {0.25, 1.0e6},    {0.25, 0.01},       {1.0e6, 0.}};
  for (const auto& c : cases) {
    double sum = 0.;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
      const Hep3Vector v = excitation.GaussianPt(c.averagePt2, c.maxPt2);
      ASSERT_EQ(v.z(), 0.);
      ASSERT_LE(v.perp2(), c.maxPt2 * (1. + 1e-12)) << c.averagePt2 << ", " << c.maxPt2;
      sum += v.perp2();
    }
    if (c.maxPt2 > 100. * c.averagePt2) {
      // Practically uncut: the exponential's mean, five standard errors.
      EXPECT_NEAR(sum / n, c.averagePt2, 5. * c.averagePt2 / std::sqrt(n));
    }
  }
}

} // namespace
