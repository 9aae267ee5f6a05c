// The four-momentum balance of a collision's strings: hand-made strings for the solution, the
// strings it must leave alone and every failure; real collisions for conservation.
#include "HxStringMomentumBalance.hh"

#include "HxDiffractiveStringBuilder.hh"
#include "HxExcitedString.hh"
#include "HxHadronicException.hh"
#include "HxNucleon.hh"
#include "HxParton.hh"
#include "HxPartonPair.hh"
#include "HxProton.hh"
#include "HxQGSParticipants.hh"
#include "HxReactionProduct.hh"
#include "HxSoftStringBuilder.hh"
#include "HxV3DNucleus.hh"
#include "ScriptedEngine.hh"
#include "detail/HxStringMomentumBalanceBoost.hh"

#include <CLHEP/Units/SystemOfUnits.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using CLHEP::GeV;
using CLHEP::Hep3Vector;
using CLHEP::HepLorentzVector;
using CLHEP::MeV;
using Balance = HxStringMomentumBalance;
using Side = Balance::Side;
using Status = Balance::Status;

// A massless parton of that code with transverse momentum (px, py) and light-cone component
// plus along +z (forward) or minus along -z.
HepLorentzVector Massless(double px, double py, double lightCone, bool forward) {
  const double pt2 = px * px + py * py;
  const double other = pt2 / lightCone;
  const double pz = 0.5 * (lightCone - other);
  return HepLorentzVector(px, py, forward ? pz : -pz, 0.5 * (lightCone + other));
}

// Strings made by hand; the partons' constructors draw their colours and spins from the
// scripted engine, which then runs dry so that a draw of the balance would fail the test.
class HandMadeStrings : public hxtest::ScriptedEngineTest {
protected:
  HxExcitedString* Add(int code1, const HepLorentzVector& p1, int code2, const HepLorentzVector& p2,
                       int collisionType, int direction) {
    Script({0.5, 0.5, 0.5, 0.5});
    auto* a = new HxParton(code1);
    auto* b = new HxParton(code2);
    a->Set4Momentum(p1);
    b->Set4Momentum(p2);
    strings.push_back(std::make_unique<HxExcitedString>(a, b, direction));
    entries.push_back(Balance::MakeEntry(strings.back().get(), collisionType, direction));
    Script({});
    return strings.back().get();
  }
  HepLorentzVector Sum() const {
    HepLorentzVector s;
    for (const auto& st : strings) {
      s += st->Get4Momentum();
    }
    return s;
  }
  std::vector<HepLorentzVector> Partons() const {
    std::vector<HepLorentzVector> v;
    for (const auto& st : strings) {
      v.push_back(st->GetFirstParton()->Get4Momentum());
      v.push_back(st->GetSecondParton()->Get4Momentum());
    }
    return v;
  }
  // One soft collision of a projectile (P+ = 20 GeV) with a target nucleon (P- = 20 GeV):
  // valence quark and diquark of each side, massless and without transverse momentum, so that
  // each hadron keeps only its leading light-cone component, as a soft split-up leaves it.
  void SoftCollision(double ptShift = 0.0) {
    // First pair: the target's quark with the projectile's diquark (direction -1).
    Add(2, Massless(ptShift, 0.0, 8.0 * GeV, false), 2101, Massless(0.0, 0.0, 14.0 * GeV, true),
        HxPartonPair::SOFT, HxPartonPair::TARGET);
    // Second pair: the projectile's quark with the target's diquark (+1).
    Add(1, Massless(0.0, 0.0, 6.0 * GeV, true), 2101, Massless(-ptShift, 0.0, 12.0 * GeV, false),
        HxPartonPair::SOFT, HxPartonPair::PROJECTILE);
  }

  std::vector<std::unique_ptr<HxExcitedString>> strings;
  std::vector<Balance::Entry> entries;
  const Balance balance{};
};

