// Tests of the hadron participants: impact parameter, wounded nucleons, kind of each
// interaction, order of draws, pairing of partons and ownership, on nuclei placed by hand.
#include "HxQGSParticipants.hh"

#include "HxGammaParticipants.hh"
#include "HxHadronicException.hh"
#include "HxInteractionContent.hh"
#include "HxNucleon.hh"
#include "HxParticleDefinition.hh"
#include "HxParticleTable.hh"
#include "HxParton.hh"
#include "HxPartonPair.hh"
#include "HxPomeronCrossSection.hh"
#include "HxProton.hh"
#include "HxQGSMSplitableHadron.hh"
#include "HxReactionProduct.hh"
#include "HxScopedEngine.hh"
#include "HxSingleDiffractiveExcitation.hh"
#include "HxV3DNucleus.hh"
#include "PlacedNucleus.hh"
#include "ScriptedEngine.hh"

#include <CLHEP/Random/MTwistEngine.h>
#include <CLHEP/Random/Random.h>
#include <CLHEP/Units/SystemOfUnits.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using CLHEP::fermi;
using CLHEP::GeV;
using CLHEP::Hep3Vector;
using CLHEP::HepLorentzVector;
using CLHEP::MeV;

using HadronPtr = std::unique_ptr<HxVSplitableHadron>;

using hxtest::PlacedNucleus;

// A proton at (x, y); it moves along -z so that it has kinetic energy to share out when it
// is split softly.
HxNucleon Nucleon(double x, double y, double bindingEnergy = 0. * MeV, double pz = -300. * MeV) {
  const double m = HxProton::Proton()->GetPDGMass();
  return HxNucleon(HxProton::Proton(), Hep3Vector(x, y, 0.),
                   HepLorentzVector(0., 0., pz, std::sqrt(pz * pz + m * m)), bindingEnergy);
}

// Far enough from every impact point for the inelastic probability to vanish.
HxNucleon FarNucleon(double bindingEnergy = 0. * MeV) {
  return Nucleon(1.e4 * fermi, 0., bindingEnergy);
}

HxReactionProduct Proton(double pz) {
  HxReactionProduct primary(HxProton::Proton());
  primary.SetMomentum(Hep3Vector(0., 0., pz));
  return primary;
}

HepLorentzVector FourMomentum(const HxReactionProduct& primary) {
  return HepLorentzVector(primary.GetMomentum(), primary.GetTotalEnergy());
}

HepLorentzVector Corrected(const HxNucleon& nucleon) {
  const HepLorentzVector& p = nucleon.Get4Momentum();
  return HepLorentzVector(p.vect(), p.e() - nucleon.GetBindingEnergy());
}

// What the pomeron cross-section says for the primary on a nucleon at squared distance b2.
struct Pair {
  double s;
  double inelastic;
  double diffractiveRatio;
};

Pair At(const HxReactionProduct& primary, const HxNucleon& nucleon, double b2) {
  const HxPomeronCrossSection crossSection(primary.GetDefinition());
  const double s = (FourMomentum(primary) + Corrected(nucleon)).mag2();
  const double inelastic = crossSection.GetInelasticProbability(s, b2);
  return {s, inelastic, crossSection.GetDiffractiveProbability(s, b2) / inelastic};
}

// Scripted numbers just inside and just outside of a probability in (0, 1).
double Below(double p) {
  return 0.5 * p;
}
double Above(double p) {
  return p + 0.5 * (1. - p);
}

