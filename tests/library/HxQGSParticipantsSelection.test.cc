// Tests of the hadron participants' selection draw for draw: the order of draws on the soft and
// diffractive paths, the threshold for diffraction, invariants of many selections and the
// selection as written, computed plainly, on nuclei placed by hand, and the selection that
// decides far nucleons on a bound against the one that computes every probability.
#include "HxQGSParticipants.hh"

#include "HxInteractionContent.hh"
#include "HxNucleon.hh"
#include "HxPionMinus.hh"
#include "HxPomeronCrossSection.hh"
#include "HxProton.hh"
#include "HxQGSMSplitableHadron.hh"
#include "HxReactionProduct.hh"
#include "HxSingleDiffractiveExcitation.hh"
#include "HxV3DNucleus.hh"
#include "ParticipantsFixture.hh"
#include "PlacedNucleus.hh"
#include "ScriptedEngine.hh"

#include <CLHEP/Random/Random.h>
#include <CLHEP/Units/SystemOfUnits.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace {

using namespace hxtest;

// Soft path: the disc's (u1, u2) with one rejected point, u per nucleon in the model's order,
// u' after a wound and, with more than one cut pomeron allowed, u''' after u'. The wounded
// nucleon loses its binding energy; the one that is missed keeps its four-momentum.
TEST_F(ParticipantsScripted, SoftSelectionDrawsInOrderAndCorrectsTheWoundedNucleonOnly) {
  struct Case {
    int cutPomeronLimit;
    int expectedCollisions;
  };
  for (const Case& c : {Case{1, 1}, Case{7, 2}}) {
    SCOPED_TRACE(c.cutPomeronLimit);
    const HxReactionProduct primary = Proton(100. * GeV);
    PlacedNucleus nucleus({Nucleon(0., 0., 10. * MeV), FarNucleon(12. * MeV)}, 2. * fermi);
    const HxNucleon before0 = nucleus.nucleons[0];
    const HxNucleon before1 = nucleus.nucleons[1];
    const Pair hit = At(primary, before0, 0.);
    ASSERT_GT(hit.inelastic, 0.);
    ASSERT_LT(hit.inelastic, 1.);
    ASSERT_GT(hit.diffractiveRatio, 0.);
    ASSERT_LT(hit.diffractiveRatio, 1.);
    ASSERT_EQ(At(primary, before1, std::pow(1.e4 * fermi, 2)).inelastic, 0.);

    std::vector<double> script = {
        0.95, 0.95, 0.5, 0.5, Below(hit.inelastic), Above(hit.diffractiveRatio)};
    if (c.cutPomeronLimit > 1) {
      // u''' in the middle of the k = 2 bin of the running sums.
      const HxPomeronCrossSection crossSection(primary.GetDefinition());
      std::vector<double> sums;
      double sum = 0.;
      for (int k = 1; k <= c.cutPomeronLimit; ++k) {
        sum += crossSection.GetCutPomeronProbability(hit.s, 0., k);
        sums.push_back(sum);
      }
      ASSERT_GT(sums[1], sums[0]);
      script.push_back(0.5 * (sums[0] + sums[1]) / sum);
    }
    script.push_back(0.5); // the far nucleon's u, drawn although it cannot be wounded
    Script(script);

    HxQGSParticipants participants(c.cutPomeronLimit);
    participants.SetNucleus(&nucleus);
    HxQGSParticipants_NPart = -1;
    HadronPtr projectile(participants.SelectInteractions(primary));

    EXPECT_EQ(Draws(), script.size());
    EXPECT_EQ(nucleus.GetImpactParameterX(), 0.);
    EXPECT_EQ(nucleus.GetImpactParameterY(), 0.);
    EXPECT_EQ(HxQGSParticipants_NPart, 1);
    ASSERT_EQ(participants.GetInteractions().size(), 1u);
    ASSERT_EQ(participants.GetTargets().size(), 1u);
    const HxInteractionContent* record = participants.GetInteractions()[0];
    EXPECT_EQ(record->GetProjectile(), projectile.get());
    EXPECT_EQ(record->GetTarget(), participants.GetTargets()[0]);
    EXPECT_EQ(record->GetNumberOfSoftCollisions(), c.expectedCollisions);
    EXPECT_EQ(record->GetNumberOfDiffractiveCollisions(), 0);
    EXPECT_EQ(projectile->GetSoftCollisionCount(), c.expectedCollisions);
    EXPECT_EQ(record->GetTarget()->GetSoftCollisionCount(), c.expectedCollisions);
    EXPECT_TRUE(projectile->GetDefinition() == HxProton::Proton());

    const HxNucleon& wounded = nucleus.nucleons[0];
    EXPECT_EQ(wounded.GetSplitableHadron(), record->GetTarget());
    EXPECT_DOUBLE_EQ(wounded.Get4Momentum().e(), before0.Get4Momentum().e() - 10. * MeV);
    EXPECT_EQ(wounded.Get4Momentum().vect(), before0.Get4Momentum().vect());
    ExpectSameMomentum(record->GetTarget()->Get4Momentum(), wounded.Get4Momentum());
    const HxNucleon& missed = nucleus.nucleons[1];
    EXPECT_FALSE(missed.AreYouHit());
    ExpectSameMomentum(missed.Get4Momentum(), before1.Get4Momentum());
  }
}