// Projectile (+) and a target nucleon (-) of mass m and light-cone momentum 20 GeV.
HepLorentzVector Hadron(double m, bool forward) {
  const double plus = 20.0 * GeV;
  const double minus = m * m / plus;
  const double pz = 0.5 * (plus - minus);
  return HepLorentzVector(0.0, 0.0, forward ? pz : -pz, 0.5 * (plus + minus));
}

TEST(HxStringMomentumBalanceSides, FollowThePartonPairs) {
  struct Case {
    int type, direction;
    Side first, second;
  } cases[] = {
      {HxPartonPair::SOFT, HxPartonPair::TARGET, Side::Target, Side::Projectile},
      {HxPartonPair::SOFT, HxPartonPair::PROJECTILE, Side::Projectile, Side::Target},
      {HxPartonPair::DIFFRACTIVE, HxPartonPair::PROJECTILE, Side::Projectile, Side::Projectile},
      {HxPartonPair::DIFFRACTIVE, HxPartonPair::TARGET, Side::Target, Side::Target},
  };
  for (const Case& c : cases) {
    const HxPartonPair pair(nullptr, nullptr, c.type, c.direction);
    const Balance::Entry e = Balance::MakeEntry(nullptr, pair);
    EXPECT_EQ(e.first, c.first) << c.type << " " << c.direction;
    EXPECT_EQ(e.second, c.second) << c.type << " " << c.direction;
  }
}

// Without transverse momenta the side invariants vanish and each side is scaled by the
// ratio of the total's light-cone component to its own: alpha = P+ / A+, beta = P- / B-.
TEST_F(HandMadeStrings, SoftStringsWithoutTransverseMomentumTakeTheRatiosOfLightConeSums) {
  SoftCollision();
  const double m = HxProton::Proton()->GetPDGMass();
  const HepLorentzVector total = Hadron(m, true) + Hadron(m, false);
  const Balance::Result r = balance.Balance(entries, total);
  ASSERT_EQ(r.status, Status::Balanced);
  EXPECT_EQ(Draws(), 0u);
  const double plus = total.e() + total.pz();
  const double minus = total.e() - total.pz();
  EXPECT_NEAR(r.projectileScale, plus / (20.0 * GeV), 1e-15);
  EXPECT_NEAR(r.targetScale, minus / (20.0 * GeV), 1e-15);
  EXPECT_EQ(r.transverseBoost.mag(), 0.0);
  const HepLorentzVector d = Sum() - total;
  EXPECT_LE(std::fabs(d.e()) + d.vect().mag(), 1e-12 * total.e());
  for (const HepLorentzVector& p : Partons()) {
    EXPECT_NEAR(p.m2(), 0.0, 1e-9 * MeV * MeV); // still massless
  }
}

// A transverse imbalance (a nucleon's Fermi motion that its soft partons dropped) and
// diffractive strings in the same event: the transverse boost and the side boosts keep every
// diffractive string's mass, the soft strings take up the rest, and the sum is exact.
TEST_F(HandMadeStrings, DiffractiveStringsKeepTheirMassesAndTheSumBecomesExact) {
  SoftCollision(150.0 * MeV);
  // An excited target nucleon of 2.5 GeV, split diffractively.
  const HepLorentzVector excited(120.0 * MeV, -40.0 * MeV, -9.0 * GeV,
                                 std::sqrt(81.0 + 2.5 * 2.5) * GeV);
  const HepLorentzVector q = Massless(300.0 * MeV, 100.0 * MeV, 4.0 * GeV, false);
  HxExcitedString* diffractive =
      Add(1, q, 2203, excited - q, HxPartonPair::DIFFRACTIVE, HxPartonPair::TARGET);
  const double massBefore = diffractive->GetMass();
  const double m = HxProton::Proton()->GetPDGMass();
  // Total: projectile, one nucleon with 200 MeV/c of Fermi motion, and the excited nucleon.
  HepLorentzVector nucleon = Hadron(m, false);
  nucleon.setPx(200.0 * MeV);
  nucleon.setE(std::sqrt(nucleon.vect().mag2() + m * m));
  const HepLorentzVector total = Hadron(m, true) + nucleon + excited;

  const Balance::Result r = balance.Balance(entries, total);
  ASSERT_EQ(r.status, Status::Balanced);
  EXPECT_GT(r.transverseBoost.mag(), 0.0);
  EXPECT_EQ(r.transverseBoost.z(), 0.0);
  const HepLorentzVector d = Sum() - total;
  for (double c : {d.e(), d.px(), d.py(), d.pz()}) {
    EXPECT_LE(std::fabs(c), 1e-12 * total.e());
  }
  EXPECT_NEAR(diffractive->GetMass(), massBefore, 1e-12 * massBefore);
  for (const auto& s : strings) {
    EXPECT_GE(s->GetMass(), Balance::MinimalMass(*s));
  }
}