std::vector<double> Concat(std::vector<double> a, const std::vector<double>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Numbers on which the single-diffractive excitation settles after few attempts.
std::vector<double> ExcitationNumbers() {
  std::vector<double> numbers = {0.7};
  for (int i = 0; i < 60; ++i) {
    numbers.insert(numbers.end(), {0.5, 0.3, 0.0, 0.0, 0.1, 0.0});
  }
  return numbers;
}

void ExpectSameMomentum(const HepLorentzVector& a, const HepLorentzVector& b) {
  EXPECT_DOUBLE_EQ(a.px(), b.px());
  EXPECT_DOUBLE_EQ(a.py(), b.py());
  EXPECT_DOUBLE_EQ(a.pz(), b.pz());
  EXPECT_DOUBLE_EQ(a.e(), b.e());
}

class ParticipantsScripted : public hxtest::ScriptedEngineTest {};
class ParticipantsSeeded : public hxtest::SeededEngineTest {};

// ---------------------------------------------------------------------------------------
// Order of draws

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

// Every cut pomeron sampled is kept, however many the projectile gathers: the records and
// both hadrons of each carry the sampled counts.
TEST_F(ParticipantsScripted, EverySampledCutPomeronIsKept) {
  const HxReactionProduct primary = Proton(100. * GeV);
  PlacedNucleus nucleus(std::vector<HxNucleon>(3, Nucleon(0., 0.)), 2. * fermi);
  const Pair hit = At(primary, nucleus.nucleons[0], 0.);
  const HxPomeronCrossSection crossSection(primary.GetDefinition());
  std::vector<double> sums;
  double sum = 0.;
  for (int k = 1; k <= 7; ++k) {
    sum += crossSection.GetCutPomeronProbability(hit.s, 0., k);
    sums.push_back(sum);
  }
  ASSERT_GT(sums[5], sums[4]);
  ASSERT_GT(sums[2], sums[1]);
  // u''' in the middle of the bin of k cut pomerons.
  auto draw = [&](int k) { return 0.5 * (sums[k - 2] + sums[k - 1]) / sum; };
  std::vector<double> script = {0.5, 0.5};
  for (int k : {6, 6, 3}) {
    script.insert(script.end(), {Below(hit.inelastic), Above(hit.diffractiveRatio), draw(k)});
  }
  Script(script);
  HxQGSParticipants participants;
  participants.SetNucleus(&nucleus);
  HadronPtr projectile(participants.SelectInteractions(primary));
  EXPECT_EQ(Draws(), script.size());
  const std::vector<int> expected = {6, 6, 3};
  ASSERT_EQ(participants.GetInteractions().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const HxInteractionContent* record = participants.GetInteractions()[i];
    EXPECT_EQ(record->GetNumberOfSoftCollisions(), expected[i]);
    EXPECT_EQ(record->GetTarget()->GetSoftCollisionCount(), expected[i]);
  }
  EXPECT_EQ(projectile->GetSoftCollisionCount(), 15);
  EXPECT_EQ(participants.GetCollisionRecord().cutPomerons, 15);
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

// The disc: points of the square outside the unit circle cost two draws each and are never
// used; a point on the circle is accepted; b = (x, y) (R + 1.5 fm).
TEST_F(ParticipantsScripted, ImpactParameterIsDrawnUniformlyInTheDisc) {
  const double radius = 3. * fermi;
  const double disc = radius + 1.5 * fermi;
  struct Case {
    std::vector<double> disc;
    double x;
    double y;
  };
  const std::vector<Case> cases = {
      {{0.5, 0.5}, 0., 0.},
      {{0.95, 0.95, 0.5, 0.0}, 0., -1.},          // rejected corner, then a point on the circle
      {{0.0, 0.5}, -1., 0.},                      // on the circle
      {{0.9, 0.9, 0.1, 0.99, 0.8, 0.5}, 0.6, 0.}, // two rejected points
  };
  for (const Case& c : cases) {
    const HxReactionProduct primary = Proton(100. * GeV);
    // One nucleon exactly at the expected impact point.
    PlacedNucleus nucleus({Nucleon(c.x * disc, c.y * disc)}, radius);
    const Pair hit = At(primary, nucleus.nucleons[0], 0.);
    Script(Concat(c.disc, {Below(hit.inelastic), Above(hit.diffractiveRatio)}));
    HxQGSParticipants participants(1);
    participants.SetNucleus(&nucleus);
    HadronPtr projectile(participants.SelectInteractions(primary));
    EXPECT_EQ(Draws(), c.disc.size() + 2);
    EXPECT_NEAR(nucleus.GetImpactParameterX(), c.x * disc, 1e-12 * disc);
    EXPECT_NEAR(nucleus.GetImpactParameterY(), c.y * disc, 1e-12 * disc);
    EXPECT_EQ(participants.GetInteractions().size(), 1u);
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

// ---------------------------------------------------------------------------------------
// Threshold test and the cap from the kinetic energy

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

// At most floor(1.5 Tkin / GeV) + 1 interactions: one below 2000/3 MeV, two from 2000/3 MeV
// on, four at 2000 MeV. Many nucleons at the centre make the cap the limit.
TEST_F(ParticipantsSeeded, KineticEnergyCapsTheNumberOfInteractions) {
  const double m = HxProton::Proton()->GetPDGMass();
  struct Case {
    double kineticEnergy;
    bool massless; // Tkin = E exactly, for the boundary
    std::size_t cap;
  };
  for (const Case& c :
       {Case{10. * MeV, false, 1}, Case{666. * MeV, false, 1}, Case{2000. / 3. * MeV, true, 2},
        Case{667. * MeV, false, 2}, Case{2000. * MeV, false, 4}, Case{2700. * MeV, false, 5}}) {
    SCOPED_TRACE(c.kineticEnergy);
    HxReactionProduct primary = Proton(0.);
    if (c.massless) {
      primary.SetMass(0.);
      primary.SetMomentum(Hep3Vector(0., 0., c.kineticEnergy));
      ASSERT_EQ(primary.GetKineticEnergy(), c.kineticEnergy);
    } else {
      const double energy = m + c.kineticEnergy;
      primary.SetMomentum(Hep3Vector(0., 0., std::sqrt(energy * energy - m * m)));
    }
    std::size_t largest = 0;
    for (int run = 0; run < 20; ++run) {
      PlacedNucleus nucleus(std::vector<HxNucleon>(40, Nucleon(0., 0.)), 0.5 * fermi);
      HxQGSParticipants participants;
      participants.SetNucleus(&nucleus);
      HadronPtr projectile(participants.SelectInteractions(primary));
      const std::size_t n = participants.GetInteractions().size();
      EXPECT_LE(n, c.cap);
      EXPECT_EQ(static_cast<std::size_t>(HxQGSParticipants_NPart), n);
      largest = std::max(largest, n);
    }
    EXPECT_EQ(largest, c.cap);
  }
}

// ---------------------------------------------------------------------------------------
// Invariants of many selections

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

// A second selection deletes the first one's records (the sanitizer build sees a leak
// otherwise) but keeps its target hadrons.
TEST_F(ParticipantsSeeded, SecondSelectionDropsStaleRecordsAndKeepsTargets) {
  PlacedNucleus nucleus({Nucleon(0., 0.), Nucleon(0.3 * fermi, 0.), Nucleon(0., 0.3 * fermi)},
                        1. * fermi);
  HxQGSParticipants participants;
  participants.SetNucleus(&nucleus);
  HadronPtr first(participants.SelectInteractions(Proton(100. * GeV)));
  const std::size_t firstTargets = participants.GetTargets().size();
  HadronPtr second(participants.SelectInteractions(Proton(100. * GeV)));
  const auto& targets = participants.GetTargets();
  ASSERT_EQ(targets.size(), firstTargets + participants.GetInteractions().size());
  for (const HxInteractionContent* record : participants.GetInteractions()) {
    EXPECT_EQ(record->GetProjectile(), second.get());
    EXPECT_NE(std::find(targets.begin() + static_cast<std::ptrdiff_t>(firstTargets), targets.end(),
                        record->GetTarget()),
              targets.end());
  }
}

// ---------------------------------------------------------------------------------------
// Errors

TEST_F(ParticipantsScripted, MissingOrEmptyNucleusRaisesBeforeAnyDraw) {
  PlacedNucleus empty({}, 2. * fermi);
  for (HxV3DNucleus* nucleus :
       {static_cast<HxV3DNucleus*>(nullptr), static_cast<HxV3DNucleus*>(&empty)}) {
    Script({});
    hxtest::HxcoutCapture capture;
    HxQGSParticipants participants;
    participants.SetNucleus(nucleus);
    HxQGSParticipants_NPart = 5;
    try {
      HadronPtr leaked(participants.SelectInteractions(Proton(100. * GeV)));
      ADD_FAILURE() << "no exception";
    } catch (const HxHadronicException& e) {
      EXPECT_EQ(e.GetFile(), "src/HxQGSParticipants");
      EXPECT_NE(capture.str().find(e.GetMessage()), std::string::npos);
    }
    EXPECT_EQ(Draws(), 0u);
    EXPECT_EQ(HxQGSParticipants_NPart, 5);
    EXPECT_TRUE(participants.GetInteractions().empty());
    EXPECT_TRUE(participants.GetTargets().empty());
  }
}

// A nucleus that cannot be hit ends the attempts with an exception; nothing is wounded and
// the projectile hadron does not leak.
TEST_F(ParticipantsSeeded, HopelessNucleusEndsTheAttemptsWithAnException) {
  PlacedNucleus nucleus({FarNucleon()}, 2. * fermi);
  HxQGSParticipants participants;
  participants.SetNucleus(&nucleus);
  hxtest::HxcoutCapture capture;
  try {
    HadronPtr leaked(participants.SelectInteractions(Proton(100. * GeV)));
    ADD_FAILURE() << "no exception";
  } catch (const HxHadronicException& e) {
    EXPECT_EQ(e.GetFile(), "src/HxQGSParticipants");
    EXPECT_NE(e.GetMessage().find("100000 impact-parameter attempts"), std::string::npos);
  }
  EXPECT_EQ(HxQGSParticipants_NPart, 0);
  EXPECT_TRUE(participants.GetInteractions().empty());
  EXPECT_TRUE(participants.GetTargets().empty());
  EXPECT_FALSE(nucleus.nucleons[0].AreYouHit());
}

TEST(HxQGSParticipants, CutPomeronLimitBelowOneIsRejected) {
  EXPECT_THROW(HxQGSParticipants(0), std::invalid_argument);
  EXPECT_EQ(HxQGSParticipants().GetCutPomeronLimit(), 7);
}

// ---------------------------------------------------------------------------------------
// Copy, boost

TEST_F(ParticipantsSeeded, CopyHasNoNucleusNoListsAndTheSourcesFlagAndLimit) {
  PlacedNucleus nucleus({Nucleon(0., 0.)}, 1. * fermi);
  for (double pz : {2. * GeV, 100. * GeV}) {
    HxQGSParticipants source(3);
    source.SetNucleus(&nucleus);
    source.DoLorentzBoost(Hep3Vector(0., 0., 0.5));
    HadronPtr projectile(source.SelectInteractions(Proton(pz)));
    const HxQGSParticipants copy(source);
    EXPECT_EQ(copy.GetWoundedNucleus(), nullptr);
    EXPECT_TRUE(copy.GetInteractions().empty());
    EXPECT_TRUE(copy.GetTargets().empty());
    EXPECT_TRUE(copy.GetPartonPairs().empty());
    EXPECT_EQ(copy.GetBoostVector(), Hep3Vector());
    EXPECT_EQ(copy.GetDiffractionOnlyFlag(), source.GetDiffractionOnlyFlag());
    EXPECT_EQ(copy.GetCutPomeronLimit(), 3);
  }
}

TEST(HxQGSParticipants, LorentzBoostIsStoredAndPassedToTheNucleus) {
  const Hep3Vector beta(0.1, -0.2, 0.3);
  HxQGSParticipants alone;
  alone.DoLorentzBoost(beta);
  EXPECT_EQ(alone.GetBoostVector(), beta);

  PlacedNucleus nucleus({Nucleon(0., 0.)}, 1. * fermi);
  HxQGSParticipants participants;
  participants.SetNucleus(&nucleus);
  participants.DoLorentzBoost(beta);
  EXPECT_EQ(participants.GetBoostVector(), beta);
  ASSERT_EQ(nucleus.boosts.size(), 1u);
  EXPECT_EQ(nucleus.boosts[0], beta);
}

// ---------------------------------------------------------------------------------------
// Pairing of partons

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

// ---------------------------------------------------------------------------------------
// Whole collisions on a placed nucleus

// A new engine of the given seed as the static engine for its lifetime (re-seeding an engine
// in use does not restart its sequence).
class FreshEngine {
public:
  explicit FreshEngine(long seed) : engine(seed), installed(engine) {}

private:
  CLHEP::MTwistEngine engine;
  HxScopedEngine installed;
};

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

// ---------------------------------------------------------------------------------------
// Frames, cut pomerons without a limit, unknown primaries, the written walk

// A placed nucleus that boosts its nucleons and keeps its velocity, as the toolkit's model does.
class BoostingNucleus : public PlacedNucleus {
public:
  using PlacedNucleus::PlacedNucleus;
  void DoLorentzBoost(const Hep3Vector& beta) override {
    for (HxNucleon& n : nucleons) {
      HepLorentzVector p = n.Get4Momentum();
      p.boost(beta);
      n.Set4Momentum(p);
    }
    RecordBoost(beta);
  }
};

// Velocity that takes the laboratory (target at rest) to the nucleon-nucleon centre of mass.
Hep3Vector ToCentreOfMass(const HxReactionProduct& labPrimary) {
  return -(FourMomentum(labPrimary) +
           HepLorentzVector(0., 0., 0., HxProton::Proton()->GetPDGMass()))
              .boostVector();
}

HxReactionProduct Boosted(const HxReactionProduct& primary, const Hep3Vector& beta) {
  HepLorentzVector p = FourMomentum(primary);
  p.boost(beta);
  HxReactionProduct boosted(primary.GetDefinition());
  boosted.SetMomentum(p.vect());
  return boosted;
}

// The cap of floor(1.5 Tkin / GeV) + 1 interactions takes the projectile's kinetic energy in
// the rest frame of the nucleus: in the nucleon-nucleon frame (where Tkin is 0.4 GeV for a
// 2 GeV beam) it is the laboratory's cap. The record says when the cap ended the walk.
TEST_F(ParticipantsSeeded, KineticEnergyCapIsTakenInTheNucleusRestFrame) {
  const double m = HxProton::Proton()->GetPDGMass();
  struct Case {
    double kineticEnergy; // in the laboratory
    bool centreOfMass;
    std::size_t cap;
  };
  for (const Case& c : {Case{2000. * MeV, false, 4}, Case{2000. * MeV, true, 4},
                        Case{2700. * MeV, true, 5}, Case{10. * GeV, true, 16}}) {
    SCOPED_TRACE(testing::Message() << c.kineticEnergy << (c.centreOfMass ? " c.m." : " lab"));
    const double energy = m + c.kineticEnergy;
    const HxReactionProduct lab = Proton(std::sqrt(energy * energy - m * m));
    const Hep3Vector beta = c.centreOfMass ? ToCentreOfMass(lab) : Hep3Vector();
    const HxReactionProduct primary = Boosted(lab, beta);
    std::size_t largest = 0;
    int flagged = 0;
    for (int run = 0; run < 20; ++run) {
      BoostingNucleus nucleus(
          std::vector<HxNucleon>(40, HxNucleon(HxProton::Proton(), Hep3Vector(),
                                               HepLorentzVector(0., 0., 0., m), 8. * MeV)),
          0.5 * fermi);
      HxQGSParticipants participants;
      participants.SetNucleus(&nucleus);
      if (c.centreOfMass) {
        participants.DoLorentzBoost(beta);
      }
      HadronPtr projectile(participants.SelectInteractions(primary));
      const std::size_t n = participants.GetInteractions().size();
      EXPECT_LE(n, c.cap);
      largest = std::max(largest, n);
      const bool limited = participants.GetCollisionRecord().kineticEnergyLimitReached;
      EXPECT_TRUE(!limited || n == c.cap);
      flagged += limited ? 1 : 0;
    }
    EXPECT_EQ(largest, c.cap);
    EXPECT_GT(flagged, 0);
  }
}

// At 5.02 TeV in the nucleon-nucleon frame a wounded nucleon is lowered by its binding energy
// in the nucleus frame: it stays time-like, of mass sqrt((E - B)^2 - p^2) with (p, E) its
// four-momentum in the nucleus frame (about 0.93 GeV), not the E - B of the collision frame
// (B times gamma ~ 2700 in the nucleus frame, space-like). A nucleus at rest keeps E - B.
TEST_F(ParticipantsSeeded, WoundedNucleonsKeepTheirBoundMassInAnyFrame) {
  const double m = HxProton::Proton()->GetPDGMass();
  const double sqrtS = 5020. * GeV;
  // Beam energy per nucleon in the laboratory for that sqrt(s_NN).
  const double elab = (sqrtS * sqrtS - 2. * m * m) / (2. * m);
  const HxReactionProduct lab = Proton(std::sqrt(elab * elab - m * m));
  for (bool centreOfMass : {false, true}) {
    SCOPED_TRACE(centreOfMass);
    const Hep3Vector beta = centreOfMass ? ToCentreOfMass(lab) : Hep3Vector();
    const HxReactionProduct primary = Boosted(lab, beta);
    HxQGSParticipants participants(HxQGSParticipants::NoCutPomeronLimit,
                                   HxQGSParticipants::ImpactParameterDisc::PomeronReach);
    int wounded = 0;
    for (int event = 0; event < 10; ++event) {
      participants.Init(208, 82);
      std::vector<HxNucleon> atRest = participants.GetWoundedNucleus()->GetNucleons();
      if (centreOfMass) {
        participants.DoLorentzBoost(beta);
      }
      // The target hadrons stay with the participants until they are destroyed.
      HadronPtr projectile(participants.SelectInteractions(primary));
      EXPECT_EQ(participants.GetCollisionRecord().nucleusVelocity, beta);
      const std::vector<HxNucleon>& nucleons = participants.GetWoundedNucleus()->GetNucleons();
      for (std::size_t i = 0; i < nucleons.size(); ++i) {
        if (!nucleons[i].AreYouHit()) {
          continue;
        }
        ++wounded;
        const HepLorentzVector& rest = atRest[i].Get4Momentum();
        const double bindingEnergy = atRest[i].GetBindingEnergy();
        const double corrected =
            std::sqrt(std::pow(rest.e() - bindingEnergy, 2) - rest.vect().mag2());
        const HepLorentzVector& p = nucleons[i].Get4Momentum();
        ASSERT_GT(p.mag2(), 0.);
        EXPECT_NEAR(p.mag(), corrected, 1. * MeV);
        if (!centreOfMass) {
          EXPECT_EQ(p.e(), rest.e() - bindingEnergy);
          EXPECT_EQ(p.vect(), rest.vect());
        }
      }
    }
    EXPECT_GT(wounded, 20);
  }
}

// A proton far above threshold on a nucleon at rest, where many cut pomerons are likely.
HxReactionProduct FastProton() {
  return Proton(1.e6 * GeV);
}

HxNucleon NucleonAtRest(double x = 0.) {
  const double m = HxProton::Proton()->GetPDGMass();
  return HxNucleon(HxProton::Proton(), Hep3Vector(x, 0., 0.), HepLorentzVector(0., 0., 0., m),
                   0. * MeV);
}

// Without a limit u''' picks k in the running sums over the non-diffractive probability, far
// beyond the default limit of seven; it is the one draw after u'.
TEST_F(ParticipantsScripted, CutPomeronsWithoutLimitComeFromTheWholeDistribution) {
  const HxReactionProduct primary = FastProton();
  const HxNucleon nucleon = NucleonAtRest();
  const Pair hit = At(primary, nucleon, 0.);
  const HxPomeronCrossSection crossSection(primary.GetDefinition());
  const double total = crossSection.GetNonDiffractiveProbability(hit.s, 0.);
  std::vector<double> sums = {0.};
  for (int k = 1; k <= 40; ++k) {
    sums.push_back(sums.back() + crossSection.GetCutPomeronProbability(hit.s, 0., k));
  }
  // Small k, and the two likeliest beyond the default limit of seven.
  std::vector<int> picks = {1, 3};
  std::vector<int> beyond;
  for (int k = 8; k <= 40; ++k) {
    beyond.push_back(k);
  }
  std::sort(beyond.begin(), beyond.end(),
            [&sums](int a, int b) { return sums[a] - sums[a - 1] > sums[b] - sums[b - 1]; });
  picks.insert(picks.end(), beyond.begin(), beyond.begin() + 2);
  for (int k : picks) {
    SCOPED_TRACE(k);
    ASSERT_GT(sums[k] - sums[k - 1], 1e-6 * total);
    Script({0.5, 0.5, Below(hit.inelastic), Above(hit.diffractiveRatio),
            0.5 * (sums[k - 1] + sums[k]) / total});
    PlacedNucleus nucleus({nucleon}, 1. * fermi);
    HxQGSParticipants participants(HxQGSParticipants::NoCutPomeronLimit);
    participants.SetNucleus(&nucleus);
    HadronPtr projectile(participants.SelectInteractions(primary));
    EXPECT_EQ(Draws(), 5u);
    ASSERT_EQ(participants.GetInteractions().size(), 1u);
    EXPECT_EQ(participants.GetInteractions()[0]->GetNumberOfSoftCollisions(), k);
    EXPECT_EQ(projectile->GetSoftCollisionCount(), k);
    EXPECT_EQ(participants.GetCollisionRecord().cutPomerons, k);
  }
}

// Sampled without a limit, the numbers of cut pomerons follow P_k / P_nondiffractive at each
// interaction's (s, b^2), k > 7 included: nothing is left out. Expected counts are summed
// over the interactions; each bin agrees within five standard deviations.
TEST_F(ParticipantsSeeded, CutPomeronsWithoutLimitFollowTheirProbabilities) {
  const HxReactionProduct primary = FastProton();
  const HxPomeronCrossSection crossSection(primary.GetDefinition());
  constexpr int bins = 25; // the last one takes every k >= 25
  std::vector<double> expected(bins + 1, 0.), variance(bins + 1, 0.), observed(bins + 1, 0.);
  HxQGSParticipants participants(HxQGSParticipants::NoCutPomeronLimit);
  for (int run = 0; run < 300; ++run) {
    PlacedNucleus nucleus(std::vector<HxNucleon>(40, NucleonAtRest()), 1. * fermi);
    participants.SetNucleus(&nucleus);
    HadronPtr projectile(participants.SelectInteractions(primary));
    const double s = (FourMomentum(primary) + nucleus.nucleons[0].Get4Momentum()).mag2();
    const double b2 =
        std::pow(nucleus.GetImpactParameterX(), 2) + std::pow(nucleus.GetImpactParameterY(), 2);
    const double total = crossSection.GetNonDiffractiveProbability(s, b2);
    for (const HxInteractionContent* record : participants.GetInteractions()) {
      const int k = record->GetNumberOfSoftCollisions();
      if (k == 0) {
        continue;
      }
      observed[static_cast<std::size_t>(std::min(k, bins))] += 1.;
      double below = 0.;
      for (int j = 1; j < bins; ++j) {
        const double p = crossSection.GetCutPomeronProbability(s, b2, j) / total;
        expected[static_cast<std::size_t>(j)] += p;
        variance[static_cast<std::size_t>(j)] += p * (1. - p);
        below += p;
      }
      const double tail = std::max(0., 1. - below);
      expected[bins] += tail;
      variance[bins] += tail * (1. - tail);
    }
    participants.SetNucleus(nullptr);
  }
  double beyondSeven = 0.;
  for (int k = 1; k <= bins; ++k) {
    SCOPED_TRACE(k);
    const auto i = static_cast<std::size_t>(k);
    EXPECT_NEAR(observed[i], expected[i], 5. * std::sqrt(variance[i]) + 1.);
    beyondSeven += k > 7 ? observed[i] : 0.;
  }
  EXPECT_GT(beyondSeven, 100.);
}

// A primary that neither splitter knows is refused by both selections before anything is
// made or drawn, with its PDG code named; known hadrons and the photon pass.
TEST_F(ParticipantsScripted, PrimaryWithoutValenceFlavoursIsRefusedBeforeAnyDraw) {
  const HxParticleDefinition electron("e-", 11, 0.511 * MeV, -1., 0.5, 0, "lepton");
  const HxParticleDefinition muon("mu-", 13, 105.66 * MeV, -1., 0.5, 0, "lepton");
  const HxParticleDefinition zBoson("Z0", 23, 91.19 * GeV, 0., 1., 0, "gauge");
  const HxParticleDefinition charmed("lambda_c+", 4122, 2286.5 * MeV, 1., 0.5, 1, "baryon");
  struct Case {
    const HxParticleDefinition* type;
    const char* named;
  };
  for (const Case& c :
       {Case{&electron, "PDG code 11)"}, Case{&muon, "PDG code 13)"}, Case{&zBoson, "PDG code 23)"},
        Case{&charmed, "PDG code 4122)"}, Case{nullptr, "PDG code 0)"}}) {
    SCOPED_TRACE(c.named);
    HxReactionProduct primary;
    if (c.type != nullptr) {
      primary.SetDefinition(c.type);
    }
    primary.SetMomentum(Hep3Vector(0., 0., 100. * GeV));
    HxQGSParticipants hadronic;
    HxGammaParticipants photonic;
    for (HxQGSParticipants* participants :
         {static_cast<HxQGSParticipants*>(&hadronic), static_cast<HxQGSParticipants*>(&photonic)}) {
      EXPECT_FALSE(participants->HasValenceFlavours(c.type));
      PlacedNucleus nucleus({Nucleon(0., 0.)}, 1. * fermi);
      participants->SetNucleus(&nucleus);
      Script({});
      hxtest::HxcoutCapture capture;
      HxQGSParticipants_NPart = 3;
      try {
        HadronPtr leaked(participants->SelectInteractions(primary));
        ADD_FAILURE() << "no exception";
      } catch (const HxHadronicException& e) {
        EXPECT_NE(e.GetMessage().find(c.named), std::string::npos) << e.GetMessage();
        EXPECT_EQ(e.GetFile(),
                  participants == &hadronic ? "src/HxQGSParticipants" : "src/HxGammaParticipants");
      }
      EXPECT_EQ(Draws(), 0u);
      EXPECT_EQ(HxQGSParticipants_NPart, 3);
      EXPECT_TRUE(participants->GetInteractions().empty());
      EXPECT_TRUE(participants->GetTargets().empty());
      EXPECT_FALSE(nucleus.nucleons[0].AreYouHit());
    }
  }
  const HxQGSParticipants participants;
  for (int code : {2212, -2212, 2112, 211, -211, 111, 321, -321, 22, 3122, 3334}) {
    SCOPED_TRACE(code);
    EXPECT_TRUE(
        participants.HasValenceFlavours(HxParticleTable::GetParticleTable()->FindParticle(code)));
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

// The disc: 1.5 fm beyond the outer radius when fixed; with the pomeron reach, out to where
// the inelastic probability at the nucleon's s falls below 1e-4, never less than 1.5 fm.
TEST_F(ParticipantsSeeded, DiscMarginIsFixedOrThePomeronReach) {
  const double m = HxProton::Proton()->GetPDGMass();
  const HxPomeronCrossSection crossSection(HxProton::Proton());
  for (double pz : {10. * GeV, 100. * GeV, 1.e5 * GeV, 1.e8 * GeV}) {
    SCOPED_TRACE(pz);
    const HxReactionProduct primary = Proton(pz);
    const double s = (FourMomentum(primary) + HepLorentzVector(0., 0., 0., m)).mag2();
    const double reach = std::sqrt(crossSection.GetInelasticReach2(s, 1e-4));
    PlacedNucleus nucleus({NucleonAtRest()}, 2. * fermi);
    HxQGSParticipants fixed;
    HxQGSParticipants reaching(1, HxQGSParticipants::ImpactParameterDisc::PomeronReach);
    for (HxQGSParticipants* p : {&fixed, &reaching}) {
      p->SetNucleus(&nucleus);
    }
    EXPECT_EQ(fixed.GetImpactParameterMargin(primary), 1.5 * fermi);
    const double margin = reaching.GetImpactParameterMargin(primary);
    EXPECT_EQ(margin, std::max(1.5 * fermi, reach));
    EXPECT_GT(crossSection.GetInelasticProbability(s, std::pow(margin, 2) * (1. - 1e-9)), 0.99e-4);
    HadronPtr projectile(reaching.SelectInteractions(primary));
    EXPECT_EQ(reaching.GetCollisionRecord().discRadius, 2. * fermi + margin);
    EXPECT_LE(
        std::hypot(reaching.GetCollisionRecord().impactX, reaching.GetCollisionRecord().impactY),
        2. * fermi + margin);
  }
}

// The toolkit's nucleus boosted into the nucleon-nucleon frame and the selection's per-collision
// record: the nucleus velocity and everything the driver reads.
TEST_F(ParticipantsSeeded, CollisionRecordOfABoostedLeadNucleus) {
  const HxReactionProduct lab = Proton(100. * GeV);
  const Hep3Vector beta = ToCentreOfMass(lab);
  const HxReactionProduct primary = Boosted(lab, beta);
  HxQGSParticipants participants(HxQGSParticipants::NoCutPomeronLimit,
                                 HxQGSParticipants::ImpactParameterDisc::PomeronReach);
  for (int event = 0; event < 30; ++event) {
    participants.Init(208, 82);
    participants.DoLorentzBoost(beta);
    HadronPtr projectile(participants.SelectInteractions(primary));
    const HxQGSParticipants::CollisionRecord& r = participants.GetCollisionRecord();
    EXPECT_EQ(r.nucleusVelocity, beta);
    EXPECT_EQ(r.woundedNucleons, HxQGSParticipants_NPart);
    EXPECT_EQ(r.softInteractions + r.diffractiveInteractions, HxQGSParticipants_NPart);
    EXPECT_EQ(r.cutPomerons, projectile->GetSoftCollisionCount());
    EXPECT_FALSE(r.kineticEnergyLimitReached);
    EXPECT_EQ(r.impactX, participants.GetWoundedNucleus()->GetImpactParameterX());
  }
}

} // namespace