// Diffractive path: u' then u'', then exactly the excitation's own draws; the pair is
// excited by the single-diffractive member, also when the threshold forces diffraction
// against u'. No collision count changes.
TEST_F(ParticipantsScripted, DiffractiveSelectionHandsTheDrawsAfterUbisToTheExcitation) {
  struct Case {
    const char* name;
    double pz;
    bool diffractiveByUprime;
    int expectedFlag;
  };
  for (const Case& c :
       {Case{"by u'", 100. * GeV, true, 0}, Case{"by threshold", 2. * GeV, false, 1}}) {
    SCOPED_TRACE(c.name);
    const HxReactionProduct primary = Proton(c.pz);
    const HxNucleon nucleon = Nucleon(0., 0., 8. * MeV);
    const Pair hit = At(primary, nucleon, 0.);
    ASSERT_GT(hit.inelastic, 0.);
    ASSERT_GT(hit.diffractiveRatio, 0.);
    ASSERT_LT(hit.diffractiveRatio, 1.);

    // What the excitation alone draws and makes of the same two hadrons.
    const std::vector<double> excitation = ExcitationNumbers();
    Script(excitation);
    HxNucleon correctedNucleon = nucleon;
    correctedNucleon.Set4Momentum(Corrected(nucleon));
    HxQGSMSplitableHadron soloProjectile(primary, true);
    HxQGSMSplitableHadron soloTarget(correctedNucleon);
    HxSingleDiffractiveExcitation(600. * MeV, 250. * MeV, 250. * MeV)
        .ExciteParticipants(&soloProjectile, &soloTarget);
    const std::size_t excitationDraws = Draws();
    ASSERT_LT(excitationDraws, excitation.size());

    const double uPrime =
        c.diffractiveByUprime ? Below(hit.diffractiveRatio) : Above(hit.diffractiveRatio);
    const std::vector<double> script = Concat(
        {0.5, 0.5, Below(hit.inelastic), uPrime, 0.0},
        std::vector<double>(excitation.begin(),
                            excitation.begin() + static_cast<std::ptrdiff_t>(excitationDraws)));
    Script(script);
    PlacedNucleus nucleus({nucleon}, 2. * fermi);
    HxQGSParticipants participants;
    participants.SetNucleus(&nucleus);
    HadronPtr projectile(participants.SelectInteractions(primary));

    EXPECT_EQ(Draws(), script.size());
    EXPECT_EQ(participants.GetDiffractionOnlyFlag(), c.expectedFlag);
    ASSERT_EQ(participants.GetInteractions().size(), 1u);
    const HxInteractionContent* record = participants.GetInteractions()[0];
    EXPECT_EQ(record->GetNumberOfDiffractiveCollisions(), 1);
    EXPECT_EQ(record->GetNumberOfSoftCollisions(), 0);
    EXPECT_EQ(projectile->GetSoftCollisionCount(), 0);
    EXPECT_EQ(record->GetTarget()->GetSoftCollisionCount(), 0);
    ExpectSameMomentum(projectile->Get4Momentum(), soloProjectile.Get4Momentum());
    ExpectSameMomentum(record->GetTarget()->Get4Momentum(), soloTarget.Get4Momentum());
  }
}

