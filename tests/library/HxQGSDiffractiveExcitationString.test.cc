// Tests of the string made from one excited hadron: parton order and direction, massless
// partons sharing the hadron's four-momentum, and the messages for missing partons.
#include "HxQGSDiffractiveExcitation.hh"

#include "HxExcitedString.hh"
#include "HxParticleTable.hh"
#include "HxParton.hh"
#include "HxQGSMSplitableHadron.hh"
#include "HxReactionProduct.hh"
#include "HxVSplitableHadron.hh"
#include "ScriptedEngine.hh"

#include <CLHEP/Units/SystemOfUnits.h>
#include <CLHEP/Vector/LorentzVector.h>
#include <CLHEP/Vector/ThreeVector.h>
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <vector>

namespace {

using CLHEP::fermi;
using CLHEP::Hep3Vector;
using CLHEP::HepLorentzVector;
using CLHEP::MeV;

// Hands out the partons it was given, first given first; counts SplitUp calls.
class PartonSource : public HxVSplitableHadron {
public:
  PartonSource(const HepLorentzVector& p, const Hep3Vector& r, const std::vector<int>& codes) {
    SetDefinition(HxParticleTable::GetParticleTable()->FindParticle(2212));
    Set4Momentum(p);
    SetPosition(r);
    for (int code : codes) {
      partons.push_back(new HxParton(code));
    }
  }
  ~PartonSource() override {
    for (HxParton* p : partons) {
      delete p;
    }
  }
  void SplitUp() override { ++splitCalls; }
  void SetFirstParton(int) override {}
  void SetSecondParton(int) override {}
  HxParton* GetNextParton() override {
    if (partons.empty()) {
      return nullptr;
    }
    HxParton* p = partons.front();
    partons.pop_front();
    return p;
  }
  HxParton* GetNextAntiParton() override {
    ADD_FAILURE() << "String must not ask for antipartons";
    return nullptr;
  }