TEST_F(HandMadeStrings, StringsThatAlreadyBalanceAreLeftAsTheyAre) {
  SoftCollision(150.0 * MeV);
  const std::vector<HepLorentzVector> before = Partons();
  const Balance::Result r = balance.Balance(entries, Sum());
  EXPECT_EQ(r.status, Status::Unchanged);
  EXPECT_TRUE(r.Succeeded());
  EXPECT_EQ(Partons(), before); // bit for bit
  EXPECT_EQ(r.projectileScale, 1.0);
  EXPECT_EQ(r.targetScale, 1.0);
}

// Every failure leaves every parton as it was and reports why.
TEST_F(HandMadeStrings, FailuresLeaveThePartonsUnchanged) {
  const double m = HxProton::Proton()->GetPDGMass();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const HepLorentzVector good = Hadron(m, true) + Hadron(m, false);
  struct Case {
    const char* what;
    HepLorentzVector total;
    Status status;
  } cases[] = {
      {"NaN total energy", HepLorentzVector(0.0, 0.0, good.pz(), nan), Status::NonFinite},
      {"infinite total momentum", HepLorentzVector(inf, 0.0, 0.0, good.e()), Status::NonFinite},
      {"total moving backwards on the light cone",
       HepLorentzVector(0.0, 0.0, -40.0 * GeV, 40.0 * GeV), Status::NoLightCone},
      {"space-like total", HepLorentzVector(0.0, 0.0, 50.0 * GeV, 40.0 * GeV), Status::NoLightCone},
  };
  SoftCollision();
  const std::vector<HepLorentzVector> before = Partons();
  for (const Case& c : cases) {
    const Balance::Result r = balance.Balance(entries, c.total);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_FALSE(r.Succeeded()) << c.what;
    EXPECT_EQ(r.projectileScale, 1.0) << c.what;
    EXPECT_EQ(Partons(), before) << c.what;
  }
  EXPECT_EQ(Draws(), 0u);
}

// Sides whose partons carry large transverse momenta against each other are heavy: a total of
// the same light-cone momenta but little mass cannot be shared between them.
TEST_F(HandMadeStrings, SidesTooHeavyForTheTotalHaveNoSolution) {
  Add(2, Massless(3.0 * GeV, 0.0, 8.0 * GeV, false), 2101,
      Massless(-3.0 * GeV, 0.0, 14.0 * GeV, true), HxPartonPair::SOFT, HxPartonPair::TARGET);
  Add(1, Massless(3.0 * GeV, 0.0, 6.0 * GeV, true), 2101,
      Massless(-3.0 * GeV, 0.0, 12.0 * GeV, false), HxPartonPair::SOFT, HxPartonPair::PROJECTILE);
  const std::vector<HepLorentzVector> before = Partons();
  // sqrt(s) = 2 GeV, far below the sides' transverse masses.
  const Balance::Result r = balance.Balance(entries, HepLorentzVector(0.0, 0.0, 0.0, 2.0 * GeV));
  EXPECT_EQ(r.status, Status::NoSolution);
  EXPECT_EQ(Partons(), before);
}

