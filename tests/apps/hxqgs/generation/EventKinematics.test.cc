// The quantities derived from an event: its frames are one boost, told alike as a velocity
// and as a rapidity, the beams stand where the frame says, and strings have one kind each.
#include "generation/EventKinematics.hh"
#include "../ConfigureRun.hh"

#include "generation/CollisionGenerator.hh"

#include <CLHEP/Units/SystemOfUnits.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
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

// A proton beam of 4 TeV on lead of 1.58 TeV per nucleon: the nucleon-nucleon centre of mass
// moves by 0.5 ln(4000 / 1580) = 0.4645 in the proton's direction, and the beams are those
// given.
TEST(EventKinematics, TwoBeamsMoveTheCentreOfMassTowardsTheFasterOne) {
  const RunConfiguration c = Configure({"--frame", "4000,1580"});
  const EventKinematics beams(c);
  EXPECT_EQ(beams.GetFrame(), Frame::Beams);
  EXPECT_NEAR(beams.GetRapidityShift(), 0.5 * std::log(4000.0 / 1580.0), 1e-4);
  EXPECT_NEAR(std::tanh(beams.GetRapidityShift()), beams.GetVelocity(), 1e-15);
  EXPECT_EQ(beams.GetProjectile().pz(), 4000.0 * CLHEP::GeV);
  const CLHEP::HepLorentzVector nucleus = beams.GetNucleus(208 * c.nucleonMass);
  EXPECT_NEAR(nucleus.pz(), -208 * 1580.0 * CLHEP::GeV, 1e-14 * nucleus.e());
  // Beam and a nucleon of the target together: the centre of mass at that rapidity.
  EXPECT_NEAR((beams.GetProjectile() + beams.GetNucleus(c.nucleonMass)).rapidity(),
              beams.GetRapidityShift(), 1e-12);
  EXPECT_NE(beams.GetFrameDescription().find("4000 GeV/c per nucleon along +z, target 1580"),
            std::string::npos)
      << beams.GetFrameDescription();
}

// Rapidity and pseudorapidity in each frame against long double, for a particle at each end of
// the phase space, in the middle and massless near the axis; the frames' rapidities from the
// beams in long double.
TEST(EventKinematics, ParticlesAlongTheAxisKeepTheirDigitsInEveryFrame) {
  using Long = long double;
  const double GeV = CLHEP::GeV;
  const RunConfiguration c = Configure({"--frame", "4000,1580"});
  const Long m1 = c.projectileMass, M = c.nucleonMass, p1 = c.projectileBeamMomentum,
             p2 = c.targetBeamMomentum, plab = c.plab;
  const Long e1 = std::sqrt(p1 * p1 + m1 * m1), e2 = std::sqrt(p2 * p2 + M * M);
  const Long elab = std::sqrt(plab * plab + m1 * m1);
  const std::pair<Frame, Long> frames[] = {
      {Frame::TargetAtRest,
       std::log((elab + M + plab) / std::sqrt(m1 * m1 + M * M + 2 * M * elab))},
      {Frame::NucleonNucleon, 0.0L},
      {Frame::Beams, 0.5L * std::log((e1 + e2 + p1 - p2) / (e1 + e2 - p1 + p2))}};
  for (const auto& [frame, shift] : frames) {
    const EventKinematics k(c, frame);
    EXPECT_NEAR(k.GetRapidityShift(), static_cast<double>(shift), 4e-16 * std::abs(shift));
    for (const auto& [p, m] : {std::pair<CLHEP::HepLorentzVector, double>{
                                   {0.3 * GeV, -0.2 * GeV, 2000.0 * GeV, 0.0}, 0.13957 * GeV},
                               {{0.1 * GeV, 0.2 * GeV, -1500.0 * GeV, 0.0}, 0.938 * GeV},
                               {{0.5 * GeV, 0.0, 0.1 * GeV, 0.0}, 0.4937 * GeV},
                               {{0.01 * GeV, 0.0, 30.0 * GeV, 0.0}, 0.0}}) {
      CLHEP::HepLorentzVector q = p;
      q.setE(std::sqrt(p.vect().mag2() + m * m));
      const EventKinematics::Longitudinal got = k.Describe(q, m);
      const Long pt = std::hypot(static_cast<Long>(q.px()), static_cast<Long>(q.py()));
      const Long mt = std::sqrt(static_cast<Long>(m) * m + pt * pt);
      const Long y0 = std::copysign(std::log((q.e() + std::abs(q.pz())) / mt), q.pz());
      const Long y = y0 + shift;
      const Long eta = std::asinh(mt * std::sinh(y) / pt);
      EXPECT_NEAR(got.rapidity, static_cast<double>(y), 1e-15 * std::abs(y) + 1e-15) << q;
      EXPECT_NEAR(got.pseudorapidity, static_cast<double>(eta), 1e-14 * std::abs(eta) + 1e-15) << q;
      EXPECT_DOUBLE_EQ(got.pt, static_cast<double>(pt));
    }
    // Along the axis: infinite, with the sign of its direction in the frame.
    const CLHEP::HepLorentzVector axis(0.0, 0.0, -5.0 * GeV, std::hypot(5.0 * GeV, 0.14 * GeV));
    const EventKinematics::Longitudinal along = k.Describe(axis, 0.14 * GeV);
    EXPECT_EQ(along.pseudorapidity,
              std::copysign(std::numeric_limits<double>::infinity(), along.rapidity));
    EXPECT_NEAR(along.rapidity, std::log(10.0 / 0.14) * -1.0 + k.GetRapidityShift(), 1e-3);
  }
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
