// Tests of HxExcitedString: ownership of its partons and the kinematics of their sum.
#include "HxExcitedString.hh"

#include "HxParton.hh"
#include "ScriptedEngine.hh"

#include <CLHEP/Units/SystemOfUnits.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using CLHEP::HepLorentzVector;
using CLHEP::MeV;

class HxExcitedStringTest : public hxtest::ScriptedEngineTest {
protected:
  HxParton* MakeParton(int code, const HepLorentzVector& p) {
    engine.Append({0.5, 0.5});
    auto* parton = new HxParton(code);
    parton->Set4Momentum(p);
    return parton;
  }
};

struct Pair {
  HepLorentzVector first, second;
  double mass; // signed, MeV
};

TEST_F(HxExcitedStringTest, SumsItsPartonsAndGivesSignedMass) {
  const std::vector<Pair> cases = {
      // back to back, massless: mass = sum of the energies
      {{0., 0., 5000., 5000.}, {0., 0., -5000., 5000.}, 10000.},
      // with transverse momenta that cancel
      {{300., 400., 1200., 1300.}, {-300., -400., -1200., 1300.}, 2600.},
      // a space-like sum (|p| > E) gives a negative mass
      {{0., 0., 5000., 5000.}, {0., 0., 5000., 3000.}, -6000.},
  };
  for (const Pair& c : cases) {
    Script({});
    const HxExcitedString string(MakeParton(2, c.first * MeV), MakeParton(2101, c.second * MeV),
                                 HxExcitedString::TARGET);
    EXPECT_EQ(string.Get4Momentum(), (c.first + c.second) * MeV);
    EXPECT_NEAR(string.GetMass(), c.mass * MeV, 1e-9 * MeV);
  }
}

TEST_F(HxExcitedStringTest, KeepsPartonsDirectionAndPosition) {
  Script({});
  HxParton* quark = MakeParton(1, {});
  HxParton* diquark = MakeParton(2203, {});
  // Deleting both partons is the string's job: ASan reports a leak or double delete otherwise.
  HxExcitedString string(quark, diquark, HxExcitedString::PROJECTILE);
  EXPECT_EQ(string.GetFirstParton(), quark);
  EXPECT_EQ(string.GetSecondParton(), diquark);
  EXPECT_EQ(string.GetDirection(), +1);
  EXPECT_EQ(HxExcitedString::TARGET, -1);
  EXPECT_EQ(string.GetPosition(), CLHEP::Hep3Vector());
  const CLHEP::Hep3Vector r(1e-12 * CLHEP::mm, -2e-12 * CLHEP::mm, 3e-12 * CLHEP::mm);
  string.SetPosition(r);
  EXPECT_EQ(string.GetPosition(), r);
}

} // namespace