// A total whose longitudinal momenta are much smaller than the strings' squeezes the soft
// strings by alpha beta = 0.06^2 in mass squared: the one between the projectile's d quark
// and the target's diquark (sqrt(72) GeV before) falls below the two ends' masses.
TEST_F(HandMadeStrings, ASoftStringPushedBelowItsMinimalMassFails) {
  SoftCollision();
  const std::vector<HepLorentzVector> before = Partons();
  const Balance::Result r = balance.Balance(entries, HepLorentzVector(0.0, 0.0, 0.0, 1.2 * GeV));
  EXPECT_EQ(r.status, Status::BelowMinimalMass);
  EXPECT_EQ(Partons(), before);
  EXPECT_NEAR(Balance::MinimalMass(*strings[1]), (4.67 + 579.0) * MeV, 1e-9);
  // With room to spare both strings grow instead.
  EXPECT_EQ(balance.Balance(entries, HepLorentzVector(0.0, 0.0, 0.0, 3.0 * GeV)).status,
            Status::Balanced);
  EXPECT_GT(strings[1]->GetMass(), Balance::MinimalMass(*strings[1]));
}

TEST_F(HandMadeStrings, NonFiniteOrMissingPartonsFail) {
  const double m = HxProton::Proton()->GetPDGMass();
  const HepLorentzVector total = Hadron(m, true) + Hadron(m, false);
  SoftCollision();
  strings[1]->GetSecondParton()->Set4Momentum(
      HepLorentzVector(0.0, 0.0, -std::numeric_limits<double>::infinity(), 1.0 * GeV));
  std::vector<HepLorentzVector> before = Partons();
  EXPECT_EQ(balance.Balance(entries, total).status, Status::NonFinite);
  EXPECT_EQ(Partons(), before);

  // A string that lost its second parton.
  strings.clear();
  entries.clear();
  SoftCollision();
  Script({0.5, 0.5});
  auto* lone = new HxParton(2);
  Script({});
  lone->Set4Momentum(Massless(0.0, 0.0, 3.0 * GeV, true));
  strings.push_back(std::make_unique<HxExcitedString>(lone, nullptr, HxPartonPair::PROJECTILE));
  entries.push_back(Balance::MakeEntry(strings.back().get(), HxPartonPair::DIFFRACTIVE,
                                       HxPartonPair::PROJECTILE));
  before = {};
  for (std::size_t i = 0; i + 1 < strings.size(); ++i) {
    before.push_back(strings[i]->GetFirstParton()->Get4Momentum());
  }
  EXPECT_EQ(balance.Balance(entries, total).status, Status::MissingParton);
  for (std::size_t i = 0; i + 1 < strings.size(); ++i) {
    EXPECT_EQ(strings[i]->GetFirstParton()->Get4Momentum(), before[i]);
  }
  EXPECT_EQ(Draws(), 0u);
}

