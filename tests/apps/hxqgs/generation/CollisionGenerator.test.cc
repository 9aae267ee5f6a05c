// Collisions that depend on the seed and the event index only, and what the driver records.
#include "generation/CollisionGenerator.hh"
#include "../ConfigureRun.hh"

#include "options/OptionParser.hh"

#include "HxDecayTable.hh"
#include "HxHadronicException.hh"
#include "HxParticleDefinition.hh"
#include "HxStableSet.hh"

#include <CLHEP/Random/Random.h>
#include <CLHEP/Units/PhysicalConstants.h>
#include <CLHEP/Units/SystemOfUnits.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace hxqgs {

namespace {

using hxtest::Configure;

bool Triplet(int pdg) {
  return (pdg > 0 && pdg < 10) || pdg < -1000;
}

TEST(CollisionGenerator, AnEventRegeneratedAloneEqualsTheSameEventOfAFullRun) {
  const RunConfiguration c = Configure({"--target", "Cu", "--seed", "2024"});
  std::vector<CollisionEvent> run;
  {
    CollisionGenerator g(c);
    for (std::uint64_t i = 0; i < 12; ++i) {
      run.push_back(g.Generate(i));
    }
  }
  CollisionGenerator alone(c);
  // Made last, it must not lend its engine to the other.
  CollisionGenerator other(Configure({"--target", "Cu", "--seed", "7"}));
  // In any order, after other events or none, with another generator taking turns.
  for (std::uint64_t i : {9, 3, 9, 0, 11}) {
    other.Generate(i);
    EXPECT_EQ(alone.Generate(i), run[i]) << "event " << i;
  }
  EXPECT_NE(run[0], run[1]);
  // As an event loop runs them: one event filled again and again, larger and smaller ones in
  // turn, with the engine installed for the whole loop and the other generator still taking
  // turns inside it.
  const HxScopedEngine installed = alone.InstallEngine();
  CollisionEvent reused;
  for (std::uint64_t i : {9, 3, 9, 0, 11, 1, 4}) {
    other.Generate(i, reused);
    alone.Generate(i, reused);
    EXPECT_EQ(reused, run[i]) << "event " << i;
  }
}

TEST(CollisionGenerator, DifferentSeedsGiveDifferentEvents) {
  CollisionGenerator a(Configure({"--target", "C", "--seed", "1"}));
  CollisionGenerator b(Configure({"--target", "C", "--seed", "2"}));
  int same = 0;
  for (std::uint64_t i = 0; i < 10; ++i) {
    same += a.Generate(i) == b.Generate(i) ? 1 : 0;
  }
  EXPECT_EQ(same, 0);
}

TEST(CollisionGenerator, LeavesTheStaticEngineAsItFoundIt) {
  CLHEP::HepRandomEngine* before = CLHEP::HepRandom::getTheEngine();
  {
    CollisionGenerator g(Configure({"--target", "C"}));
    EXPECT_EQ(CLHEP::HepRandom::getTheEngine(), before);
    g.Generate(0);
    EXPECT_EQ(CLHEP::HepRandom::getTheEngine(), before);
  }
  EXPECT_EQ(CLHEP::HepRandom::getTheEngine(), before);
}

// The bookkeeping of an event against the parton pairs it came from.
void CheckEvent(const CollisionEvent& ev, const RunConfiguration& c) {
  ASSERT_FALSE(ev.failed) << ev.failure;
  EXPECT_GE(ev.wounded.size(), 1u);
  EXPECT_EQ(ev.GetInteractions(), static_cast<int>(ev.wounded.size()));
  int soft = 0, projectileSide = 0, targetSide = 0;
  for (const CollisionEvent::String& s : ev.strings) {
    (s.IsSoft() ? soft : (s.direction > 0 ? projectileSide : targetSide)) += 1;
    // A colour triplet at one end and an anti-triplet at the other.
    EXPECT_NE(Triplet(s.first.pdg), Triplet(s.second.pdg));
    const CLHEP::HepLorentzVector sum = s.first.momentum + s.second.momentum;
    EXPECT_NEAR((sum - s.momentum).e(), 0.0, 1e-9 * s.momentum.e());
  }
  EXPECT_EQ(soft, 2 * ev.cutPomerons);
  EXPECT_EQ(targetSide, ev.diffractiveInteractions);
  EXPECT_LE(projectileSide, 1);
  EXPECT_GE(ev.cutPomerons, ev.softInteractions);
  EXPECT_LE(ev.targetExcited, ev.diffractiveInteractions);
  EXPECT_EQ(ev.nucleusA, c.targetA);
  // The projectile moves forward in the centre-of-mass frame, the lab boost is along +z.
  EXPECT_GT(ev.projectileMomentum.pz(), 0.0);
  EXPECT_NEAR(ev.boostToLab, c.plab / (c.elab + c.nucleonMass), 1e-15);
  EXPECT_GE(ev.productionProbability, c.IsPhoton() ? -1.0 : 0.0);
  EXPECT_LE(ev.productionProbability, 1.0);
}

TEST(CollisionGenerator, EventsAgreeWithTheirPartonPairs) {
  for (auto args : {std::vector<const char*>{"--target", "C"},
                    std::vector<const char*>{"--projectile", "pi-", "--target", "Al"},
                    std::vector<const char*>{"--projectile", "pbar", "--target", "He"}}) {
    const RunConfiguration c = Configure(args);
    CollisionGenerator g(c);
    for (std::uint64_t i = 0; i < 30; ++i) {
      SCOPED_TRACE(c.projectileName + " + " + c.targetName + " event " + std::to_string(i));
      CheckEvent(g.Generate(i), c);
    }
  }
}

// By default the strings end balanced against the projectile and the wounded nucleons; with
// --no-balance they are the model's own, and the two runs share everything else.
TEST(CollisionGenerator, StringsAreBalancedUnlessTurnedOff) {
  for (auto args : {std::vector<const char*>{"--target", "C", "--plab", "31"},
                    std::vector<const char*>{"--target", "Pb"},
                    std::vector<const char*>{"--projectile", "gamma", "--target", "Pb"},
                    std::vector<const char*>{"--target", "Pb", "--sqrt-snn", "5020"}}) {
    const RunConfiguration on = Configure(args);
    args.push_back("--no-balance");
    const RunConfiguration off = Configure(args);
    // One generator at a time: each installs its engine as the static one.
    auto run = [](const RunConfiguration& c) {
      CollisionGenerator g(c);
      std::vector<CollisionEvent> events;
      for (std::uint64_t i = 0; i < 15; ++i) {
        events.push_back(g.Generate(i));
      }
      return events;
    };
    const std::vector<CollisionEvent> balanced = run(on);
    const std::vector<CollisionEvent> raw = run(off);
    int moved = 0;
    for (std::uint64_t i = 0; i < balanced.size(); ++i) {
      SCOPED_TRACE(on.projectileName + " + " + on.targetName + " event " + std::to_string(i));
      const CollisionEvent& a = balanced[i];
      const CollisionEvent& b = raw[i];
      CheckEvent(a, on);
      CheckEvent(b, off);
      EXPECT_TRUE(a.balanceApplied);
      EXPECT_FALSE(a.BalanceFailed()) << HxStringMomentumBalance::StatusName(a.balanceStatus);
      EXPECT_FALSE(b.balanceApplied);
      EXPECT_EQ(a.wounded, b.wounded);
      EXPECT_EQ(a.strings.size(), b.strings.size());
      EXPECT_EQ(a.rawStringMomentum, b.rawStringMomentum);
      EXPECT_EQ(b.GetStringMomentum(), b.rawStringMomentum);
      const CLHEP::HepLorentzVector d = a.GetStringMomentum() - a.GetInitialMomentum();
      const double e = a.GetInitialMomentum().e();
      for (double c : {d.e(), d.px(), d.py(), d.pz()}) {
        EXPECT_LE(std::abs(c), 1e-12 * e);
      }
      moved += a.strings != b.strings ? 1 : 0;
    }
    EXPECT_GT(moved, 0);
  }
}

// Every string-end parton massless to rounding (|m^2| within 1e-13 E^2) in the frame the model
// runs in, as the event keeps it: the balance's boosts keep every parton's mass. Before the
// diffractive split-up drew again a transverse momentum that two massless partons cannot
// carry, each of these samples held space-like partons (a photon kept on its shell nearly
// always made them).
TEST(CollisionGenerator, EveryStringEndPartonIsMassless) {
  for (auto args :
       {std::vector<const char*>{"--target", "Pb", "--plab", "100"},
        std::vector<const char*>{"--target", "Pb", "--sqrt-snn", "5020"},
        std::vector<const char*>{"--projectile", "pi-", "--target", "C", "--plab", "31"},
        std::vector<const char*>{"--projectile", "gamma", "--target", "Pb"}}) {
    const RunConfiguration c = Configure(args);
    SCOPED_TRACE(c.projectileName + " + " + c.targetName);
    CollisionGenerator g(c);
    int offShell = 0;
    double worst = 0.0;
    int mended = 0; // split-ups whose transverse momentum was drawn again or turned
    for (std::uint64_t i = 0; i < 2000; ++i) {
      const CollisionEvent ev = g.Generate(i);
      ASSERT_FALSE(ev.failed) << ev.failure;
      // A photon on its shell along the beam has no room for the fixed transverse momentum and
      // is counted; its partons miss their shell by about 1e-6 MeV^2, within the bound above.
      if (!c.IsPhoton()) {
        EXPECT_EQ(ev.diffractiveOffShell, 0);
      }
      mended += ev.diffractivePtRedraws + ev.diffractiveCollinearPts;
      for (const CollisionEvent::String& s : ev.strings) {
        for (const CollisionEvent::Parton* p : {&s.first, &s.second}) {
          const double shell = std::abs(p->momentum.m2()) / (p->momentum.e() * p->momentum.e());
          worst = std::max(worst, shell);
          offShell += shell <= 1e-13 ? 0 : 1;
        }
      }
    }
    EXPECT_EQ(offShell, 0) << "worst |m^2| / E^2 " << worst;
    EXPECT_GT(mended, 0) << "the event records the split-ups the model mended";
  }
}

// Only the model's own exception marks an event failed, and the next event is as it would have
// been; anything else is an internal error and passes on.
TEST(CollisionGenerator, OnlyTheModelsOwnFailureMarksAnEventFailed) {
  const RunConfiguration c = Configure({"--target", "C", "--seed", "5"});
  const CollisionEvent untouched = CollisionGenerator(c).Generate(4);
  CollisionGenerator g(c);
  std::function<void()> raise;
  g.SetModelHook([&raise](std::uint64_t index) {
    if (index == 3) {
      raise();
    }
  });
  raise = [] { throw HxHadronicException("model", 1, "no room for the split-up"); };
  const CollisionEvent failed = g.Generate(3);
  EXPECT_TRUE(failed.failed);
  EXPECT_EQ(failed.failure, "no room for the split-up");
  EXPECT_TRUE(failed.strings.empty());
  EXPECT_EQ(g.Generate(4), untouched);

  // Each passes on as it was raised; the generator goes on as if the event had not been.
  const struct {
    const char* name;
    std::function<void()> raise;
    std::function<void(CollisionGenerator&)> expectPassedOn;
  } internal[] = {
      {"logic error", [] { throw std::logic_error("index out of range"); },
       [](CollisionGenerator& gen) { EXPECT_THROW(gen.Generate(3), std::logic_error); }},
      {"exhausted memory", [] { throw std::bad_alloc(); },
       [](CollisionGenerator& gen) { EXPECT_THROW(gen.Generate(3), std::bad_alloc); }},
      {"not a std::exception", [] { throw 42; },
       [](CollisionGenerator& gen) { EXPECT_THROW(gen.Generate(3), int); }},
  };
  for (const auto& k : internal) {
    raise = k.raise;
    k.expectPassedOn(g);
    EXPECT_EQ(g.Generate(4), untouched) << k.name;
  }
}

// Fragmentation and decays draw from the event's engine after the model: the strings and
// everything else of an event are those of --strings-only, and the hadrons come on top.
TEST(CollisionGenerator, HadronsComeAfterTheModelsDrawsFromTheSameEngine) {
  for (auto args : {std::vector<const char*>{"--target", "C", "--plab", "31"},
                    std::vector<const char*>{"--projectile", "gamma", "--target", "Pb"},
                    std::vector<const char*>{"--target", "H", "--sqrt-snn", "13000"}}) {
    const RunConfiguration hadrons = Configure(args);
    args.push_back("--strings-only");
    const RunConfiguration strings = Configure(args);
    CollisionGenerator a(hadrons);
    CollisionGenerator b(strings);
    for (std::uint64_t i = 0; i < 10; ++i) {
      SCOPED_TRACE(hadrons.projectileName + " + " + hadrons.targetName + " event " +
                   std::to_string(i));
      CollisionEvent withHadrons = a.Generate(i);
      const CollisionEvent withoutHadrons = b.Generate(i);
      ASSERT_TRUE(withHadrons.hadronLevel);
      EXPECT_FALSE(withoutHadrons.hadronLevel);
      EXPECT_TRUE(withoutHadrons.hadrons.empty());
      EXPECT_GE(withHadrons.hadrons.size(), withHadrons.strings.size());
      // As the string level with the hadron level's fields taken out.
      withHadrons.hadronLevel = false;
      withHadrons.hadrons.clear();
      withHadrons.remnantMomentum = CLHEP::HepLorentzVector();
      withHadrons.fragmentation = HxFragmentationStatistics();
      withHadrons.decays = HxDecayer::Counts();
      for (CollisionEvent::String& s : withHadrons.strings) {
        EXPECT_NE(s.fate, CollisionEvent::Fate::NotFragmented);
        s.fate = CollisionEvent::Fate::NotFragmented;
      }
      EXPECT_EQ(withHadrons, withoutHadrons);
    }
  }
}

// Every hadron comes from one string, through decays that each conserve four-momentum; the final
// state, the strings no exchange saved and the remnant's change carry the collision's
// four-momentum, charge and baryon number; final are exactly the particles the stable set keeps.
void CheckHadrons(const CollisionEvent& ev, const RunConfiguration& c, const HxStableSet& stable) {
  using Fate = CollisionEvent::Fate;
  ASSERT_FALSE(ev.failed) << ev.failure;
  ASSERT_TRUE(ev.hadronLevel);
  std::vector<int> own(ev.strings.size(), 0);
  std::vector<CLHEP::HepLorentzVector> daughters(ev.hadrons.size());
  CLHEP::HepLorentzVector out = ev.remnantMomentum - ev.GetSpectatorMomentum();
  int charge = 0, baryon = 0;
  for (std::size_t k = 0; k < ev.hadrons.size(); ++k) {
    const CollisionEvent::Hadron& h = ev.hadrons[k];
    ASSERT_GE(h.string, 0);
    ASSERT_LT(h.string, static_cast<int>(ev.strings.size()));
    if (h.parent < 0) {
      ++own[static_cast<std::size_t>(h.string)];
    } else {
      ASSERT_LT(h.parent, static_cast<int>(k));
      const CollisionEvent::Hadron& parent = ev.hadrons[static_cast<std::size_t>(h.parent)];
      EXPECT_TRUE(parent.decayed);
      EXPECT_EQ(h.string, parent.string);
      daughters[static_cast<std::size_t>(h.parent)] += h.momentum;
    }
    EXPECT_EQ(stable.IsStable(h.pdg), !h.decayed) << h.pdg;
    if (!h.decayed) {
      out += h.momentum;
      charge += h.charge;
      baryon += h.baryonNumber;
    }
  }
  for (std::size_t k = 0; k < ev.hadrons.size(); ++k) {
    if (ev.hadrons[k].decayed) {
      const CLHEP::HepLorentzVector d = daughters[k] - ev.hadrons[k].momentum;
      EXPECT_LE(std::max({std::abs(d.e()), std::abs(d.px()), std::abs(d.py()), std::abs(d.pz())}),
                1e-12 * ev.hadrons[k].momentum.e());
    }
  }
  for (std::size_t i = 0; i < ev.strings.size(); ++i) {
    const Fate f = ev.strings[i].fate;
    EXPECT_EQ(own[i] >= 2, f == Fate::Fragmented) << i;
    EXPECT_EQ(own[i] == 1, f == Fate::OneHadron || f == Fate::Photon) << i;
    EXPECT_EQ(own[i] == 0, f == Fate::Unsaved) << i;
    if (f == Fate::Unsaved) {
      // Its quarks' charges in thirds: u +2, d and s -1 each; a diquark's two, antiquarks'
      // opposite; a string has three times a whole charge and baryon number.
      out += ev.strings[i].momentum;
      int thirds = 0, quarks = 0;
      for (const int pdg : {ev.strings[i].first.pdg, ev.strings[i].second.pdg}) {
        const int sign = pdg > 0 ? 1 : -1;
        const int a = std::abs(pdg);
        // A diquark's code is ab0s: two quarks and its spin.
        for (int q : a < 10 ? std::vector<int>{a} : std::vector<int>{a / 1000, a / 100 % 10}) {
          thirds += sign * (q == 2 ? 2 : -1);
          quarks += sign;
        }
      }
      charge += thirds / 3;
      baryon += quarks / 3;
    }
  }
  const CLHEP::HepLorentzVector d = out - ev.GetInitialMomentum();
  const double e = ev.GetInitialMomentum().e();
  EXPECT_LE(std::max({std::abs(d.e()), std::abs(d.px()), std::abs(d.py()), std::abs(d.pz())}),
            1e-12 * e);
  int chargeIn = static_cast<int>(std::lround(c.projectile->GetPDGCharge() / CLHEP::eplus));
  for (const CollisionEvent::Nucleon& n : ev.wounded) {
    chargeIn += n.pdg == 2212 ? 1 : 0;
  }
  EXPECT_EQ(charge, chargeIn);
  EXPECT_EQ(baryon, c.projectile->GetBaryonNumber() + static_cast<int>(ev.wounded.size()));
}

TEST(CollisionGenerator, HadronsAccountForTheCollisionUnderEveryStableSet) {
  for (auto args :
       {std::vector<const char*>{"--target", "C", "--plab", "31"},
        std::vector<const char*>{"--target", "Pb", "--sqrt-snn", "5020"},
        std::vector<const char*>{"--projectile", "pi-", "--target", "Pb"},
        std::vector<const char*>{"--projectile", "gamma", "--target", "Cu"},
        std::vector<const char*>{"--projectile", "pbar", "--target", "H", "--sqrt-snn", "200"},
        std::vector<const char*>{"--target", "Pb", "--stable", "pi0,eta"},
        std::vector<const char*>{"--target", "Al", "--decay-all"},
        std::vector<const char*>{"--target", "Al", "--decay-all", "--stable", "pi+,pi-"}}) {
    const RunConfiguration c = Configure(args);
    const HxStableSet stable = CollisionGenerator::StableSet(c);
    CollisionGenerator g(c);
    for (std::uint64_t i = 0; i < 12; ++i) {
      SCOPED_TRACE(c.projectileName + " + " + c.targetName + " " + args.back() + " event " +
                   std::to_string(i));
      CheckHadrons(g.Generate(i), c, stable);
    }
  }
  // The sets themselves: what a primary is, what --stable adds, what --decay-all leaves.
  const HxDecayTable& table = HxDecayTable::GetDecayTable();
  const HxStableSet primary = CollisionGenerator::StableSet(Configure({}));
  const HxStableSet kept = CollisionGenerator::StableSet(Configure({"--stable", "pi0"}));
  const HxStableSet none = CollisionGenerator::StableSet(Configure({"--decay-all"}));
  for (const int pdg : {211, -321, 310, 130, 2112, 3122, -3312, 3334}) {
    EXPECT_TRUE(primary.IsStable(pdg)) << pdg;
    EXPECT_FALSE(none.IsStable(pdg)) << pdg;
  }
  for (const int pdg : {111, 221, 113, 223, 313, 2224, 3212}) {
    EXPECT_FALSE(primary.IsStable(pdg)) << pdg;
    EXPECT_TRUE(table.FindMode(pdg) != nullptr) << pdg;
  }
  EXPECT_TRUE(kept.IsStable(111));
  EXPECT_FALSE(kept.IsStable(221));
}

TEST(CollisionGenerator, PhotonHitsOneNucleonAndHasNoHadronicCrossSection) {
  const RunConfiguration c = Configure({"--projectile", "gamma", "--target", "Pb"});
  CollisionGenerator g(c);
  EXPECT_FALSE(g.HasProductionCrossSection());
  for (std::uint64_t i = 0; i < 20; ++i) {
    const CollisionEvent ev = g.Generate(i);
    CheckEvent(ev, c);
    ASSERT_EQ(ev.wounded.size(), 1u);
    // The impact parameter of a photon event is where the struck nucleon sits.
    EXPECT_EQ(ev.impactX, ev.wounded[0].position.x());
    EXPECT_EQ(ev.productionProbability, -1.0);
  }
}

TEST(CollisionGenerator, ProtonOnHydrogenWoundsItsOneNucleon) {
  const RunConfiguration c = Configure({"--target", "H", "--plab", "200"});
  CollisionGenerator g(c);
  for (std::uint64_t i = 0; i < 20; ++i) {
    const CollisionEvent ev = g.Generate(i);
    CheckEvent(ev, c);
    EXPECT_EQ(ev.wounded.size(), 1u);
  }
  // sigma_inel(pp) of the pomeron model near 32 mb at 200 GeV/c.
  EXPECT_NEAR(g.GetInelasticCrossSection() / CLHEP::millibarn, 32.0, 2.5);
}

} // namespace

} // namespace hxqgs
