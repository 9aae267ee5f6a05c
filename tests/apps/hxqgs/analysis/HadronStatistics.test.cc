// Hadron-level statistics from events made by hand: what counts as charged, the densities near
// eta = 0 and the two-arm selection in each frame, species, and the conservation figures.
#include "analysis/HadronStatistics.hh"
#include "../ConfigureRun.hh"

#include <CLHEP/Units/SystemOfUnits.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace hxqgs {

namespace {

using hxtest::Configure;
const double GeV = CLHEP::GeV;

// A hadron of the model's frame at pseudorapidity eta there, with pT along x.
CollisionEvent::Hadron At(int pdg, int charge, int baryon, double mass, double eta, double pt,
                          bool decayed = false) {
  CollisionEvent::Hadron h;
  h.pdg = pdg;
  h.charge = charge;
  h.baryonNumber = baryon;
  h.string = 0;
  h.decayed = decayed;
  h.mass = mass;
  const double pz = pt * std::sinh(eta);
  h.momentum.set(pt, 0.0, pz, std::sqrt(mass * mass + pt * pt + pz * pz));
  return h;
}

// p + p: the projectile carries what the hadrons carry less the wounded proton at rest, so that
// the event balances exactly unless changed.
CollisionEvent Event(std::vector<CollisionEvent::Hadron> hadrons) {
  CollisionEvent ev;
  ev.nucleusA = 1;
  ev.nucleusZ = 1;
  ev.hadronLevel = true;
  ev.balanceApplied = true;
  ev.balanceStatus = HxStringMomentumBalance::Status::Balanced;
  CollisionEvent::Nucleon n;
  n.pdg = 2212;
  n.momentum.set(0.0, 0.0, 0.0, 0.938 * GeV);
  ev.wounded.push_back(n);
  CollisionEvent::String s;
  s.fate = CollisionEvent::Fate::Fragmented;
  CLHEP::HepLorentzVector sum;
  for (const CollisionEvent::Hadron& h : hadrons) {
    sum += h.decayed ? CLHEP::HepLorentzVector() : h.momentum;
  }
  s.momentum = sum;
  ev.strings.push_back(s);
  ev.projectileMomentum = sum - n.momentum;
  ev.hadrons = std::move(hadrons);
  return ev;
}

// Charged: pi+ in the middle, pi- in the forward arm, K+ in the backward arm, a proton beyond;
// neutral: a Lambda, a pi0 that decayed and its two photons (final, not charged).
CollisionEvent TwoArmEvent() {
  CollisionEvent::Hadron pi0 = At(111, 0, 0, 0.135 * GeV, 1.0, 0.4 * GeV, true);
  CollisionEvent::Hadron g1 = At(22, 0, 0, 0.0, 1.2, 0.25 * GeV);
  CollisionEvent::Hadron g2 = g1;
  g2.momentum = pi0.momentum - g1.momentum;
  g1.parent = g2.parent = 4;
  return Event(
      {At(211, 1, 0, 0.1396 * GeV, 0.2, 0.3 * GeV), At(-211, -1, 0, 0.1396 * GeV, 3.0, 0.5 * GeV),
       At(321, 1, 0, 0.4937 * GeV, -2.0, 0.4 * GeV), At(2212, 1, 1, 0.9383 * GeV, 6.0, 0.2 * GeV),
       pi0, At(3122, 0, 1, 1.1157 * GeV, -0.3, 0.6 * GeV), g1, g2});
}

TEST(HadronStatistics, ChargedFinalParticlesMakeTheDensitiesAndTheTwoArmSelection) {
  HadronStatistics st(Configure({"--target", "H", "--sqrt-snn", "900", "--frame", "nn"}));
  st.Add(TwoArmEvent());
  // Only central particles: no two-arm event.
  st.Add(Event({At(211, 1, 0, 0.1396 * GeV, 0.1, 0.3 * GeV),
                At(-211, -1, 0, 0.1396 * GeV, -0.4, 0.3 * GeV),
                At(2212, 1, 1, 0.9383 * GeV, 0.45, 0.3 * GeV),
                At(2212, 1, 1, 0.9383 * GeV, 0.49, 0.3 * GeV)}));
  EXPECT_EQ(st.GetEvents(), 2u);
  EXPECT_EQ(st.ChargedMultiplicity().GetMean(), 4.0);
  for (int f = 0; f < HadronStatistics::NumberOfFrames; ++f) {
    const HadronStatistics::Density& all = st.GetCentralDensity(f, HadronStatistics::AllEvents);
    EXPECT_EQ(all.events, 2u);
    EXPECT_DOUBLE_EQ(all.Mean(), 2.5); // (1 + 4) / 2 events / unit of eta
    EXPECT_DOUBLE_EQ(all.Error(), 1.5);
    const HadronStatistics::Density& nsd =
        st.GetCentralDensity(f, HadronStatistics::NonSingleDiffractive);
    EXPECT_EQ(nsd.events, 1u);
    EXPECT_DOUBLE_EQ(nsd.Mean(), 1.0);
  }
  EXPECT_EQ(st.EventClasses().GetBin(1).entries, 1.0);
  EXPECT_EQ(st.ChargedEta(HadronStatistics::NucleonNucleonFrame, HadronStatistics::AllEvents)
                .GetTotal()
                .entries,
            8.0);
  EXPECT_NEAR(st.GetMeanChargedPt(), (0.3 + 0.5 + 0.4 + 0.2 + 4 * 0.3) / 8 * GeV, 1e-9);
  const double perEvent[] = {2, 2, 1, 0, 0, 3, 0, 1, 0, 2};
  for (int k = 0; k < HadronStatistics::NumberOfSpecies; ++k) {
    EXPECT_DOUBLE_EQ(st.GetMeanMultiplicity(k), perEvent[k] / 2.0)
        << HadronStatistics::GetSpecies(k).name;
  }
  EXPECT_LT(st.GetConservation().maxRelativeEnergy, 1e-15);
  EXPECT_EQ(st.GetConservation().maxCharge, 0);
  EXPECT_EQ(st.GetConservation().maxBaryonNumber, 0);
}

// In the laboratory of a fixed target the same event lies ln(sqrt(s) / m) further forward: no
// backward arm there, while the density in the NN frame stays.
TEST(HadronStatistics, TheRunsFrameShiftsTheSelectionTheNucleonNucleonFrameKeepsIt) {
  HadronStatistics st(Configure({"--target", "H", "--sqrt-snn", "900"}));
  st.Add(TwoArmEvent());
  EXPECT_EQ(st.GetCentralDensity(HadronStatistics::NucleonNucleonFrame,
                                 HadronStatistics::NonSingleDiffractive)
                .events,
            1u);
  EXPECT_EQ(st.GetCentralDensity(HadronStatistics::RunFrame, HadronStatistics::NonSingleDiffractive)
                .events,
            0u);
  EXPECT_EQ(st.GetCentralDensity(HadronStatistics::RunFrame, HadronStatistics::AllEvents).sum, 0.0);
  // The proton at eta = 6 stands ln((E + M + p) / sqrt(s)) further forward in the laboratory.
  const RunConfiguration c = Configure({"--target", "H", "--sqrt-snn", "900"});
  const double y = std::asinh(0.2 * std::sinh(6.0) / std::hypot(0.2, 0.9383)) +
                   std::log((c.elab + c.nucleonMass + c.plab) / c.sqrtSNN);
  EXPECT_NEAR(st.SpeciesRapidity(5).GetMean(), y, 1e-12);
}

TEST(HadronStatistics, ConservationCountsWhatTheFinalStateMissesAndSkipsUnbalancedStrings) {
  HadronStatistics st(Configure({"--target", "H", "--sqrt-snn", "900", "--frame", "nn"}));
  CollisionEvent extra = TwoArmEvent();
  extra.hadrons.push_back(At(211, 1, 0, 0.1396 * GeV, 0.0, 1.0 * GeV));
  st.Add(extra);
  const HadronStatistics::Conservation& c = st.GetConservation();
  EXPECT_EQ(c.maxCharge, 1);
  EXPECT_EQ(c.maxBaryonNumber, 0);
  EXPECT_NEAR(c.maxRelativeEnergy,
              extra.hadrons.back().momentum.e() / extra.GetInitialMomentum().e(), 1e-12);
  // A string no exchange saved carries its share: a u-anti-d string instead of that pi+.
  CollisionEvent unsaved = TwoArmEvent();
  CollisionEvent::String s;
  s.fate = CollisionEvent::Fate::Unsaved;
  s.first.pdg = 2;
  s.second.pdg = -1;
  s.momentum = CLHEP::HepLorentzVector(0.0, 0.0, 0.1 * GeV, 0.2 * GeV);
  unsaved.strings.push_back(s);
  unsaved.projectileMomentum += s.momentum;
  unsaved.hadrons.erase(unsaved.hadrons.begin());
  unsaved.projectileMomentum -= TwoArmEvent().hadrons.front().momentum;
  HadronStatistics fine(Configure({"--target", "H", "--sqrt-snn", "900", "--frame", "nn"}));
  fine.Add(unsaved);
  EXPECT_EQ(fine.GetConservation().maxCharge, 0);
  EXPECT_LT(fine.GetConservation().maxRelativeEnergy, 1e-15);
  // With the strings as the model built them the collision is not the reference.
  CollisionEvent raw = extra;
  raw.balanceApplied = false;
  fine.Add(raw);
  EXPECT_EQ(fine.GetConservation().unbalancedEvents, 1u);
  EXPECT_LT(fine.GetConservation().maxRelativeEnergy, 1e-15);
  EXPECT_NEAR(fine.GetConservation().maxRelativeToStrings,
              extra.hadrons.back().momentum.e() / extra.GetInitialMomentum().e(), 1e-12);
}

} // namespace

} // namespace hxqgs
