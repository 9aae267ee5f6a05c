// Run statistics from events made by hand: kinds, balance, cross section, failures.
#include "analysis/RunStatistics.hh"

#include "options/OptionParser.hh"

#include <CLHEP/Units/PhysicalConstants.h>
#include <CLHEP/Units/SystemOfUnits.h>

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>

namespace hxqgs {

namespace {

RunConfiguration Configuration() {
  const char* argv[] = {"hxqgs", "--target", "C"};
  std::ostringstream out, err;
  return OptionParser::Parse(3, argv, out, err).configuration;
}

CollisionEvent::String MakeString(int type, int direction, double e, double pz) {
  CollisionEvent::String s;
  s.collisionType = type;
  s.direction = direction;
  s.momentum = CLHEP::HepLorentzVector(0.0, 0.0, pz, e);
  s.mass = s.momentum.m();
  return s;
}

// One wounded nucleon at rest and a projectile of 10 GeV along z; strings as given.
CollisionEvent MakeEvent(int soft, int diffractive, std::vector<CollisionEvent::String> s) {
  CollisionEvent ev;
  ev.projectileMomentum = CLHEP::HepLorentzVector(0.0, 0.0, 9.0 * CLHEP::GeV, 10.0 * CLHEP::GeV);
  for (int i = 0; i < soft + diffractive; ++i) {
    CollisionEvent::Nucleon n;
    n.momentum = CLHEP::HepLorentzVector(0.0, 0.0, 0.0, 1.0 * CLHEP::GeV);
    ev.wounded.push_back(n);
  }
  ev.softInteractions = soft;
  ev.diffractiveInteractions = diffractive;
  ev.strings = std::move(s);
  ev.discRadius = 5.0 * CLHEP::fermi;
  ev.productionProbability = 0.5;
  return ev;
}

TEST(RunStatistics, BalanceIsRecordedByKindOfEvent) {
  RunStatistics st(Configuration());
  const double GeV = CLHEP::GeV;
  // All soft: strings carry 10.8 of 11 GeV and 8.8 of 9 GeV/c.
  st.Add(MakeEvent(
      1, 0, {MakeString(2, -1, 5.4 * GeV, 4.4 * GeV), MakeString(2, 1, 5.4 * GeV, 4.4 * GeV)}));
  // All diffractive, exact.
  st.Add(MakeEvent(
      0, 1, {MakeString(1, 1, 9.0 * GeV, 8.0 * GeV), MakeString(1, -1, 2.0 * GeV, 1.0 * GeV)}));
  // Mixed: 12.1 of 12 GeV.
  st.Add(MakeEvent(1, 1,
                   {MakeString(2, -1, 6.05 * GeV, 4.5 * GeV),
                    MakeString(2, 1, 6.05 * GeV, 4.5 * GeV), MakeString(1, -1, 0.0, 0.0)}));
  EXPECT_EQ(st.GetEvents(), 3u);
  for (int k = 0; k < RunStatistics::NumberOfEventKinds; ++k) {
    EXPECT_EQ(st.GetEventsOfKind(k), 1u) << RunStatistics::EventKindName(k);
  }
  // Without the balance the strings as built are those the event ends with.
  for (int stage : {RunStatistics::Before, RunStatistics::After}) {
    EXPECT_NEAR(st.GetBalance(0, stage).maxEnergy, 0.2 / 11.0, 1e-12);
    EXPECT_NEAR(st.GetBalance(0, stage).maxMomentum, 0.2 / 11.0, 1e-12); // relative to E
    EXPECT_NEAR(st.GetBalance(0, stage).sumAbsEnergy, 0.2 * GeV, 1e-9);
    EXPECT_EQ(st.GetBalance(1, stage).maxEnergy, 0.0);
    EXPECT_EQ(st.GetBalance(1, stage).exactEnergy, 1u);
    EXPECT_EQ(st.EnergyBalance(1, stage).GetUnderflow().entries, 1.0); // exact: log10 0
    EXPECT_NEAR(st.GetBalance(2, stage).maxEnergy, 0.1 / 12.0, 1e-12);
    EXPECT_NEAR(st.EnergyBalance(2, stage).GetMean(), std::log10(0.1 / 12.0), 1e-12);
  }
  EXPECT_EQ(st.GetBalanceAttempts(), 0u);

  EXPECT_EQ(st.StringsPerEvent(RunStatistics::Soft).GetTotal().sumWX, 4.0);
  EXPECT_EQ(st.StringsPerEvent(RunStatistics::DiffractiveProjectile).GetTotal().sumWX, 1.0);
  EXPECT_EQ(st.StringsPerEvent(RunStatistics::DiffractiveTarget).GetTotal().sumWX, 2.0);
  EXPECT_EQ(st.GetSpaceLikeStrings(), 1u); // the empty string has no rapidity
  EXPECT_NEAR(st.StringRapidity(RunStatistics::DiffractiveProjectile).GetMean(),
              0.5 * std::log(17.0 / 1.0), 1e-12);
}

// The balance's outcome: the imbalance of the strings as built goes to "before", that of the
// strings the event ends with to "after"; failures are counted by kind and by reason. Only
// finite values reach the histograms: an exact balance sits in the underflow.
TEST(RunStatistics, BalanceBeforeAndAfterAndItsFailures) {
  RunStatistics st(Configuration());
  const double GeV = CLHEP::GeV;
  using Status = HxStringMomentumBalance::Status;
  struct Case {
    Status status;
    double energy, pz; // of the strings as the event ends; built with (10.8, 8.8) of (11, 9)
  } cases[] = {{Status::Balanced, 11.0, 9.0},
               {Status::Balanced, 11.0, 9.0},
               {Status::NoSolution, 10.8, 8.8}};
  for (const Case& c : cases) {
    CollisionEvent ev = MakeEvent(1, 0,
                                  {MakeString(2, -1, 0.5 * c.energy * GeV, 0.5 * c.pz * GeV),
                                   MakeString(2, 1, 0.5 * c.energy * GeV, 0.5 * c.pz * GeV)});
    ev.balanceApplied = true;
    ev.balanceStatus = c.status;
    ev.rawStringMomentum = CLHEP::HepLorentzVector(0.0, 0.0, 8.8 * GeV, 10.8 * GeV);
    st.Add(ev);
  }
  const int soft = 0;
  EXPECT_EQ(st.GetBalanceAttempts(), 3u);
  EXPECT_EQ(st.GetBalanceOutcomes(Status::Balanced), 2u);
  EXPECT_EQ(st.GetBalanceOutcomes(Status::NoSolution), 1u);
  EXPECT_EQ(st.GetBalanceFailures(soft), 1u);
  const RunStatistics::Balance& before = st.GetBalance(soft, RunStatistics::Before);
  const RunStatistics::Balance& after = st.GetBalance(soft, RunStatistics::After);
  EXPECT_NEAR(before.sumEnergy, 3 * 0.2 / 11.0, 1e-12);
  EXPECT_NEAR(before.maxMomentum, 0.2 / 11.0, 1e-12);
  EXPECT_EQ(before.exactEnergy + before.exactMomentum, 0u);
  EXPECT_NEAR(after.maxEnergy, 0.2 / 11.0, 1e-12); // the failed one
  EXPECT_EQ(after.exactEnergy, 2u);
  EXPECT_EQ(after.exactMomentum, 2u);
  const Histogram1D& h = st.EnergyBalance(soft, RunStatistics::After);
  EXPECT_EQ(h.GetUnderflow().entries, 2.0);
  EXPECT_EQ(h.GetUnderflow().sumWX, 2.0 * RunStatistics::ExactBalanceValue);
  for (const Histogram1D* g : st.GetHistograms()) {
    const Histogram1D::Bin t = g->GetTotal();
    EXPECT_TRUE(std::isfinite(t.sumWX) && std::isfinite(t.sumWX2)) << g->GetPath();
  }
}

TEST(RunStatistics, ProductionCrossSectionIsTheDiscTimesTheMeanProbability) {
  RunStatistics st(Configuration());
  const double probabilities[] = {0.2, 0.4, 0.6, 0.8};
  for (double p : probabilities) {
    CollisionEvent ev = MakeEvent(1, 0, {});
    ev.productionProbability = p;
    st.Add(ev);
  }
  const double area = CLHEP::pi * std::pow(5.0 * CLHEP::fermi, 2);
  EXPECT_NEAR(st.GetProductionCrossSection() / area, 0.5, 1e-12);
  // Sample standard deviation of 0.2 .. 0.8 over sqrt(4).
  EXPECT_NEAR(st.GetProductionCrossSectionError() / area, std::sqrt(0.2 / 3.0) / 2.0, 1e-12);
}

TEST(RunStatistics, FailedEventsCountForTheCrossSectionButFillNoHistogram) {
  RunStatistics st(Configuration());
  CollisionEvent bad = MakeEvent(1, 0, {});
  bad.index = 42;
  bad.failed = true;
  bad.failure = "cannot split";
  st.Add(bad);
  EXPECT_EQ(st.GetEvents(), 1u);
  EXPECT_EQ(st.GetFailedEvents(), 1u);
  EXPECT_EQ(st.GetFailedIndices(), std::vector<std::uint64_t>{42});
  EXPECT_EQ(st.GetFirstFailure(), "cannot split");
  EXPECT_EQ(st.GetCrossSectionSamples(), 1u);
  for (const Histogram1D* h : st.GetHistograms()) {
    EXPECT_EQ(h->GetTotal().entries, 0.0) << h->GetPath();
  }
}

TEST(RunStatistics, HistogramPathsAreUnique) {
  RunStatistics st(Configuration());
  std::set<std::string> paths;
  for (const Histogram1D* h : st.GetHistograms()) {
    EXPECT_TRUE(paths.insert(h->GetPath()).second) << h->GetPath();
    EXPECT_EQ(h->GetPath().rfind("/hxqgs/", 0), 0u);
  }
}

} // namespace

} // namespace hxqgs