  int splitCalls = 0;
  std::deque<HxParton*> partons;
};

HepLorentzVector WithMass(double px, double py, double pz, double m) {
  return HepLorentzVector(px, py, pz, std::sqrt(px * px + py * py + pz * pz + m * m));
}

class StringScripted : public hxtest::ScriptedEngineTest {
protected:
  HxQGSDiffractiveExcitation excitation;
};

struct StringCase {
  const char* name;
  bool isProjectile;
  HepLorentzVector momentum;
};

TEST_F(StringScripted, SharesTheHadronMomentumBetweenTwoMasslessPartons) {
  const std::vector<StringCase> cases = {
      {"projectile moving forward", true,
       WithMass(200. * MeV, -150. * MeV, 5000. * MeV, 1500. * MeV)},
      {"fast projectile", true, WithMass(-80. * MeV, 40. * MeV, 200000. * MeV, 2500. * MeV)},
      {"target moving backward", false, WithMass(100. * MeV, 50. * MeV, -3000. * MeV, 1400. * MeV)},
      {"slow target", false, WithMass(-300. * MeV, 0., -400. * MeV, 1200. * MeV)},
  };
  const Hep3Vector position(1. * fermi, 2. * fermi, -3. * fermi);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Script({0.1, 0.2, 0.3, 0.4, 0.5, 0.6}); // colour and spin of three partons
    PartonSource hadron(c.momentum, position, {2, 2101, 1});
    HxParton* firstOut = hadron.partons[0];
    HxParton* secondOut = hadron.partons[1];
    Script({0.5, 0.125}); // the start parton's transverse momentum: pt^2 draw, then azimuth
    std::unique_ptr<HxExcitedString> string(excitation.String(&hadron, c.isProjectile));
    ASSERT_NE(string, nullptr);
    EXPECT_EQ(Draws(), 2u);
    EXPECT_EQ(hadron.splitCalls, 1);
    EXPECT_EQ(hadron.partons.size(), 1u);

    // A projectile's string runs from the end parton to the start parton, a target's the
    // other way.
    HxParton* start = firstOut;
    HxParton* end = secondOut;
    EXPECT_EQ(string->GetFirstParton(), c.isProjectile ? end : start);
    EXPECT_EQ(string->GetSecondParton(), c.isProjectile ? start : end);
    EXPECT_EQ(string->GetDirection(), c.isProjectile ? 1 : -1);
    EXPECT_EQ(string->GetPosition(), position);
    EXPECT_EQ(start->GetPosition(), Hep3Vector());
    EXPECT_EQ(end->GetPosition(), Hep3Vector());

    // The start parton carries the sampled pt: sqrt(0.25 MeV^2 * ln 2) at 45 degrees.
    const double q = std::sqrt(0.25 * std::log(2.)) * MeV;
    EXPECT_NEAR(start->Get4Momentum().px(), q * std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(start->Get4Momentum().py(), q * std::sqrt(0.5), 1e-12);

    const double e = c.momentum.e();
    const HepLorentzVector sum = start->Get4Momentum() + end->Get4Momentum();
    EXPECT_NEAR(sum.px(), c.momentum.px(), 1e-12 * e);
    EXPECT_NEAR(sum.py(), c.momentum.py(), 1e-12 * e);
    EXPECT_NEAR(sum.pz(), c.momentum.pz(), 1e-9 * e);
    EXPECT_NEAR(sum.e(), c.momentum.e(), 1e-9 * e);
    EXPECT_NEAR(start->Get4Momentum().mag2(), 0., 1e-9 * e * e);
    EXPECT_NEAR(end->Get4Momentum().mag2(), 0., 1e-9 * e * e);
    EXPECT_EQ(hadron.Get4Momentum(), c.momentum);

    // The chosen root sends the string's first parton forward (+z) and its second backward,
    // for a projectile moving forward as for a target moving backward.
    EXPECT_GT(string->GetFirstParton()->Get4Momentum().pz(), 0.);
    EXPECT_LT(string->GetSecondParton()->Get4Momentum().pz(), 0.);
  }
}

TEST_F(StringScripted, StartPtThatNoMasslessPairCarriesIsDrawnAgain) {
  // A light hadron (30 MeV) with 1 GeV/c across has 0.45 MeV of room: the first draw gives the
  // start parton 0.42 MeV against the hadron's pT, more than two massless partons can carry
  // (the root of a negative discriminant); the second, 0.12 MeV at 45 degrees, fits.
  const HepLorentzVector momentum = WithMass(1000. * MeV, 0., 5000. * MeV, 30. * MeV);
  for (bool isProjectile : {true, false}) {
    SCOPED_TRACE(isProjectile ? "projectile" : "target");
    const HepLorentzVector p =
        isProjectile ? momentum : WithMass(1000. * MeV, 0., -5000. * MeV, 30. * MeV);
    Script({0.1, 0.2, 0.3, 0.4});
    PartonSource hadron(p, Hep3Vector(), {2, 2101});
    HxParton* start = hadron.partons[0];
    HxParton* end = hadron.partons[1];
    Script({0.9, 0.5, 0.1, 0.125});
    const std::unique_ptr<HxExcitedString> string(excitation.String(&hadron, isProjectile));
    ASSERT_NE(string, nullptr);
    EXPECT_EQ(Draws(), 4u);
    const double room = std::sqrt(p.plus() * p.minus()) - p.perp();
    const double q2 = -0.25 * std::log(1. + 0.1 * (std::exp(-room * room / 0.25) - 1.));
    EXPECT_NEAR(start->Get4Momentum().px(), std::sqrt(q2 / 2.), 1e-12);
    EXPECT_NEAR(start->Get4Momentum().py(), std::sqrt(q2 / 2.), 1e-12);
    for (const HxParton* parton : {start, end}) {
      const HepLorentzVector& q = parton->Get4Momentum();
      EXPECT_LE(std::fabs(q.mag2()), 1e-13 * q.e() * q.e()) << q;
    }
    const HepLorentzVector sum = start->Get4Momentum() + end->Get4Momentum();
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(sum[k], p[k], 1e-12 * p.e()) << k;
    }
  }
}

TEST_F(StringScripted, MissingPartonsGiveNoStringAndOneMessage) {
  struct Case {
    std::vector<int> codes;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{}, " HxFTFModel::String() Error:No start parton found\n"},
      {{2}, " HxFTFModel::String() Error:No end parton found\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    Script(std::vector<double>(2 * c.codes.size(), 0.5));
    PartonSource hadron(WithMass(0., 0., 3000. * MeV, 1500. * MeV), Hep3Vector(), c.codes);
    Script({});
    hxtest::HxcoutCapture out;
    EXPECT_EQ(excitation.String(&hadron, true), nullptr);
    EXPECT_EQ(out.str(), c.message);
    EXPECT_EQ(Draws(), 0u);
    // A start parton taken without an end parton is released (the sanitizer build checks
    // that it does not leak).
    EXPECT_TRUE(hadron.partons.empty());
  }
}

class StringSeeded : public hxtest::SeededEngineTest {
protected:
  HxQGSDiffractiveExcitation excitation;
};

TEST_F(StringSeeded, DiffractivelySplitHadronHasNoSecondParton) {
  // Without soft collisions the hadron splits into its two valence partons, one in each
  // queue: the second GetNextParton finds nothing.
  HxReactionProduct primary(HxParticleTable::GetParticleTable()->FindParticle(2212));
  primary.SetMomentum(Hep3Vector(0., 0., 20000. * MeV));
  HxQGSMSplitableHadron hadron(primary, true);
  hxtest::HxcoutCapture out;
  EXPECT_EQ(excitation.String(&hadron, true), nullptr);
  EXPECT_EQ(out.str(), " HxFTFModel::String() Error:No end parton found\n");
  // The other valence parton is still there.
  std::unique_ptr<HxParton> left(hadron.GetNextAntiParton());
  EXPECT_NE(left, nullptr);
}

} // namespace