// An attempt that wounds nobody is followed by a new impact parameter; the counter is reset
// for every attempt.
TEST_F(ParticipantsScripted, AttemptWithoutWoundRestarts) {
  const HxReactionProduct primary = Proton(100. * GeV);
  PlacedNucleus nucleus({Nucleon(0., 0.)}, 2. * fermi);
  const Pair hit = At(primary, nucleus.nucleons[0], 0.);
  Script({0.5, 0.5, Above(hit.inelastic), 0.5, 0.5, Below(hit.inelastic),
          Above(hit.diffractiveRatio)});
  HxQGSParticipants participants(1);
  participants.SetNucleus(&nucleus);
  HadronPtr projectile(participants.SelectInteractions(primary));
  EXPECT_EQ(Draws(), 7u);
  EXPECT_EQ(HxQGSParticipants_NPart, 1);
  EXPECT_EQ(participants.GetInteractions().size(), 1u);
}

// Diffraction only when s0 < (m + M + 3000 MeV)^2, with s0 from the first nucleon's
// four-momentum as it stands (no binding-energy correction) and M its PDG mass.
TEST_F(ParticipantsSeeded, ThresholdForcesDiffractionBelowMPlusMPlus3GeV) {
  const double m = HxProton::Proton()->GetPDGMass();
  struct Case {
    const char* name;
    double nucleonEnergyOffset; // above the PDG mass, nucleon at rest
    double bindingEnergy;
    double primaryEnergyFactor; // times the threshold energy
    int expectedFlag;
  };
  const std::vector<Case> cases = {
      {"just below", 0., 0., 1. - 1e-6, 1},
      {"just above", 0., 0., 1. + 1e-6, 0},
      {"binding energy not subtracted", 0., 200. * MeV, 1. + 1e-6, 0},
      {"PDG mass, not the four-momentum's", 50. * MeV, 0., 1. + 1e-6, 0},
      {"off-shell nucleon below", 50. * MeV, 0., 1. - 1e-6, 1},
      {"far below", 0., 0., 0.3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double nucleonEnergy = m + c.nucleonEnergyOffset;
    // s0 = m^2 + E_N^2 + 2 E E_N for a nucleon at rest.
    const double threshold =
        (std::pow(m + m + 3000. * MeV, 2) - m * m - nucleonEnergy * nucleonEnergy) /
        (2. * nucleonEnergy);
    const double energy = std::max(threshold * c.primaryEnergyFactor, m + 1. * MeV);
    const HxReactionProduct primary = Proton(std::sqrt(energy * energy - m * m));
    std::vector<HxNucleon> nucleons;
    for (int i = 0; i < 3; ++i) {
      nucleons.push_back(HxNucleon(HxProton::Proton(), Hep3Vector(0.2 * i * fermi, 0., 0.),
                                   HepLorentzVector(0., 0., 0., nucleonEnergy), c.bindingEnergy));
    }
    PlacedNucleus nucleus(nucleons, 1. * fermi);
    HxQGSParticipants participants;
    participants.SetNucleus(&nucleus);
    HadronPtr projectile(participants.SelectInteractions(primary));
    EXPECT_EQ(participants.GetDiffractionOnlyFlag(), c.expectedFlag);
    if (c.expectedFlag == 1) {
      for (const HxInteractionContent* record : participants.GetInteractions()) {
        EXPECT_EQ(record->GetNumberOfDiffractiveCollisions(), 1);
        EXPECT_EQ(record->GetNumberOfSoftCollisions(), 0);
        EXPECT_EQ(record->GetTarget()->GetSoftCollisionCount(), 0);
      }
      EXPECT_EQ(projectile->GetSoftCollisionCount(), 0);
    }
  }
}

// NPart, the number of records and the hit nucleons agree; every record has the projectile
// and a distinct target, the hadron recorded in its nucleon; collision counts equal the sums
// of the soft collisions recorded, and the collision record agrees with the records.
TEST_F(ParticipantsSeeded, SelectionInvariantsHold) {
  for (int limit : {1, 7, HxQGSParticipants::NoCutPomeronLimit}) {
    SCOPED_TRACE(limit);
    HxQGSParticipants participants(limit);
    int largestCollisions = 0;
    int largestProjectile = 0;
    for (int run = 0; run < 150; ++run) {
      std::vector<HxNucleon> nucleons;
      for (int i = 0; i < 40; ++i) {
        const double phi = 2.399963 * i; // golden angle: a spread-out disc of nucleons
        const double r = 2. * fermi * std::sqrt((i + 0.5) / 40.);
        nucleons.push_back(Nucleon(r * std::cos(phi), r * std::sin(phi), 7. * MeV));
      }
      PlacedNucleus nucleus(nucleons, 2. * fermi);
      participants.SetNucleus(&nucleus);
      HadronPtr projectile(participants.SelectInteractions(Proton(100. * GeV)));

      const auto& records = participants.GetInteractions();
      ASSERT_FALSE(records.empty());
      EXPECT_EQ(static_cast<std::size_t>(HxQGSParticipants_NPart), records.size());
      const auto hit = std::count_if(nucleus.nucleons.begin(), nucleus.nucleons.end(),
                                     [](const HxNucleon& n) { return n.AreYouHit(); });
      EXPECT_EQ(static_cast<std::size_t>(hit), records.size());
      std::set<const HxVSplitableHadron*> targets;
      int softSum = 0;
      for (const HxInteractionContent* record : records) {
        EXPECT_EQ(record->GetProjectile(), projectile.get());
        EXPECT_TRUE(targets.insert(record->GetTarget()).second);
        const int soft = record->GetNumberOfSoftCollisions();
        const int diffractive = record->GetNumberOfDiffractiveCollisions();
        EXPECT_TRUE((soft == 0 && diffractive == 1) ||
                    (soft >= 1 && soft <= limit && diffractive == 0));
        EXPECT_EQ(record->GetTarget()->GetSoftCollisionCount(), soft);
        softSum += soft;
        largestCollisions = std::max(largestCollisions, soft);
      }
      EXPECT_EQ(projectile->GetSoftCollisionCount(), softSum);
      const auto softRecords = std::count_if(records.begin(), records.end(), [](auto* r) {
        return r->GetNumberOfSoftCollisions() > 0;
      });
      const HxQGSParticipants::CollisionRecord& summary = participants.GetCollisionRecord();
      EXPECT_EQ(summary.cutPomerons, softSum);
      EXPECT_EQ(summary.softInteractions, softRecords);
      EXPECT_EQ(summary.diffractiveInteractions + summary.softInteractions,
                static_cast<int>(records.size()));
      EXPECT_EQ(summary.woundedNucleons, static_cast<int>(records.size()));
      EXPECT_LE(summary.excitations, summary.diffractiveInteractions);
      EXPECT_GE(summary.impactParameterAttempts, 1);
      EXPECT_EQ(summary.impactX, nucleus.GetImpactParameterX());
      EXPECT_EQ(summary.impactY, nucleus.GetImpactParameterY());
      largestProjectile = std::max(largestProjectile, softSum);
      for (const HxNucleon& n : nucleus.nucleons) {
        if (n.AreYouHit()) {
          EXPECT_EQ(targets.count(n.GetSplitableHadron()), 1u);
        }
      }
      participants.SetNucleus(nullptr);
      // The targets stay with the participants until an interaction building clears them.
    }
    if (limit > 1) {
      EXPECT_GT(largestCollisions, 1);  // cut pomerons are in fact sampled
      EXPECT_GT(largestProjectile, 12); // and kept, however many
    }
  }
}

// The selection as written, computed plainly from the (s, b^2) probabilities for a nucleus at
// rest: the nucleon walk, the binding energy E - B, the cap, the disc of R + 1.5 fm, and the
// excitation of diffractive pairs on hadrons of its own. What it leaves: the impact point and,
// per interaction in order, the nucleon's index and its soft collisions (0: diffractive).
struct WrittenSelection {
  double bx = 0.;
  double by = 0.;
  std::vector<std::pair<std::size_t, int>> records;
};

WrittenSelection WrittenWalk(const HxReactionProduct& primary, std::vector<HxNucleon> nucleons,
                             double outerRadius, int limit) {
  CLHEP::HepRandomEngine* engine = CLHEP::HepRandom::getTheEngine();
  const HxPomeronCrossSection crossSection(primary.GetDefinition());
  const HepLorentzVector p = FourMomentum(primary);
  const double m = primary.GetMass();
  const double M = nucleons[0].GetDefinition()->GetPDGMass();
  const bool diffractionOnly =
      std::pow(m + M + 3000. * MeV, 2) > (p + nucleons[0].Get4Momentum()).mag2();
  HxSingleDiffractiveExcitation excitation(600. * MeV, 250. * MeV, 250. * MeV);
  HxQGSMSplitableHadron projectile(primary, true);
  std::vector<std::unique_ptr<HxQGSMSplitableHadron>> targets;
  WrittenSelection w;
  const double disc = outerRadius + 1.5 * fermi;
  while (w.records.empty()) {
    double x = 0., y = 0.;
    do {
      x = 2. * engine->flat() - 1.;
      y = 2. * engine->flat() - 1.;
    } while (x * x + y * y > 1.);
    w.bx = x * disc;
    w.by = y * disc;
    for (std::size_t i = 0; i < nucleons.size(); ++i) {
      if (static_cast<double>(w.records.size()) > 1.5 * primary.GetKineticEnergy() / GeV) {
        break;
      }
      HxNucleon& n = nucleons[i];
      const HepLorentzVector corrected(n.Get4Momentum().vect(),
                                       n.Get4Momentum().e() - n.GetBindingEnergy());
      const double s = (p + corrected).mag2();
      const double b2 =
          std::pow(w.bx - n.GetPosition().x(), 2) + std::pow(w.by - n.GetPosition().y(), 2);
      const double inelastic = crossSection.GetInelasticProbability(s, b2);
      if (!(engine->flat() < inelastic)) {
        continue;
      }
      n.Set4Momentum(corrected);
      targets.push_back(std::make_unique<HxQGSMSplitableHadron>(n));
      const bool diffractive =
          engine->flat() < crossSection.GetDiffractiveProbability(s, b2) / inelastic;
      if (diffractive || diffractionOnly) {
        engine->flat(); // u'' below 1: the single-diffractive member
        excitation.ExciteParticipants(&projectile, targets.back().get());
        w.records.emplace_back(i, 0);
        continue;
      }
      int k = 1;
      if (limit > 1) {
        std::vector<double> sums;
        double sum = 0.;
        for (int j = 1; j <= limit; ++j) {
          sum += crossSection.GetCutPomeronProbability(s, b2, j);
          sums.push_back(sum);
        }
        const double threshold = engine->flat() * sum;
        k = 1 + static_cast<int>(std::find_if(sums.begin(), sums.end(),
                                              [threshold](double v) { return v > threshold; }) -
                                 sums.begin());
        k = k > limit ? 1 : k;
      }
      projectile.IncrementCollisionCount(k);
      w.records.emplace_back(i, k);
    }
  }
  return w;
}

// For a nucleus at rest the selection is the written one, draw for draw: same impact point,
// same interactions, same wounded four-momenta, and the engine left at the same place. (The
// per-nucleon constants and the skipped far nucleons must not change a thing.)
TEST_F(ParticipantsSeeded, SelectionOfANucleusAtRestIsTheWrittenOneBitForBit) {
  struct Case {
    double pz;
    int limit;
  };
  for (const Case& c :
       {Case{100. * GeV, 1}, Case{100. * GeV, 7}, Case{2. * GeV, 7}, Case{1.e4 * GeV, 7}}) {
    SCOPED_TRACE(testing::Message() << c.pz << " MeV/c, limit " << c.limit);
    const HxReactionProduct primary = Proton(c.pz);
    for (long seed = 1; seed <= 15; ++seed) {
      SCOPED_TRACE(seed);
      HxQGSParticipants participants(c.limit);
      participants.Init(208, 82);
      HxV3DNucleus* nucleus = participants.GetWoundedNucleus();
      const std::vector<HxNucleon> before = nucleus->GetNucleons();

      WrittenSelection written;
      double writtenNext = 0.;
      {
        FreshEngine engine(seed);
        written = WrittenWalk(primary, before, nucleus->GetOuterRadius(), c.limit);
        writtenNext = CLHEP::HepRandom::getTheEngine()->flat();
      }
      FreshEngine engine(seed);
      HadronPtr projectile(participants.SelectInteractions(primary));
      EXPECT_EQ(CLHEP::HepRandom::getTheEngine()->flat(), writtenNext);
      EXPECT_EQ(nucleus->GetImpactParameterX(), written.bx);
      EXPECT_EQ(nucleus->GetImpactParameterY(), written.by);
      const auto& records = participants.GetInteractions();
      ASSERT_EQ(records.size(), written.records.size());
      const std::vector<HxNucleon>& after = nucleus->GetNucleons();
      for (std::size_t r = 0; r < records.size(); ++r) {
        const std::size_t i = written.records[r].first;
        EXPECT_EQ(after[i].GetSplitableHadron(), records[r]->GetTarget());
        EXPECT_EQ(records[r]->GetNumberOfSoftCollisions(), written.records[r].second);
        EXPECT_EQ(after[i].Get4Momentum().e(),
                  before[i].Get4Momentum().e() - before[i].GetBindingEnergy());
        EXPECT_EQ(after[i].Get4Momentum().vect(), before[i].Get4Momentum().vect());
      }
    }
  }
}

// The selection with every visited nucleon's eikonal and probability computed: the
// selection as it was before far nucleons were decided on the collision-wide ceiling.
class FullSelection : public HxQGSParticipants {
public:
  FullSelection(int limit, ImpactParameterDisc disc) : HxQGSParticipants(limit, disc) {
    boundedSelection = false;
  }
};

// Everything a selection decides, and where it leaves the engine.
struct Decisions {
  double bx = 0.;
  double by = 0.;
  // per record: the nucleon's index, soft and diffractive collisions, its new energy and pz
  std::vector<std::tuple<std::size_t, int, int, double, double>> records;
  int attempts = 0;
  int excitations = 0;
  double next = 0.;
  bool operator==(const Decisions& o) const {
    return bx == o.bx && by == o.by && records == o.records && attempts == o.attempts &&
           excitations == o.excitations && next == o.next;
  }
};

Decisions Observe(HxQGSParticipants& participants, HxV3DNucleus* nucleus,
                  const HxReactionProduct& primary) {
  HadronPtr projectile(participants.SelectInteractions(primary));
  Decisions d;
  d.bx = nucleus->GetImpactParameterX();
  d.by = nucleus->GetImpactParameterY();
  const std::vector<HxNucleon>& nucleons = nucleus->GetNucleons();
  for (const HxInteractionContent* record : participants.GetInteractions()) {
    const auto hit = std::find_if(nucleons.begin(), nucleons.end(), [&](const HxNucleon& n) {
      return n.GetSplitableHadron() == record->GetTarget();
    });
    d.records.emplace_back(static_cast<std::size_t>(hit - nucleons.begin()),
                           record->GetNumberOfSoftCollisions(),
                           record->GetNumberOfDiffractiveCollisions(), hit->Get4Momentum().e(),
                           hit->Get4Momentum().pz());
  }
  d.attempts = participants.GetCollisionRecord().impactParameterAttempts;
  d.excitations = participants.GetCollisionRecord().excitations;
  d.next = CLHEP::HepRandom::getTheEngine()->flat();
  return d;
}

Decisions Select(HxQGSParticipants& participants, const HxReactionProduct& primary, int a, int z,
                 const Hep3Vector& boost, long seed) {
  FreshEngine engine(seed);
  participants.Init(a, z);
  participants.DoLorentzBoost(boost);
  return Observe(participants, participants.GetWoundedNucleus(), primary);
}

// A primary of the given momentum in the nucleon-nucleon centre-of-mass frame, and the boost
// of the nucleus into that frame.
HxReactionProduct InCentreOfMass(const HxParticleDefinition* projectile, double plab,
                                 Hep3Vector& boost) {
  HxReactionProduct primary(projectile);
  primary.SetMomentum(Hep3Vector(0., 0., plab));
  const HepLorentzVector p = FourMomentum(primary);
  boost = -(p + HepLorentzVector(0., 0., 0., HxProton::Proton()->GetPDGMass())).boostVector();
  HepLorentzVector inCentre = p;
  inCentre.boost(boost);
  primary.SetMomentum(inCentre.vect());
  return primary;
}

TEST(HxQGSParticipantsBounded, DecidesEveryNucleonAsTheFullComputation) {
  using Disc = HxQGSParticipants::ImpactParameterDisc;
  struct Case {
    const HxParticleDefinition* projectile;
    double plab; // MeV/c
    bool centreOfMass;
    int a, z, limit;
    Disc disc;
  };
  const HxParticleDefinition* proton = HxProton::Proton();
  const int any = HxQGSParticipants::NoCutPomeronLimit;
  // the driver's collisions (centre of mass, pomeron reach, no limit), a nucleus at rest,
  // a pion, a low energy with its interaction cap, and the largest energies
  for (const Case& c : {Case{proton, 100. * GeV, true, 208, 82, any, Disc::PomeronReach},
                        Case{proton, 1.3432e7 * GeV, true, 208, 82, any, Disc::PomeronReach},
                        Case{proton, 100. * GeV, true, 12, 6, any, Disc::PomeronReach},
                        Case{proton, 1.3432e7 * GeV, true, 12, 6, any, Disc::PomeronReach},
                        Case{proton, 100. * GeV, false, 208, 82, 7, Disc::Fixed},
                        Case{HxPionMinus::PionMinus(), 100. * GeV, false, 64, 29, 1, Disc::Fixed},
                        Case{proton, 3. * GeV, false, 208, 82, 7, Disc::Fixed},
                        Case{proton, 1e11 * GeV, true, 208, 82, any, Disc::PomeronReach}}) {
    SCOPED_TRACE(testing::Message()
                 << c.projectile->GetParticleName() << " " << c.plab << " MeV/c on A=" << c.a);
    Hep3Vector boost;
    HxReactionProduct primary(c.projectile);
    primary.SetMomentum(Hep3Vector(0., 0., c.plab));
    if (c.centreOfMass) {
      primary = InCentreOfMass(c.projectile, c.plab, boost);
    }
    HxQGSParticipants bounded(c.limit, c.disc);
    FullSelection full(c.limit, c.disc);
    for (long seed = 1; seed <= 40; ++seed) {
      const Decisions expected = Select(full, primary, c.a, c.z, boost, seed);
      EXPECT_TRUE(Select(bounded, primary, c.a, c.z, boost, seed) == expected) << "seed " << seed;
    }
  }
}

// The bounded selection keeps its ceiling table from collision to collision: one object that
// meets other species and energies in turn, back and forth, must still decide as the full
// computation of fresh objects does.
TEST(HxQGSParticipantsBounded, KeepsItsCeilingOnlyForTheSpeciesAndEnergiesItCovers) {
  using Disc = HxQGSParticipants::ImpactParameterDisc;
  struct Collision {
    const HxParticleDefinition* projectile;
    double plab; // MeV/c
  };
  const HxParticleDefinition* proton = HxProton::Proton();
  const HxParticleDefinition* pion = HxPionMinus::PionMinus();
  const int any = HxQGSParticipants::NoCutPomeronLimit;
  HxQGSParticipants bounded(any, Disc::PomeronReach);
  long seed = 100;
  for (const Collision& c : {Collision{proton, 100. * GeV}, Collision{pion, 100. * GeV},
                             Collision{proton, 100. * GeV}, Collision{proton, 1.3432e7 * GeV},
                             Collision{proton, 120. * GeV}, Collision{proton, 20. * GeV},
                             Collision{proton, 100. * GeV}, Collision{pion, 1.3432e7 * GeV}}) {
    SCOPED_TRACE(testing::Message() << c.projectile->GetParticleName() << " " << c.plab);
    Hep3Vector boost;
    const HxReactionProduct primary = InCentreOfMass(c.projectile, c.plab, boost);
    for (int repeat = 0; repeat < 4; ++repeat, ++seed) {
      FullSelection full(any, Disc::PomeronReach);
      const Decisions expected = Select(full, primary, 208, 82, boost, seed);
      EXPECT_TRUE(Select(bounded, primary, 208, 82, boost, seed) == expected) << "seed " << seed;
    }
  }
}

// A nucleus model that does not walk its nucleons in the order of its array: each nucleon met
// out of that order is worked out from scratch, with the same decisions.
class ShuffledNucleus : public HxV3DNucleus {
public:
  ShuffledNucleus(std::vector<HxNucleon> nucleons, double outerRadius)
      : nucleons(std::move(nucleons)), outerRadius(outerRadius) {}
  bool StartLoop() override {
    next = 0;
    return !nucleons.empty();
  }
  // the array's first half in order, then the second half in reverse
  HxNucleon* GetNextNucleon() override {
    const std::size_t n = nucleons.size();
    const std::size_t half = n / 2;
    if (next >= n) {
      return nullptr;
    }
    const std::size_t i = next < half ? next : n - 1 - (next - half);
    ++next;
    return &nucleons[i];
  }
  std::vector<HxNucleon>& GetNucleons() override { return nucleons; }
  double GetOuterRadius() override { return outerRadius; }
  void DoLorentzBoost(const Hep3Vector&) override {}

private:
  std::vector<HxNucleon> nucleons;
  double outerRadius;
  std::size_t next = 0;
};

TEST(HxQGSParticipantsBounded, DecidesAsTheFullComputationInAnyOrderOfTheWalk) {
  using Disc = HxQGSParticipants::ImpactParameterDisc;
  const int any = HxQGSParticipants::NoCutPomeronLimit;
  for (int a : {12, 208}) {
    SCOPED_TRACE(a);
    Hep3Vector boost;
    const HxReactionProduct primary = InCentreOfMass(HxProton::Proton(), 100. * GeV, boost);
    HxQGSParticipants source;
    HxQGSParticipants bounded(any, Disc::PomeronReach);
    FullSelection full(any, Disc::PomeronReach);
    for (long seed = 1; seed <= 20; ++seed) {
      std::vector<HxNucleon> configuration;
      double outerRadius = 0.;
      {
        FreshEngine engine(seed + 1000);
        source.Init(a, a / 2);
        source.DoLorentzBoost(boost);
        configuration = source.GetWoundedNucleus()->GetNucleons();
        outerRadius = source.GetWoundedNucleus()->GetOuterRadius();
      }
      ShuffledNucleus forFull(configuration, outerRadius);
      ShuffledNucleus forBounded(configuration, outerRadius);
      full.SetNucleus(&forFull);
      bounded.SetNucleus(&forBounded);
      Decisions expected;
      {
        FreshEngine engine(seed);
        expected = Observe(full, &forFull, primary);
      }
      FreshEngine engine(seed);
      EXPECT_TRUE(Observe(bounded, &forBounded, primary) == expected) << "seed " << seed;
    }
  }
}

} // namespace
