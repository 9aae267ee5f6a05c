// Tests of the hadron participants' parton pairs: their order from the records, taking them
// from the front, whole collisions turned into pairs and ownership when a split-up raises.
#include "HxQGSParticipants.hh"

#include "HxHadronicException.hh"
#include "HxInteractionContent.hh"
#include "HxNucleon.hh"
#include "HxParton.hh"
#include "HxPartonPair.hh"
#include "HxProton.hh"
#include "HxQGSMSplitableHadron.hh"
#include "HxV3DNucleus.hh"
#include "ParticipantsFixture.hh"
#include "PlacedNucleus.hh"

#include <CLHEP/Units/SystemOfUnits.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace hxtest;

// Exposes the pairing steps on records made by hand. Targets sit at x = 1, 2, ... fm and the
// projectile at the origin, so every parton tells by its position which hadron made it.
class PairingParticipants : public HxQGSParticipants {
public:
  using HxQGSParticipants::PerformDiffractiveCollisions;
  using HxQGSParticipants::PerformSoftCollisions;

  HxVSplitableHadron* AddTarget(int softCollisions) {
    const double x = static_cast<double>(theTargets.size() + 1) * fermi;
    auto* hadron = new HxQGSMSplitableHadron(Nucleon(x, 0.));
    hadron->SetCollisionCount(softCollisions);
    theTargets.push_back(hadron);
    return hadron;
  }
  void AddRecord(HxVSplitableHadron* projectile, HxVSplitableHadron* target, int soft) {
    auto* record = new HxInteractionContent(projectile);
    record->SetTarget(target);
    record->SetNumberOfSoftCollisions(soft);
    record->SetNumberOfDiffractiveCollisions(soft == 0 ? 1 : 0);
    theInteractions.push_back(record);
  }
};

// Where a parton came from: 0 the projectile, i the i-th target.
int Source(const HxParton* parton) {
  return static_cast<int>(std::lround(parton->GetPosition().x() / fermi));
}

struct ExpectedPair {
  int first;  // source of the first parton
  int second; // source of the second parton
  int type;
  int direction;
};

