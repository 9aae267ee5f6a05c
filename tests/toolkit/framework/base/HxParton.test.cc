// Tests of HxParton: the two draws of the constructor (colour, then spin projection) and the
// massless longitudinal kinematics of DefineMomentumInZ.
#include "HxParton.hh"

#include "HxParticleTable.hh"
#include "ScriptedEngine.hh"

#include <CLHEP/Units/SystemOfUnits.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using CLHEP::MeV;

// Builds partons from scripted random numbers, so that colour, spin and momentum can be compared
// with values worked out by hand. Each construction uses up two scripted numbers, which must
// therefore be queued before the parton is made. The kinematic tests then set a momentum and a
// fraction x, call DefineMomentumInZ and read the four-momentum back.
class HxPartonTest : public hxtest::ScriptedEngineTest {};

struct Drawn {
  int code;
  double colourDraw;
  double spinDraw;
  int colour;
  double spinZ;
};

TEST_F(HxPartonTest, DrawsColourThenSpinProjection) {
  const std::vector<Drawn> cases = {
      // quarks: colour triplet, spin 1/2
      {2, 0.0, 0.0, +1, -0.5},
      {1, 0.9, 0.1, +3, -0.5}, // swapped draws would give colour 1, spin +1/2
      {3, 0.34, 0.5, +2, +0.5},
      {2, 0.999999, 0.999999, +3, +0.5},
      // antiquarks: anti-triplet
      {-1, 0.5, 0.49, -2, -0.5},
      {-3, 0.1, 0.7, -1, +0.5},
      // diquarks: anti-triplet; spin 0 (last digit 1) or 1 (last digit 3)
      {2101, 0.1, 0.9, -1, 0.0},
      {3201, 0.7, 0.0, -3, 0.0},
      {2103, 0.7, 0.5, -3, 0.0},
      {1103, 0.4, 0.0, -2, -1.0},
      {2203, 0.0, 0.99, -1, +1.0},
      // anti-diquarks: triplet
      {-2101, 0.2, 0.3, +1, 0.0},
      {-3303, 0.4, 0.67, +2, +1.0},
      {-3103, 0.8, 0.34, +3, +0.0},
  };
  for (const Drawn& c : cases) {
    SCOPED_TRACE(c.code);
    Script({c.colourDraw, c.spinDraw});
    const HxParton parton(c.code);
    // Spin 0 has a single projection, yet its draw is consumed too, so the random sequence
    // advances equally for every kind of parton.
    EXPECT_EQ(Draws(), 2u);
    EXPECT_EQ(parton.GetPDGcode(), c.code);
    EXPECT_EQ(parton.GetDefinition(), HxParticleTable::GetParticleTable()->FindParticle(c.code));
    EXPECT_NE(parton.GetDefinition(), nullptr);
    EXPECT_EQ(parton.GetColour(), c.colour);
    EXPECT_DOUBLE_EQ(parton.GetSpinZ(), c.spinZ);
    EXPECT_EQ(parton.GetX(), 0.0);
    EXPECT_EQ(parton.Get4Momentum(), CLHEP::HepLorentzVector());
  }
}

// With P = x * plus and pt2 = px * px + py * py, a massless parton has e = (P + pt2 / P) / 2 and
// |pz| = |P - pt2 / P| / 2. For x = 0.1, plus = 20000 and pt = (300, -400), P is 2000 and pt2 / P
// is 125, so e = 1062.5 and pz = 937.5, or -937.5 when backward.
struct Longitudinal {
  double x;
  double plus; // MeV
  double px, py;
  bool forward;
};

TEST_F(HxPartonTest, DefineMomentumInZMakesMasslessPartonAlongItsHadron) {
  const std::vector<Longitudinal> cases = {
      {0.5, 10000., 0., 0., true},      {0.5, 10000., 0., 0., false},
      {0.1, 20000., 300., -400., true}, {0.1, 20000., 300., -400., false},
      {1.0, 5000., 2000., 1000., true}, // more transverse than longitudinal: pz < 0
      {1e-6, 1e6, 0.5, 0.0, false},
  };
  for (const Longitudinal& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "x=" << c.x << " pt=(" << c.px << "," << c.py << ") forward=" << c.forward);
    Script({0.5, 0.5});
    HxParton parton(2);
    // The starting pz and energy are arbitrary and must be replaced, while px and py must come
    // through unchanged.
    parton.Set4Momentum(CLHEP::HepLorentzVector(c.px * MeV, c.py * MeV, 123. * MeV, 7. * MeV));
    parton.SetX(c.x);
    // The 999 must not influence the result: the expected values follow from x, plus and the
    // transverse momentum alone.
    parton.DefineMomentumInZ(c.plus * MeV, 999. * MeV, c.forward);
    const CLHEP::HepLorentzVector& p = parton.Get4Momentum();
    EXPECT_EQ(p.px(), c.px * MeV);
    EXPECT_EQ(p.py(), c.py * MeV);
    // Light-cone component along the hadron's direction is x * plus.
    const double alongPlus = c.forward ? p.e() + p.pz() : p.e() - p.pz();
    EXPECT_NEAR(alongPlus, c.x * c.plus * MeV, 1e-9 * c.plus * MeV);
    // The squared mass is a difference of nearly equal squares, so its tolerance grows with the
    // squared energy.
    EXPECT_NEAR(p.m2(), 0.0, 1e-9 * p.e() * p.e());
    EXPECT_GT(p.e(), 0.0);
  }
}

TEST_F(HxPartonTest, DefineMomentumInZSignFollowsDirection) {
  // Two draws for each of the two partons.
  Script({0.5, 0.5, 0.5, 0.5});
  HxParton forward(1);
  HxParton backward(-1);
  for (HxParton* p : {&forward, &backward}) {
    p->SetX(0.25);
  }
  // Without transverse momentum, 0.25 * 8000 = 2000 is shared equally between energy and |pz|,
  // 1000 each.
  forward.DefineMomentumInZ(8000. * MeV, 0., true);
  backward.DefineMomentumInZ(8000. * MeV, 0., false);
  EXPECT_DOUBLE_EQ(forward.Get4Momentum().pz(), 1000. * MeV);
  EXPECT_DOUBLE_EQ(backward.Get4Momentum().pz(), -1000. * MeV);
  EXPECT_DOUBLE_EQ(forward.Get4Momentum().e(), 1000. * MeV);
  EXPECT_DOUBLE_EQ(backward.Get4Momentum().e(), 1000. * MeV);
}

TEST_F(HxPartonTest, DefineMomentumInZWithoutLightConeMomentumStaysFinite) {
  // x = 0 leaves no longitudinal room: the parton keeps its transverse motion, massless.
  for (double pt : {0.0, 250.0}) {
    // Dividing by x * plus is impossible here, and pt = 0 would even make it 0 / 0. For pt = 250
    // the components are 150 and 200, so the energy is 250.
    Script({0.5, 0.5});
    HxParton parton(2101);
    parton.Set4Momentum(CLHEP::HepLorentzVector(0.6 * pt * MeV, 0.8 * pt * MeV, 5. * MeV, 0.));
    parton.SetX(0.0);
    parton.DefineMomentumInZ(10000. * MeV, 10000. * MeV, true);
    const CLHEP::HepLorentzVector& p = parton.Get4Momentum();
    EXPECT_EQ(p.pz(), 0.0) << pt;
    EXPECT_DOUBLE_EQ(p.e(), pt * MeV) << pt;
  }
}

} // namespace
