// The quantities derived from an event: its frames are one boost, told alike as a velocity
// and as a rapidity, the beams stand where the frame says, and strings have one kind each.
#include "generation/EventKinematics.hh"
#include "../ConfigureRun.hh"

#include "generation/CollisionGenerator.hh"

#include <CLHEP/Units/SystemOfUnits.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace hxqgs {

namespace {

using hxtest::Configure;
using Frame = EventKinematics::Frame;

TEST(EventKinematics, TheLaboratoryIsOneBoostAwayAsAVelocityAndAsARapidity) {
  for (const std::vector<const char*>& options :
       {std::vector<const char*>{"--plab", "3"},
        {"--sqrt-snn", "5020"},
        {"--projectile", "gamma", "--target", "C", "--plab", "50"},
        {"--projectile", "pi-", "--target", "H", "--sqrt-snn", "13000"}}) {
    const RunConfiguration c = Configure(options);
    const EventKinematics lab(c, Frame::TargetAtRest);
    EXPECT_NEAR(std::tanh(lab.GetRapidityShift()), lab.GetVelocity(), 1e-14) << options[1];
    // The generator runs the model in the frame the laboratory is reached from.
    EXPECT_EQ(CollisionGenerator(c).GetBoostToLab(), lab.GetVelocity()) << options[1];
    // A string's rapidity by the shift agrees with that of the boosted string, as far as the
    // boosted light-cone component E - pz keeps its digits (it loses them as exp(2 y)).
    const double precision = 1e-14 * std::exp(2.0 * lab.GetRapidityShift());
    for (const CLHEP::HepLorentzVector& p :
         {CLHEP::HepLorentzVector(0.3 * CLHEP::GeV, -0.2 * CLHEP::GeV, 4.0 * CLHEP::GeV,
                                  5.0 * CLHEP::GeV),
          CLHEP::HepLorentzVector(0.0, 0.1 * CLHEP::GeV, -2.0 * CLHEP::GeV, 2.5 * CLHEP::GeV)}) {
      const CLHEP::HepLorentzVector boosted = lab.InFrame(p);
      ASSERT_TRUE(lab.Rapidity(p).has_value());
      EXPECT_NEAR(*lab.Rapidity(p), boosted.rapidity(), precision) << options[1];
    }
  }
}

TEST(EventKinematics, BeamsStandWhereTheFrameSays) {
  const RunConfiguration c = Configure({"--target", "Pb", "--plab", "100"});
  const EventKinematics lab(c, Frame::TargetAtRest);
  // The beam as configured and the nucleus at rest, to the last bit.
  EXPECT_EQ(lab.GetProjectile(), CLHEP::HepLorentzVector(0.0, 0.0, c.plab, c.elab));
  EXPECT_EQ(lab.GetNucleus(190.0 * CLHEP::GeV),
            CLHEP::HepLorentzVector(0.0, 0.0, 0.0, 190.0 * CLHEP::GeV));

  // In the model's frame nothing moves, the beam is the model's projectile, and beam and a
  // nucleon at rest have no momentum together.
  const EventKinematics nn(c, Frame::NucleonNucleon);
  EXPECT_EQ(nn.GetVelocity(), 0.0);
  EXPECT_EQ(nn.GetRapidityShift(), 0.0);
  const CLHEP::HepLorentzVector p(1.0, -2.0, 3.0, 40.0);
  EXPECT_EQ(nn.InFrame(p), p);
  const CollisionGenerator generator(c);
  EXPECT_NEAR(nn.GetProjectile().pz(), generator.GetPrimary().GetMomentum().z(), 1e-12 * c.plab);
  EXPECT_NEAR((nn.GetProjectile() + nn.GetNucleus(c.nucleonMass)).pz(), 0.0, 1e-9 * c.plab);
  EXPECT_NEAR((nn.GetProjectile() + nn.GetNucleus(c.nucleonMass)).m(), c.sqrtSNN,
              1e-12 * c.sqrtSNN);
  EXPECT_NE(std::string(nn.GetFrameDescription()), lab.GetFrameDescription());
}

TEST(EventKinematics, StringKindsUnitsAndRapiditiesWithout) {
  const struct {
    int collisionType;
    int direction;
    EventKinematics::StringKind kind;
    const char* name;
  } kinds[] = {{2, 1, EventKinematics::Soft, "soft"},
               {2, -1, EventKinematics::Soft, "soft"},
               {1, 1, EventKinematics::DiffractiveProjectile, "diffractive_projectile"},
               {1, -1, EventKinematics::DiffractiveTarget, "diffractive_target"}};
  for (const auto& k : kinds) {
    CollisionEvent::String s;
    s.collisionType = k.collisionType;
    s.direction = k.direction;
    EXPECT_EQ(EventKinematics::KindOf(s), k.kind) << k.collisionType << " " << k.direction;
    EXPECT_STREQ(EventKinematics::StringKindName(EventKinematics::KindOf(s)), k.name);
  }
  // Each component divided by GeV, as written: not multiplied by its inverse.
  const CLHEP::HepLorentzVector p(0.1, 0.7, 1.3, 1234.5678);
  const std::array<double, 4> g = EventKinematics::InGeV(p);
  EXPECT_EQ(g[0], 0.1 / CLHEP::GeV);
  EXPECT_EQ(g[1], 0.7 / CLHEP::GeV);
  EXPECT_EQ(g[2], 1.3 / CLHEP::GeV);
  EXPECT_EQ(g[3], 1234.5678 / CLHEP::GeV);
  // No rapidity at or beyond the light cone along z.
  const EventKinematics lab(Configure({}), Frame::TargetAtRest);
  for (const CLHEP::HepLorentzVector& q :
       {CLHEP::HepLorentzVector(0.0, 0.0, 5.0, 5.0), CLHEP::HepLorentzVector(0.0, 0.0, -5.0, 5.0),
        CLHEP::HepLorentzVector(0.0, 0.0, 6.0, 5.0),
        CLHEP::HepLorentzVector(1.0, 0.0, 0.0, -2.0)}) {
    EXPECT_FALSE(lab.Rapidity(q).has_value()) << q;
  }
}

} // namespace

} // namespace hxqgs