TEST_F(ParticipantsSeeded, PairsFollowTheRecordsSoftFirstThenDiffractive) {
  constexpr int P = 0;
  constexpr int S = HxPartonPair::SOFT;
  constexpr int D = HxPartonPair::DIFFRACTIVE;
  struct Case {
    const char* name;
    std::vector<int> softPerRecord; // 0: diffractive
    std::vector<ExpectedPair> pairs;
  };
  const std::vector<Case> cases = {
      {"all soft",
       {1, 1, 1},
       {{1, P, S, -1}, {P, 1, S, 1}, {2, P, S, -1}, {P, 2, S, 1}, {3, P, S, -1}, {P, 3, S, 1}}},
      {"all diffractive", {0, 0, 0}, {{P, P, D, 1}, {1, 1, D, -1}, {2, 2, D, -1}, {3, 3, D, -1}}},
      {"mixed",
       {1, 0, 1, 0},
       {{1, P, S, -1}, {P, 1, S, 1}, {3, P, S, -1}, {P, 3, S, 1}, {2, 2, D, -1}, {4, 4, D, -1}}},
      {"two cut pomerons",
       {2, 0},
       {{1, P, S, -1}, {P, 1, S, 1}, {1, P, S, -1}, {P, 1, S, 1}, {2, 2, D, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PairingParticipants participants;
    auto projectile = std::make_unique<HxQGSMSplitableHadron>(Proton(100. * GeV), true);
    for (int soft : c.softPerRecord) {
      HxVSplitableHadron* target = participants.AddTarget(soft);
      projectile->IncrementCollisionCount(soft);
      participants.AddRecord(projectile.get(), target, soft);
    }
    projectile->SplitUp();
    for (HxVSplitableHadron* target : participants.GetTargets()) {
      target->SplitUp();
    }
    participants.PerformSoftCollisions();
    participants.PerformDiffractiveCollisions();

    const auto& pairs = participants.GetPartonPairs();
    ASSERT_EQ(pairs.size(), c.pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      SCOPED_TRACE(i);
      const HxPartonPair* pair = pairs[i];
      ASSERT_NE(pair->GetParton1(), nullptr);
      ASSERT_NE(pair->GetParton2(), nullptr);
      EXPECT_EQ(Source(pair->GetParton1()), c.pairs[i].first);
      EXPECT_EQ(Source(pair->GetParton2()), c.pairs[i].second);
      EXPECT_EQ(pair->GetCollisionType(), c.pairs[i].type);
      EXPECT_EQ(pair->GetDirection(), c.pairs[i].direction);
      // Of protons, the first parton is a quark (colour triplet, GetNextParton) and the
      // second an antiquark or a diquark (anti-triplet, GetNextAntiParton).
      const int first = pair->GetParton1()->GetPDGcode();
      const int second = pair->GetParton2()->GetPDGcode();
      EXPECT_TRUE(first >= 1 && first <= 3) << first;
      EXPECT_TRUE(second < 0 || second > 1000) << second;
    }
    // Only the diffractive records are left, in their order; the destructor frees them and
    // the untaken pairs with their partons.
    const auto& left = participants.GetInteractions();
    ASSERT_EQ(left.size(), static_cast<std::size_t>(
                               std::count(c.softPerRecord.begin(), c.softPerRecord.end(), 0)));
    for (const HxInteractionContent* record : left) {
      EXPECT_EQ(record->GetNumberOfSoftCollisions(), 0);
    }
  }
}

TEST_F(ParticipantsSeeded, RecordsWithoutSoftCollisionsSurviveAndNegativeOnesGo) {
  PairingParticipants participants;
  auto projectile = std::make_unique<HxQGSMSplitableHadron>(Proton(100. * GeV), true);
  projectile->SetCollisionCount(1);
  HxVSplitableHadron* soft = participants.AddTarget(1);
  HxVSplitableHadron* diffractive = participants.AddTarget(0);
  HxVSplitableHadron* negative = participants.AddTarget(0);
  participants.AddRecord(projectile.get(), soft, 1);
  participants.AddRecord(projectile.get(), diffractive, 0);
  participants.AddRecord(projectile.get(), negative, -1);
  projectile->SplitUp();
  soft->SplitUp();
  participants.PerformSoftCollisions();
  EXPECT_EQ(participants.GetNumberOfPartonPairs(), 2u);
  ASSERT_EQ(participants.GetInteractions().size(), 1u);
  EXPECT_EQ(participants.GetInteractions()[0]->GetTarget(), diffractive);
}

// Pairs are taken from the front, one at a time; only untaken ones are listed, and null
// comes once the list is empty. The destructor frees what is left (seen by the sanitizers).
TEST_F(ParticipantsSeeded, PairsAreTakenFromTheFront) {
  PairingParticipants participants;
  auto projectile = std::make_unique<HxQGSMSplitableHadron>(Proton(100. * GeV), true);
  for (int i = 0; i < 3; ++i) {
    participants.AddRecord(projectile.get(), participants.AddTarget(1), 1);
  }
  projectile->SetCollisionCount(3);
  projectile->SplitUp();
  for (HxVSplitableHadron* target : participants.GetTargets()) {
    target->SplitUp();
  }
  participants.PerformSoftCollisions();
  const std::vector<HxPartonPair*> all = participants.GetPartonPairs();
  ASSERT_EQ(all.size(), 6u);

  EXPECT_EQ(participants.TakeNextPartonPair().get(), all[0]);
  EXPECT_EQ(participants.TakeNextPartonPair().get(), all[1]);
  EXPECT_EQ(participants.GetNumberOfPartonPairs(), 4u);
  EXPECT_EQ(participants.GetPartonPairs(), std::vector<HxPartonPair*>(all.begin() + 2, all.end()));
  EXPECT_EQ(participants.TakeNextPartonPair().get(), all[2]);
  // Three pairs and their partons are left for the destructor.
}

TEST(HxQGSParticipants, EmptyPairListGivesNull) {
  HxQGSParticipants participants;
  EXPECT_EQ(participants.GetNextPartonPair(), nullptr);
  EXPECT_EQ(participants.TakeNextPartonPair(), nullptr);
  EXPECT_EQ(participants.GetNumberOfPartonPairs(), 0u);
}

struct RecordSummary {
  int source; // target number (position) of the record's target
  int soft;
};

// The pair list that the records of a selection must give, in order.
std::vector<ExpectedPair> ExpectedPairs(const std::vector<RecordSummary>& records) {
  std::vector<ExpectedPair> pairs;
  bool projectileUsed = false;
  for (const RecordSummary& r : records) {
    for (int i = 0; i < r.soft; ++i) {
      pairs.push_back({r.source, 0, HxPartonPair::SOFT, -1});
      pairs.push_back({0, r.source, HxPartonPair::SOFT, 1});
      projectileUsed = true;
    }
  }
  for (const RecordSummary& r : records) {
    if (r.soft == 0) {
      if (!projectileUsed) {
        pairs.push_back({0, 0, HxPartonPair::DIFFRACTIVE, 1});
        projectileUsed = true;
      }
      pairs.push_back({r.source, r.source, HxPartonPair::DIFFRACTIVE, -1});
    }
  }
  return pairs;
}

std::unique_ptr<PlacedNucleus> RowOfNucleons() {
  std::vector<HxNucleon> nucleons;
  for (int i = 1; i <= 6; ++i) {
    // x = i fm names the nucleon; all lie within 1 fm of the x axis's impact points.
    nucleons.push_back(Nucleon(i * fermi, 0., 5. * MeV));
  }
  return std::make_unique<PlacedNucleus>(nucleons, 4. * fermi);
}

// BuildInteractions gives, for the selection that it runs, exactly the pairs of the records:
// soft ones first in record order, then the diffractive ones; it deletes records, targets
// and the projectile, and appends to pairs not yet taken.
TEST_F(ParticipantsSeeded, BuildInteractionsTurnsTheSelectedRecordsIntoPairs) {
  int softOnly = 0, diffractiveOnly = 0, mixed = 0;
  for (long seed = 1; seed <= 120; ++seed) {
    SCOPED_TRACE(seed);
    // The selection alone, then the whole collision from the same engine state.
    std::vector<RecordSummary> records;
    {
      FreshEngine engine(seed);
      auto nucleus = RowOfNucleons();
      HxQGSParticipants participants;
      participants.SetNucleus(nucleus.get());
      HadronPtr projectile(participants.SelectInteractions(Proton(100. * GeV)));
      for (const HxInteractionContent* r : participants.GetInteractions()) {
        records.push_back({static_cast<int>(std::lround(r->GetTarget()->GetPosition().x() / fermi)),
                           r->GetNumberOfSoftCollisions()});
      }
    }
    const auto softRecords = std::count_if(records.begin(), records.end(),
                                           [](const RecordSummary& r) { return r.soft > 0; });
    softOnly += softRecords == static_cast<long>(records.size());
    diffractiveOnly += softRecords == 0;
    mixed += softRecords > 0 && softRecords < static_cast<long>(records.size());

    FreshEngine engine(seed);
    auto nucleus = RowOfNucleons();
    HxQGSParticipants participants;
    participants.SetNucleus(nucleus.get());
    participants.BuildInteractions(Proton(100. * GeV));
    EXPECT_TRUE(participants.GetInteractions().empty());
    EXPECT_TRUE(participants.GetTargets().empty());
    const std::vector<ExpectedPair> expected = ExpectedPairs(records);
    const std::vector<HxPartonPair*> pairs = participants.GetPartonPairs();
    ASSERT_EQ(pairs.size(), expected.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      EXPECT_EQ(Source(pairs[i]->GetParton1()), expected[i].first);
      EXPECT_EQ(Source(pairs[i]->GetParton2()), expected[i].second);
      EXPECT_EQ(pairs[i]->GetCollisionType(), expected[i].type);
      EXPECT_EQ(pairs[i]->GetDirection(), expected[i].direction);
    }

    // A second collision appends its pairs after the untaken ones.
    auto second = RowOfNucleons();
    participants.SetNucleus(second.get());
    participants.BuildInteractions(Proton(100. * GeV));
    const auto& both = participants.GetPartonPairs();
    ASSERT_GT(both.size(), pairs.size());
    EXPECT_TRUE(std::equal(pairs.begin(), pairs.end(), both.begin()));
    // The first collision's pairs are taken and freed here, the second's by the destructor.
    for (HxPartonPair* expectedPair : pairs) {
      EXPECT_EQ(participants.TakeNextPartonPair().get(), expectedPair);
    }
  }
  EXPECT_GT(softOnly, 0);
  EXPECT_GT(diffractiveOnly, 0);
  EXPECT_GT(mixed, 0);
}

// A split-up that raises (a soft target without kinetic energy) passes through; the
// projectile hadron is freed, the lists keep what they held and the next collision clears
// them.
TEST_F(ParticipantsSeeded, ExceptionFromASplitUpPassesWithoutLeaks) {
  const double m = HxProton::Proton()->GetPDGMass();
  auto atRest = [m]() {
    return std::make_unique<PlacedNucleus>(
        std::vector<HxNucleon>{
            HxNucleon(HxProton::Proton(), Hep3Vector(), HepLorentzVector(0., 0., 0., m), 8. * MeV)},
        1. * fermi);
  };
  HxQGSParticipants participants(1);
  hxtest::HxcoutCapture capture;
  bool raised = false;
  for (int i = 0; i < 50 && !raised; ++i) {
    auto nucleus = atRest();
    participants.SetNucleus(nucleus.get());
    try {
      participants.BuildInteractions(Proton(100. * GeV));
      // A diffractive interaction splits without the kinetic energy: take its pairs.
      while (participants.TakeNextPartonPair()) {
        // each taken pair deletes itself and its partons
      }
    } catch (const HxHadronicException&) {
      raised = true;
      EXPECT_EQ(participants.GetInteractions().size(), 1u);
      EXPECT_EQ(participants.GetTargets().size(), 1u);
    }
    participants.SetNucleus(nullptr);
  }
  ASSERT_TRUE(raised);
  // The next collision deletes the stale record and hadron together with its own.
  auto nucleus = RowOfNucleons();
  participants.SetNucleus(nucleus.get());
  participants.BuildInteractions(Proton(100. * GeV));
  EXPECT_TRUE(participants.GetInteractions().empty());
  EXPECT_TRUE(participants.GetTargets().empty());
}

} // namespace