// A workspace kept across collisions, as a driver keeps one, holds the partons of the last
// balance: a smaller collision after a larger one, or after a failure, must balance bit for bit
// as with a fresh workspace.
TEST_F(HandMadeStrings, AWorkspaceKeptAcrossCollisionsGivesTheSameBalance) {
  const double m = HxProton::Proton()->GetPDGMass();
  HepLorentzVector nucleon = Hadron(m, false);
  nucleon.setPx(200.0 * MeV);
  nucleon.setE(std::sqrt(nucleon.vect().mag2() + m * m));
  const HepLorentzVector total = Hadron(m, true) + nucleon;
  Balance::Workspace kept;
  // A larger collision first, balanced, then one that fails half-way.
  SoftCollision(150.0 * MeV);
  const HepLorentzVector q = Massless(300.0 * MeV, 100.0 * MeV, 4.0 * GeV, false);
  Add(1, q, 2203, HepLorentzVector(0.0, 0.0, -9.0 * GeV, 9.5 * GeV) - q, HxPartonPair::DIFFRACTIVE,
      HxPartonPair::TARGET);
  ASSERT_EQ(
      balance.Balance(entries, total + HepLorentzVector(0.0, 0.0, -9.0 * GeV, 9.5 * GeV), kept)
          .status,
      Status::Balanced);
  EXPECT_EQ(balance.Balance(entries, HepLorentzVector(0.0, 0.0, 0.0, 2.0 * GeV), kept).status,
            Status::NoSolution);

  strings.clear();
  entries.clear();
  SoftCollision(150.0 * MeV);
  const std::vector<HepLorentzVector> start = Partons();
  const Balance::Result fresh = balance.Balance(entries, total);
  ASSERT_EQ(fresh.status, Status::Balanced);
  const std::vector<HepLorentzVector> expected = Partons();
  for (std::size_t k = 0; k < strings.size(); ++k) {
    strings[k]->GetFirstParton()->Set4Momentum(start[2 * k]);
    strings[k]->GetSecondParton()->Set4Momentum(start[2 * k + 1]);
  }
  const Balance::Result again = balance.Balance(entries, total, kept);
  EXPECT_EQ(again.status, Status::Balanced);
  EXPECT_EQ(again.projectileScale, fresh.projectileScale);
  EXPECT_EQ(again.targetScale, fresh.targetScale);
  EXPECT_EQ(again.transverseBoost, fresh.transverseBoost);
  EXPECT_EQ(Partons(), expected); // bit for bit
}

// The transverse step boosts every parton with factors computed once; the partons must come
// out as CLHEP's own boost leaves them, bit for bit, for boosts of any direction and speed and
// for light, heavy, forward and backward vectors.
TEST(HxStringMomentumBalanceBoost, GivesCLHEPsBoostToTheLastBit) {
  std::mt19937_64 bits(20260101);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  const double speeds[] = {0.0, 1e-300, 1e-12, 3e-4, 0.1, 0.5, 0.9, 0.999999, 1.0 - 1e-15};
  for (double speed : speeds) {
    for (int d = 0; d < 20; ++d) {
      Hep3Vector n(unit(bits), unit(bits), d % 2 == 0 ? 0.0 : unit(bits));
      if (d == 0) {
        n = Hep3Vector(1.0, 0.0, 0.0);
      }
      const Hep3Vector b = speed * n.unit();
      const HxStringMomentumBalanceBoost boost(b);
      for (int k = 0; k < 20; ++k) {
        const double scale = std::pow(10.0, 6.0 * unit(bits)) * GeV;
        const Hep3Vector p(scale * unit(bits), scale * unit(bits), 1e3 * scale * unit(bits));
        // Massless, then heavier than the momentum.
        const double e = k % 2 == 0 ? p.mag() : std::hypot(p.mag(), 50.0 * scale);
        HepLorentzVector ours(p, e);
        HepLorentzVector clhep(p, e);
        boost.Apply(ours);
        clhep.boost(b);
        ASSERT_EQ(ours.px(), clhep.px()) << speed << " " << d << " " << k;
        ASSERT_EQ(ours.py(), clhep.py()) << speed << " " << d << " " << k;
        ASSERT_EQ(ours.pz(), clhep.pz()) << speed << " " << d << " " << k;
        ASSERT_EQ(ours.e(), clhep.e()) << speed << " " << d << " " << k;
      }
    }
  }
}

TEST(HxStringMomentumBalanceStatus, EveryStatusHasItsOwnName) {
  std::vector<std::string> names;
  for (int i = 0; i < Balance::NumberOfStatuses; ++i) {
    const std::string n = Balance::StatusName(static_cast<Status>(i));
    EXPECT_NE(n, "unknown");
    for (const std::string& o : names) {
      EXPECT_NE(n, o);
    }
    names.push_back(n);
  }
}

