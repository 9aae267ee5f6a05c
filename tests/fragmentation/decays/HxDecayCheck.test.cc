// Tests of the decay bookkeeping check: a correct decay passes, each kind of fault raises.
#include "detail/HxDecayCheck.hh"

#include "DecayTestSupport.hh"
#include "HxHadronicException.hh"
#include "detail/HxDecayKinematics.hh"

#include <CLHEP/Units/SystemOfUnits.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

using CLHEP::Hep3Vector;
using CLHEP::HepLorentzVector;
using hxtest::PdgMass;

// A rho0 of 10 GeV/c along z into pi+ pi- at right angles in its rest frame.
std::vector<HxHadron> RhoDecay() {
  std::vector<HxHadron> list = {hxtest::Moving(113, Hep3Vector(0., 0., 1e4 * CLHEP::MeV))};
  list[0].decayed = true;
  const double M = list[0].mass;
  const double m = PdgMass(211);
  const double q = std::sqrt(M * M / 4. - m * m);
  // The decayer's boost: CLHEP's by beta = p / E loses 2e-14 of the energy already here.
  const HxDecayKinematics::Boost boost(list[0].momentum, M);
  list.push_back({hxtest::Definition(211), m, boost({q, 0., 0., M / 2.}), 0, false});
  list.push_back({hxtest::Definition(-211), m, boost({-q, 0., 0., M / 2.}), 0, false});
  return list;
}

TEST(HxDecayCheck, PassesACorrectDecayAndMeasuresIt) {
  const std::vector<HxHadron> list = RhoDecay();
  EXPECT_NO_THROW(HxDecayCheck::Check(list, 0, 1, 2));
  EXPECT_LE(HxDecayCheck::MomentumMismatch(list, 0, 1, 2), 1e-15);
  EXPECT_LE(HxDecayCheck::ShellMismatch(list, 1, 2), 1e-15);
}

TEST(HxDecayCheck, RaisesForEachFault) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* what;
    std::function<void(std::vector<HxHadron>&)> spoil;
  } cases[] = {
      {"momentum off by 1e-10 of the energy",
       [](auto& l) { l[1].momentum.setPx(l[1].momentum.px() + 1e-10 * l[0].momentum.e()); }},
      {"a daughter off its shell",
       [](auto& l) {
         l[1].momentum.setE(l[1].momentum.e() * (1. + 1e-10));
         l[2].momentum.setE(l[2].momentum.e() - l[1].momentum.e() * 1e-10);
       }},
      {"charge not conserved", [](auto& l) { l[2].definition = hxtest::Definition(211); }},
      {"a daughter naming another parent", [](auto& l) { l[2].parent = 1; }},
      {"NaN momentum", [nan](auto& l) { l[2].momentum.setPz(nan); }},
  };
  for (const auto& c : cases) {
    std::vector<HxHadron> list = RhoDecay();
    c.spoil(list);
    EXPECT_THROW(HxDecayCheck::Check(list, 0, 1, 2), HxHadronicException) << c.what;
  }
}

TEST(HxDecayCheck, TheToleranceHoldsOnEachSideOfItsBound) {
  // Relative shifts of the momentum (to the parent's energy) and of one daughter's energy with
  // its partner's compensating, so that only its shell is off (the partners' energies are equal).
  const struct {
    const char* what;
    double shift;
    bool momentum;
    bool raises;
  } cases[] = {
      {"momentum 0.9e-12", 0.9e-12, true, false},
      {"momentum 1.1e-12", 1.1e-12, true, true},
      {"shells 0.9e-12", 0.9e-12, false, false},
      {"shells 1.1e-12", 1.1e-12, false, true},
  };
  for (const auto& c : cases) {
    std::vector<HxHadron> list = RhoDecay();
    if (c.momentum) {
      list[1].momentum.setPx(list[1].momentum.px() + c.shift * list[0].momentum.e());
    } else {
      const double de = c.shift * list[1].momentum.e();
      list[1].momentum.setE(list[1].momentum.e() + de);
      list[2].momentum.setE(list[2].momentum.e() - de);
    }
    if (c.raises) {
      EXPECT_THROW(HxDecayCheck::Check(list, 0, 1, 2), HxHadronicException) << c.what;
    } else {
      EXPECT_NO_THROW(HxDecayCheck::Check(list, 0, 1, 2)) << c.what;
    }
  }
}

} // namespace
