// Tests of the cut pomerons of the hadron participants: every sampled one kept, and without a
// limit drawn from the whole distribution of the fitted or of set pomeron constants, on
// nucleons placed by hand.
#include "HxQGSParticipants.hh"

#include "HxInteractionContent.hh"
#include "HxNucleon.hh"
#include "HxPomeronCrossSection.hh"
#include "HxReactionProduct.hh"
#include "HxV3DNucleus.hh"
#include "ParticipantsFixture.hh"
#include "PlacedNucleus.hh"
#include "ScriptedEngine.hh"

#include <CLHEP/Units/SystemOfUnits.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

using namespace hxtest;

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

// A proton far above threshold on a nucleon at rest, where many cut pomerons are likely.
HxReactionProduct FastProton() {
  return Proton(1.e6 * GeV);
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

// The numbers of cut pomerons of 300 selections on placed nucleons against P_k /
// P_nondiffractive of crossSection at each interaction's (s, b^2), k > 7 included: each bin
// agrees within five standard deviations. Returns the interactions with k > 7.
double ExpectCutPomeronsFollow(HxQGSParticipants& participants,
                               const HxPomeronCrossSection& crossSection,
                               const HxReactionProduct& primary) {
  constexpr int bins = 25; // the last one takes every k >= 25
  std::vector<double> expected(bins + 1, 0.), variance(bins + 1, 0.), observed(bins + 1, 0.);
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
  return beyondSeven;
}

// Sampled without a limit, the numbers of cut pomerons follow their probabilities: nothing is
// left out.
TEST_F(ParticipantsSeeded, CutPomeronsWithoutLimitFollowTheirProbabilities) {
  const HxReactionProduct primary = FastProton();
  HxQGSParticipants participants(HxQGSParticipants::NoCutPomeronLimit);
  EXPECT_GT(ExpectCutPomeronsFollow(participants, HxPomeronCrossSection(primary.GetDefinition()),
                                    primary),
            100.);
}

// Pomeron constants set on the participants replace the fitted ones of the projectile's
// species in the selection (a steeper, stronger pomeron: far more cut pomerons, the strongly
// absorbed state's beyond a hundred at small b while the weak state's few fall below the tail,
// so that the sums must not stop in the dip between them), are checked before they are kept,
// and go again when unset.
TEST_F(ParticipantsSeeded, SetPomeronConstantsReplaceTheSpeciesOnes) {
  const HxReactionProduct primary = FastProton();
  const HxParticleDefinition* proton = primary.GetDefinition();
  HxPomeronCrossSection::Parameters steep = HxPomeronCrossSection::GetFittedParameters(proton);
  steep.delta = 0.25;
  steep.gamma *= 1.5;
  HxQGSParticipants participants(HxQGSParticipants::NoCutPomeronLimit);
  participants.SetPomeronParameters(steep);
  EXPECT_EQ(participants.GetPomeronCrossSection(proton).GetParameters().delta, 0.25);
  EXPECT_GT(ExpectCutPomeronsFollow(participants, HxPomeronCrossSection(steep), primary), 1000.);

  HxPomeronCrossSection::Parameters bad = steep;
  bad.weight = {1.2, -0.2};
  EXPECT_THROW(participants.SetPomeronParameters(bad), std::invalid_argument);
  EXPECT_EQ(participants.GetPomeronCrossSection(proton).GetParameters().delta, 0.25);
  participants.SetPomeronParameters(std::nullopt);
  EXPECT_EQ(participants.GetPomeronCrossSection(proton).GetParameters().delta,
            HxPomeronCrossSection(proton).GetParameters().delta);
}

} // namespace