// Real collisions in the nucleon-nucleon centre-of-mass frame, as a driver runs them.
class RealCollisions : public hxtest::SeededEngineTest {};

enum Kind { AllSoft = 0, AllDiffractive = 1, Mixed = 2 };
const char* kKindNames[] = {"all soft", "all diffractive", "mixed"};

struct Energy {
  int A, Z;
  double plab;
  const char* name;
  int events;
};

// Events of each kind on the two nuclei together at one energy, for the test to mean
// something for every kind.
constexpr int kEnoughOfAKind = 10;

// plab of a proton on a nucleon at rest giving sqrt(s) = 5.02 TeV.
double PlabFromSqrtS(double sqrtS) {
  const double m = HxProton::Proton()->GetPDGMass();
  const double e = (sqrtS * sqrtS - 2.0 * m * m) / (2.0 * m);
  return std::sqrt(e * e - m * m);
}

struct Tally {
  int events[3] = {0, 0, 0};
  int balanced[3] = {0, 0, 0};  // succeeded, unchanged included
  int unchanged[3] = {0, 0, 0}; // already balanced to rounding
  int failed[3] = {0, 0, 0};
  double worstBefore[3] = {0, 0, 0};
  double worstAfter[3] = {0, 0, 0};
  // Sums over the balanced events of alpha - 1, beta - 1 and the transverse boost's speed.
  double alpha[3] = {0, 0, 0};
  double beta[3] = {0, 0, 0};
  double boost[3] = {0, 0, 0};
};

