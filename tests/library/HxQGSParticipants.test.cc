// Tests of the hadron participants' lifecycle: errors before any draw, copies, the boost, a
// second selection and primaries that no splitter knows, on nuclei placed by hand.
#include "HxQGSParticipants.hh"

#include "HxGammaParticipants.hh"
#include "HxHadronicException.hh"
#include "HxInteractionContent.hh"
#include "HxParticleDefinition.hh"
#include "HxParticleTable.hh"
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
#include <string>
#include <vector>

namespace {

using namespace hxtest;

// Two ways of having no nucleons, a null pointer and a nucleus with an empty list, must end the
// same way: an exception, with the object and the global counter left as they were.
TEST_F(ParticipantsScripted, MissingOrEmptyNucleusRaisesBeforeAnyDraw) {
  PlacedNucleus empty({}, 2. * fermi);
  // The casts give both entries the type HxV3DNucleus*; a bare nullptr next to a PlacedNucleus*
  // would leave the braced list without a common type to deduce.
  for (HxV3DNucleus* nucleus :
       {static_cast<HxV3DNucleus*>(nullptr), static_cast<HxV3DNucleus*>(&empty)}) {
    Script({});
    // Declared outside the try block so that it is still alive in the handler, where the
    // exception's message is looked up in the captured text.
    hxtest::HxcoutCapture capture;
    HxQGSParticipants participants;
    participants.SetNucleus(nucleus);
    // A marker value: still reading 5 afterwards shows that the selection raised before it touched
    // the counter.
    HxQGSParticipants_NPart = 5;
    try {
      // Owns the hadron should the call return after all, so that a failing test does not leak as
      // well.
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
  // Unlike the missing nucleus, which leaves the old count standing, a selection that ran out of
  // attempts reports zero wounded nucleons.
  EXPECT_EQ(HxQGSParticipants_NPart, 0);
  EXPECT_TRUE(participants.GetInteractions().empty());
  EXPECT_TRUE(participants.GetTargets().empty());
  EXPECT_FALSE(nucleus.nucleons[0].AreYouHit());
}

// The limit is checked in the constructor, so an object with a limit of 0 never exists; without an
// argument the limit is 7.
TEST(HxQGSParticipants, CutPomeronLimitBelowOneIsRejected) {
  EXPECT_THROW(HxQGSParticipants(0), std::invalid_argument);
  EXPECT_EQ(HxQGSParticipants().GetCutPomeronLimit(), 7);
}

TEST_F(ParticipantsSeeded, CopyHasNoNucleusNoListsAndTheSourcesFlagAndLimit) {
  PlacedNucleus nucleus({Nucleon(0., 0.)}, 1. * fermi);
  for (double pz : {2. * GeV, 100. * GeV}) {
    // Three differs from the default of seven, so a copy that fell back to the default would be
    // noticed.
    HxQGSParticipants source(3);
    source.SetNucleus(&nucleus);
    source.DoLorentzBoost(Hep3Vector(0., 0., 0.5));
    // Selecting before the copy gives the source interactions and targets; together with the
    // non-zero boost above, this makes the empty copy a real result.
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
  // With no nucleus set, the boost must still be stored and the null pointer not followed.
  alone.DoLorentzBoost(beta);
  EXPECT_EQ(alone.GetBoostVector(), beta);

  PlacedNucleus nucleus({Nucleon(0., 0.)}, 1. * fermi);
  HxQGSParticipants participants;
  participants.SetNucleus(&nucleus);
  participants.DoLorentzBoost(beta);
  EXPECT_EQ(participants.GetBoostVector(), beta);
  // Exactly one boost may reach the nucleus, since a second would change its nucleons' momenta
  // again; the assertion also guards the index below.
  ASSERT_EQ(nucleus.boosts.size(), 1u);
  EXPECT_EQ(nucleus.boosts[0], beta);
}

// A second selection deletes the first one's records (the sanitizer build sees a leak
// otherwise) but keeps its target hadrons.
TEST_F(ParticipantsSeeded, SecondSelectionDropsStaleRecordsAndKeepsTargets) {
  PlacedNucleus nucleus({Nucleon(0., 0.), Nucleon(0.3 * fermi, 0.), Nucleon(0., 0.3 * fermi)},
                        1. * fermi);
  HxQGSParticipants participants;
  participants.SetNucleus(&nucleus);
  HadronPtr first(participants.SelectInteractions(Proton(100. * GeV)));
  // Taken by value, because the second selection appends to the same list.
  const std::size_t firstTargets = participants.GetTargets().size();
  HadronPtr second(participants.SelectInteractions(Proton(100. * GeV)));
  const auto& targets = participants.GetTargets();
  // One new target per new record: two targets from the first selection and three records from the
  // second would make five targets.
  ASSERT_EQ(targets.size(), firstTargets + participants.GetInteractions().size());
  for (const HxInteractionContent* record : participants.GetInteractions()) {
    // The first projectile is still alive here, so the two addresses differ and a record left over
    // from the first selection would fail.
    EXPECT_EQ(record->GetProjectile(), second.get());
    // The search starts behind the first selection's targets, so a record pointing to one of those
    // old hadrons is not accepted.
    EXPECT_NE(std::find(targets.begin() + static_cast<std::ptrdiff_t>(firstTargets), targets.end(),
                        record->GetTarget()),
              targets.end());
  }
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
  // The closing parenthesis belongs to the searched text: "PDG code 11)" does not match a message
  // naming 111 or 1114. A primary without a definition is expected to be reported as code 0.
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
    // Both objects are used through the base class pointer; the file name in the exception then
    // tells whose selection refused the primary.
    for (HxQGSParticipants* participants :
         {static_cast<HxQGSParticipants*>(&hadronic), static_cast<HxQGSParticipants*>(&photonic)}) {
      EXPECT_FALSE(participants->HasValenceFlavours(c.type));
      // A new nucleus for each object, so that a hit left by one could not be blamed on the other.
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
  // The counterpart of the refusals: nucleons, an antiproton, pions, charged kaons, two strange
  // baryons and the photon (22), which the hadron participants accept too. Only the query is made
  // here, no selection.
  for (int code : {2212, -2212, 2112, 211, -211, 111, 321, -321, 22, 3122, 3334}) {
    SCOPED_TRACE(code);
    EXPECT_TRUE(
        participants.HasValenceFlavours(HxParticleTable::GetParticleTable()->FindParticle(code)));
  }
}

} // namespace