TEST_F(RealCollisions, BalancedStringsCarryTheProjectileAndTheWoundedNucleons) {
  const Energy energies[] = {
      // Carbon first, then lead, at each energy.
      {12, 6, 31.0 * GeV, "p + C, 31 GeV/c", 400},
      {208, 82, 31.0 * GeV, "p + Pb, 31 GeV/c", 150},
      {12, 6, 100.0 * GeV, "p + C, 100 GeV/c", 300},
      {208, 82, 100.0 * GeV, "p + Pb, 100 GeV/c", 150},
      {12, 6, PlabFromSqrtS(5020.0 * GeV), "p + C, 5.02 TeV", 300},
      {208, 82, PlabFromSqrtS(5020.0 * GeV), "p + Pb, 5.02 TeV", 100},
  };
  hxtest::HxcoutCapture quiet;
  const Balance balance{};
  HxSoftStringBuilder softBuilder;
  HxDiffractiveStringBuilder diffractiveBuilder;
  Tally all;
  for (const Energy& en : energies) {
    SCOPED_TRACE(en.name);
    HxReactionProduct primary(HxProton::Proton());
    primary.SetMomentum(Hep3Vector(0., 0., en.plab));
    HepLorentzVector projectile(primary.GetMomentum(), primary.GetTotalEnergy());
    const Hep3Vector toCentreOfMass =
        -(projectile + HepLorentzVector(0., 0., 0., HxProton::Proton()->GetPDGMass()))
             .boostVector();
    projectile.boost(toCentreOfMass);
    primary.SetMomentum(projectile.vect());
    // The energy as the model takes it, from the mass: the boosted one lost digits at 5 TeV.
    projectile.setE(primary.GetTotalEnergy());
    HxQGSParticipants participants;
    Tally t;
    for (int i = 0; i < en.events; ++i) {
      participants.Init(en.A, en.Z);
      participants.DoLorentzBoost(toCentreOfMass);
      ASSERT_NO_THROW(participants.BuildInteractions(primary));
      HepLorentzVector total = projectile;
      for (const HxNucleon& n : participants.GetWoundedNucleus()->GetNucleons()) {
        if (n.AreYouHit()) {
          total += n.Get4Momentum();
        }
      }
      std::vector<std::unique_ptr<HxExcitedString>> strings;
      std::vector<Balance::Entry> entries;
      int softPairs = 0, diffractiveTargets = 0;
      while (HxOwnedPartonPair pair = participants.TakeNextPartonPair()) {
        const bool soft = pair->GetCollisionType() == HxPartonPair::SOFT;
        strings.push_back(soft ? softBuilder.BuildString(pair)
                               : diffractiveBuilder.BuildString(pair));
        entries.push_back(Balance::MakeEntry(strings.back().get(), *pair));
        softPairs += soft ? 1 : 0;
        diffractiveTargets += (!soft && pair->GetDirection() == HxPartonPair::TARGET) ? 1 : 0;
      }
      const Kind kind =
          softPairs == 0 ? AllDiffractive : (diffractiveTargets == 0 ? AllSoft : Mixed);
      ++t.events[kind];
      std::vector<HepLorentzVector> stringBefore;
      HepLorentzVector sumBefore;
      for (const auto& s : strings) {
        stringBefore.push_back(s->Get4Momentum());
        sumBefore += s->Get4Momentum();
      }
      const double before =
          std::max(std::fabs(sumBefore.e() - total.e()), (sumBefore - total).vect().mag()) /
          total.e();
      t.worstBefore[kind] = std::max(t.worstBefore[kind], before);

      const Balance::Result r = balance.Balance(entries, total);
      if (!r.Succeeded()) {
        ++t.failed[kind];
        continue;
      }
      ++t.balanced[kind];
      if (r.status == Status::Unchanged) {
        ++t.unchanged[kind];
        for (std::size_t k = 0; k < strings.size(); ++k) {
          EXPECT_EQ(strings[k]->Get4Momentum(), stringBefore[k]); // bit for bit
        }
      }
      t.alpha[kind] += r.projectileScale - 1.0;
      t.beta[kind] += r.targetScale - 1.0;
      t.boost[kind] += r.transverseBoost.mag();
      HepLorentzVector sum;
      for (std::size_t k = 0; k < strings.size(); ++k) {
        const HxExcitedString& s = *strings[k];
        sum += s.Get4Momentum();
        // Masses squared to the rounding of E^2 - p^2.
        const double m2 = s.Get4Momentum().m2();
        const double m2Before = stringBefore[k].m2();
        const double rounding = 1e-14 * stringBefore[k].e() * stringBefore[k].e();
        if (entries[k].first == entries[k].second) {
          EXPECT_NEAR(m2, m2Before, rounding);
        } else {
          const double minimal = Balance::MinimalMass(s);
          EXPECT_GE(m2, std::min(minimal * minimal, m2Before) - rounding);
        }
      }
      const HepLorentzVector d = sum - total;
      const double after =
          std::max({std::fabs(d.e()), std::fabs(d.px()), std::fabs(d.py()), std::fabs(d.pz())}) /
          total.e();
      EXPECT_LE(after, 1e-12);
      t.worstAfter[kind] = std::max(t.worstAfter[kind], after);
    }
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(t.failed[k], 0) << kKindNames[k];
      all.events[k] += t.events[k];
      if (en.A == 208) { // the second nucleus of this energy
        EXPECT_GE(all.events[k], kEnoughOfAKind) << kKindNames[k];
        all.events[k] = 0;
      }
      const double n = std::max(t.balanced[k], 1);
      std::printf("%-18s %-16s events %4d balanced %4d (unchanged %4d) failed %d  worst before "
                  "%.2e after %.2e  mean alpha-1 %.2e beta-1 %.2e |v| %.2e\n",
                  en.name, kKindNames[k], t.events[k], t.balanced[k], t.unchanged[k], t.failed[k],
                  t.worstBefore[k], t.worstAfter[k], t.alpha[k] / n, t.beta[k] / n, t.boost[k] / n);
    }
  }
}

} // namespace
