// Tests of the splitable hadron's construction, parton queues, valence partons, transverse
// momentum sampling and diffractive split-up.
#include "HxQGSMSplitableHadron.hh"

#include "HxAntiProton.hh"
#include "HxHadronicException.hh"
#include "HxNucleon.hh"
#include "HxParticleDefinition.hh"
#include "HxParticleTable.hh"
#include "HxParton.hh"
#include "HxPionPlus.hh"
#include "HxProton.hh"
#include "HxReactionProduct.hh"
#include "ScriptedEngine.hh"

#include <CLHEP/Units/PhysicalConstants.h>
#include <CLHEP/Units/SystemOfUnits.h>
#include <CLHEP/Vector/LorentzVector.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using CLHEP::Hep3Vector;
using CLHEP::HepLorentzVector;
using CLHEP::MeV;
using Hadron = HxQGSMSplitableHadron;

const HxParticleDefinition* Find(int code) {
  return HxParticleTable::GetParticleTable()->FindParticle(code);
}

std::unique_ptr<Hadron> MakeHadron(const HxParticleDefinition* type, const Hep3Vector& p,
                                   bool isForward) {
  HxReactionProduct primary(type);
  primary.SetMomentum(p);
  return std::make_unique<Hadron>(primary, isForward);
}

// Takes every parton out of both queues (the caller owns them afterwards).
struct Taken {
  std::vector<std::unique_ptr<HxParton>> partons;
  std::vector<std::unique_ptr<HxParton>> antiPartons;
};

Taken TakeAll(Hadron& hadron) {
  Taken taken;
  while (HxParton* p = hadron.GetNextParton()) {
    taken.partons.emplace_back(p);
  }
  while (HxParton* p = hadron.GetNextAntiParton()) {
    taken.antiPartons.emplace_back(p);
  }
  return taken;
}

double MassSquared(const HepLorentzVector& p) {
  return p.e() * p.e() - p.vect().mag2();
}

void ExpectSameMomentum(const HepLorentzVector& expected, const HepLorentzVector& actual) {
  const double tolerance = 1e-9 * expected.e();
  EXPECT_NEAR(expected.px(), actual.px(), tolerance);
  EXPECT_NEAR(expected.py(), actual.py(), tolerance);
  EXPECT_NEAR(expected.pz(), actual.pz(), tolerance);
  EXPECT_NEAR(expected.e(), actual.e(), tolerance);
}

class SplitableHadronTest : public hxtest::ScriptedEngineTest {};

TEST(SplitableHadronConstruction, ForwardFlagAndBaseStatePerConstructor) {
  const Hep3Vector position(1. * CLHEP::fermi, -2. * CLHEP::fermi, 3. * CLHEP::fermi);
  const HepLorentzVector momentum(10. * MeV, 0., 100. * MeV, 1000. * MeV);
  const HxNucleon nucleon(HxProton::Proton(), position, momentum, 8. * MeV);
  HxReactionProduct primary(HxPionPlus::PionPlus());
  primary.SetMomentum(Hep3Vector(0., 0., 5000. * MeV));

  struct Case {
    std::unique_ptr<Hadron> hadron;
    bool isForward;
    const HxParticleDefinition* type;
  };
  std::vector<Case> cases;
  cases.push_back({std::make_unique<Hadron>(), false, nullptr});
  cases.push_back({std::make_unique<Hadron>(primary, true), true, HxPionPlus::PionPlus()});
  cases.push_back({std::make_unique<Hadron>(primary), false, HxPionPlus::PionPlus()});
  cases.push_back({std::make_unique<Hadron>(nucleon, true), true, HxProton::Proton()});
  cases.push_back({std::make_unique<Hadron>(nucleon), false, HxProton::Proton()});
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    Hadron& hadron = *cases[i].hadron;
    EXPECT_EQ(cases[i].isForward, hadron.IsForward());
    EXPECT_EQ(cases[i].type, hadron.GetDefinition());
    EXPECT_EQ(0, hadron.GetSoftCollisionCount());
    EXPECT_FALSE(hadron.IsSplit());
    EXPECT_EQ(nullptr, hadron.GetNextParton());
    EXPECT_EQ(nullptr, hadron.GetNextAntiParton());
  }
  EXPECT_EQ(position, cases[4].hadron->GetPosition());
  EXPECT_EQ(momentum, cases[4].hadron->Get4Momentum());
}

TEST_F(SplitableHadronTest, GaussianPtDrawsMagnitudeThenAngle) {
  const Hadron hadron;
  // pt^2 = -meanPt2 ln r, redrawn while above maxPt2; then the angle 2 pi r'.
  Script({0.01, 0.5, 0.25});
  const Hep3Vector pt = hadron.GaussianPt(100. * MeV * MeV, 100. * MeV * MeV);
  EXPECT_EQ(3u, Draws());
  const double expected = std::sqrt(-100. * std::log(0.5)) * MeV;
  EXPECT_NEAR(0., pt.x(), 1e-12 * MeV);
  EXPECT_NEAR(expected, pt.y(), 1e-12 * MeV);
  EXPECT_EQ(0., pt.z());

  // A zero width gives the zero vector, still drawing both numbers, also for r = 0.
  for (double r : {0.0, 0.3}) {
    Script({r, 0.7});
    const Hep3Vector zero = hadron.GaussianPt(0., std::numeric_limits<double>::max());
    EXPECT_EQ(2u, Draws());
    EXPECT_EQ(0., zero.mag()) << "r = " << r;
  }
}

TEST_F(SplitableHadronTest, ZeroPtKeepsTheSignsOfTheTrigonometry) {
  // Without width the components are zeros; their signs must be those of pt cos(phi) and
  // pt sin(phi) (pt = -0 for r = 1 with a width), also for the angles next to the zeros of
  // the cosine and the sine.
  std::vector<double> angles;
  for (double quarter : {0.25, 0.5, 0.75, 1.0}) {
    double r = quarter;
    for (int k = 0; k < 8; ++k) {
      r = std::nextafter(r, 0.);
    }
    for (int k = 0; k < 16; ++k, r = std::nextafter(r, 2.)) {
      if (r < 1.) {
        angles.push_back(r);
      }
    }
  }
  for (int k = 0; k < 2000; ++k) {
    angles.push_back((k + 0.5) / 2000.);
  }
  angles.push_back(0.);
  const auto bits = [](double v) {
    std::uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  const Hadron hadron;
  for (double r : angles) {
    const double phi = CLHEP::twopi * r;
    for (const double mean : {0., 1. * MeV * MeV}) {
      Script({mean == 0. ? 0.3 : 1., r});
      const Hep3Vector v = hadron.GaussianPt(mean, std::numeric_limits<double>::max());
      const double pt = mean == 0. ? 0. : std::sqrt(-mean * std::log(1.));
      ASSERT_EQ(bits(pt * std::cos(phi)), bits(v.x())) << r << " " << mean;
      ASSERT_EQ(bits(pt * std::sin(phi)), bits(v.y())) << r << " " << mean;
    }
  }
}

struct SpinCase {
  int code;
  std::vector<double> script; // splitter draw (baryons), colour, spin, colour, spin
  int parton;
  int antiParton;
  double partonSpin;
  double antiPartonSpin;
};

TEST_F(SplitableHadronTest, ValencePartonsFollowTheSpinRule) {
  const std::vector<SpinCase> cases = {
      // pi+ (spin 0): +1/2 and +1/2 exceed 0, so the antiquark flips.
      {211, {0.1, 0.7, 0.1, 0.7}, 2, -1, 0.5, -0.5},
      {211, {0.1, 0.7, 0.1, 0.2}, 2, -1, 0.5, -0.5},
      {211, {0.1, 0.2, 0.1, 0.2}, 2, -1, -0.5, 0.5},
      // proton (spin 1/2): u + (ud)0 gives 1/2, which does not exceed it.
      {2212, {0.9, 0.1, 0.7, 0.1, 0.5}, 2, 2101, 0.5, 0.0},
      // d + (uu)1 with projections +1/2 and +1 flips to -1; -1/2 and +1 stays.
      {2212, {0.2, 0.1, 0.7, 0.1, 0.9}, 1, 2203, 0.5, -1.0},
      {2212, {0.2, 0.1, 0.2, 0.1, 0.9}, 1, 2203, -0.5, 1.0},
      // Delta++ (spin 3/2): 1/2 + 1 is allowed.
      {2224, {0.5, 0.1, 0.7, 0.1, 0.9}, 2, 2203, 0.5, 1.0},
      // antiproton: anti-diquark first, antiquark second.
      {-2212, {0.2, 0.1, 0.5, 0.1, 0.7}, -2203, -1, 0.0, 0.5},
  };
  const Hep3Vector position(0.5 * CLHEP::fermi, 0., -1. * CLHEP::fermi);
  for (const SpinCase& c : cases) {
    SCOPED_TRACE(c.code);
    const HxNucleon source(Find(c.code), position, HepLorentzVector(0., 0., 0., 1. * CLHEP::GeV),
                           0.);
    Hadron hadron(source);
    Script(c.script);
    HxParton* first = nullptr;
    HxParton* second = nullptr;
    hadron.GetValenceQuarkFlavors(hadron.GetDefinition(), first, second);
    const std::unique_ptr<HxParton> parton(first);
    const std::unique_ptr<HxParton> antiParton(second);
    EXPECT_EQ(c.script.size(), Draws());
    EXPECT_EQ(c.parton, parton->GetPDGcode());
    EXPECT_EQ(c.antiParton, antiParton->GetPDGcode());
    EXPECT_EQ(c.partonSpin, parton->GetSpinZ());
    EXPECT_EQ(c.antiPartonSpin, antiParton->GetSpinZ());
    EXPECT_EQ(-parton->GetColour(), antiParton->GetColour());
    EXPECT_EQ(position, parton->GetPosition());
    EXPECT_EQ(position, antiParton->GetPosition());
  }
}

// Draws of a proton split diffractively, with (d, (uu)1) and a Gaussian pt of
// -10000 MeV^2 ln(0.5) at 45 degrees.
const std::vector<double> kProtonDiffractiveScript = {0.2, 0.1, 0.7, 0.5, 0.9, 0.5, 0.125};

TEST_F(SplitableHadronTest, DiffractiveSplitUpSharesTheMomentumOnTheLightCone) {
  const Hep3Vector p(300. * MeV, -200. * MeV, 20. * CLHEP::GeV);
  for (bool isForward : {true, false}) {
    SCOPED_TRACE(isForward);
    const std::unique_ptr<Hadron> hadron =
        MakeHadron(HxProton::Proton(), isForward ? p : -p, isForward);
    Script(kProtonDiffractiveScript);
    hadron->SplitUp();
    EXPECT_EQ(kProtonDiffractiveScript.size(), Draws());
    EXPECT_TRUE(hadron->IsSplit());
    std::unique_ptr<HxParton> quark(hadron->GetNextParton());
    std::unique_ptr<HxParton> diquark(hadron->GetNextAntiParton());
    ASSERT_NE(nullptr, quark);
    ASSERT_NE(nullptr, diquark);
    EXPECT_EQ(nullptr, hadron->GetNextParton());
    EXPECT_EQ(nullptr, hadron->GetNextAntiParton());
    EXPECT_EQ(1, quark->GetPDGcode());
    EXPECT_EQ(2203, diquark->GetPDGcode());

    const double pt = std::sqrt(-10000. * std::log(0.5)) * MeV;
    EXPECT_NEAR(pt * std::cos(CLHEP::pi / 4), quark->Get4Momentum().px(), 1e-9 * MeV);
    EXPECT_NEAR(pt * std::sin(CLHEP::pi / 4), quark->Get4Momentum().py(), 1e-9 * MeV);
    ExpectSameMomentum(hadron->Get4Momentum(), quark->Get4Momentum() + diquark->Get4Momentum());
    EXPECT_NEAR(0., MassSquared(quark->Get4Momentum()), 1e-6 * MeV * MeV);
    EXPECT_NEAR(0., MassSquared(diquark->Get4Momentum()), 1e-6 * MeV * MeV);
    // Each parton moves with its hadron.
    EXPECT_EQ(isForward, quark->Get4Momentum().pz() > 0.);
    EXPECT_EQ(isForward, diquark->Get4Momentum().pz() > 0.);
  }
}

TEST_F(SplitableHadronTest, DiffractiveRootDependsOnDirection) {
  // Same hadron, same transverse momenta: the forward hadron takes the smaller root.
  const Hep3Vector p(150. * MeV, 80. * MeV, 3. * CLHEP::GeV);
  double u[2] = {0., 0.};
  Hep3Vector t1;
  for (bool isForward : {true, false}) {
    const std::unique_ptr<Hadron> hadron = MakeHadron(HxProton::Proton(), p, isForward);
    Script(kProtonDiffractiveScript);
    hadron->SplitUp();
    const Taken taken = TakeAll(*hadron);
    const HepLorentzVector& anti = taken.antiPartons.at(0)->Get4Momentum();
    u[isForward ? 0 : 1] = anti.e() - anti.pz();
    t1 = taken.partons.at(0)->Get4Momentum().vect();
  }
  const HepLorentzVector hadron = MakeHadron(HxProton::Proton(), p, false)->Get4Momentum();
  const double pPlus = hadron.e() + hadron.pz();
  const double pMinus = hadron.e() - hadron.pz();
  const double s1 = t1.perp2();
  const double s2 = std::pow(p.x() - t1.x(), 2) + std::pow(p.y() - t1.y(), 2);
  const double l = (s2 - s1) / pPlus + pMinus;
  const double d = l * l - 4. * s2 * pMinus / pPlus;
  ASSERT_GT(d, 0.);
  EXPECT_NEAR(std::sqrt(d), u[1] - u[0], 1e-9 * pMinus);
}

TEST_F(SplitableHadronTest, DiffractiveSplitUpWithoutFreeTransverseMassDrawsNoPt) {
  // A pi+ with 2 GeV/c transverse momentum: mT - ptH = 4.9 MeV, below 10 MeV.
  const std::unique_ptr<Hadron> hadron =
      MakeHadron(HxPionPlus::PionPlus(), Hep3Vector(2. * CLHEP::GeV, 0., 1. * CLHEP::GeV), true);
  Script({0.1, 0.7, 0.1, 0.2}); // the four draws of the two partons only
  hadron->SplitUp();
  EXPECT_EQ(4u, Draws());
  const Taken taken = TakeAll(*hadron);
  const HepLorentzVector& quark = taken.partons.at(0)->Get4Momentum();
  const HepLorentzVector& anti = taken.antiPartons.at(0)->Get4Momentum();
  EXPECT_EQ(0.001 * MeV, quark.px());
  EXPECT_EQ(0.001 * MeV, quark.py());
  EXPECT_EQ(2. * CLHEP::GeV - 0.001 * MeV, anti.px());
  EXPECT_EQ(-0.001 * MeV, anti.py());
  ExpectSameMomentum(hadron->Get4Momentum(), quark + anti);
}

TEST_F(SplitableHadronTest, DiffractiveSplitUpOfAHadronWithoutRoomStaysFiniteAndSumsUp) {
  // A space-like four-momentum (mT = 1000 MeV below ptH = 1200 MeV): no pt lets two massless
  // partons carry it, so the first is kept, the root counts as zero and the sum stays exact.
  const std::unique_ptr<Hadron> hadron = MakeHadron(HxProton::Proton(), Hep3Vector(), false);
  hadron->Set4Momentum(HepLorentzVector(1200. * MeV, 0., 0., 1000. * MeV));
  Script({0.2, 0.1, 0.7, 0.5, 0.9, std::exp(-1.), 0.});
  hadron->SplitUp();
  EXPECT_EQ(7u, Draws());
  const Taken taken = TakeAll(*hadron);
  const HepLorentzVector& quark = taken.partons.at(0)->Get4Momentum();
  const HepLorentzVector& anti = taken.antiPartons.at(0)->Get4Momentum();
  EXPECT_NEAR(100. * MeV, quark.px(), 1e-9 * MeV);
  for (double component : {quark.pz(), quark.e(), anti.pz(), anti.e()}) {
    EXPECT_TRUE(std::isfinite(component));
  }
  ExpectSameMomentum(hadron->Get4Momentum(), quark + anti);
  EXPECT_EQ(1, hadron->GetDiffractiveSplitCounts().offShell);
  EXPECT_EQ(0, hadron->GetDiffractiveSplitCounts().ptRedraws);
}

// Massless to rounding: |m^2| within this fraction of E^2 (a few hundred ulps of the
// components' squares).
constexpr double kMassShell = 1e-13;

void ExpectMassless(const HepLorentzVector& p) {
  EXPECT_LE(std::fabs(MassSquared(p)), kMassShell * p.e() * p.e())
      << "m^2 = " << MassSquared(p) << " MeV^2 at E = " << p.e() << " MeV";
}

struct RedrawCase {
  const char* name;
  Hep3Vector momentum;
  bool isForward;
  std::vector<double> firstPt; // pt^2 draw and angle of a pt that cannot be carried
};

TEST_F(SplitableHadronTest, DiffractivePtThatNoMasslessPairCarriesIsDrawnAgain) {
  // The bound |t1| <= mT - ptH lets |t1| + |pT - t1| reach 2 mT - ptH: antiparallel to the
  // hadron's pT (or back to back at rest), a pt above (mT - ptH) / 2 leaves no massless pair.
  // Such a pt is drawn again, magnitude and angle; here the second is -10000 MeV^2 ln(0.5) at
  // 45 degrees.
  const std::vector<RedrawCase> cases = {
      {"unexcited target with 1.2 GeV/c pT",
       Hep3Vector(1200. * MeV, 0., -5. * CLHEP::GeV),
       false,
       {std::exp(-6.25), 0.5}},
      {"unexcited projectile with 1.2 GeV/c pT",
       Hep3Vector(1200. * MeV, 0., 5. * CLHEP::GeV),
       true,
       {std::exp(-6.25), 0.5}},
      {"proton at rest, 894 MeV/c back to back", Hep3Vector(), false, {std::exp(-80.), 0.}},
  };
  for (const RedrawCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<Hadron> hadron = MakeHadron(HxProton::Proton(), c.momentum, c.isForward);
    std::vector<double> script = {0.2, 0.1, 0.7, 0.5, 0.9}; // (d, (uu)1), as above
    script.insert(script.end(), c.firstPt.begin(), c.firstPt.end());
    script.insert(script.end(), {0.5, 0.125});
    Script(script);
    hadron->SplitUp();
    EXPECT_EQ(script.size(), Draws());
    const Taken taken = TakeAll(*hadron);
    const HepLorentzVector& quark = taken.partons.at(0)->Get4Momentum();
    const HepLorentzVector& diquark = taken.antiPartons.at(0)->Get4Momentum();
    const double pt = std::sqrt(-10000. * std::log(0.5)) * MeV;
    EXPECT_NEAR(pt * std::cos(CLHEP::pi / 4), quark.px(), 1e-9 * MeV);
    EXPECT_NEAR(pt * std::sin(CLHEP::pi / 4), quark.py(), 1e-9 * MeV);
    ExpectMassless(quark);
    ExpectMassless(diquark);
    ExpectSameMomentum(hadron->Get4Momentum(), quark + diquark);
    EXPECT_EQ(1, hadron->GetDiffractiveSplitCounts().ptRedraws);
    EXPECT_EQ(0, hadron->GetDiffractiveSplitCounts().offShell);
  }
}

TEST_F(SplitableHadronTest, FixedPtOfANearlyMasslessHadronTurnsAlongItsPt) {
  // Below 10 MeV of room the first pt is (0.001, 0.001) MeV without a draw. A pi+ with 2 GeV/c
  // across still has 4.9 MeV of room for it; a photon kept on its shell has next to none, and
  // only collinear partons fit: the fixed pt turns along the photon's.
  struct Case {
    const char* name;
    const HxParticleDefinition* type;
    std::vector<double> script; // the splitter's draw (photon) and the two partons'
    double px;                  // of the first parton, MeV
    double py;
    int collinearPts;
  };
  const double fixed = 0.001 * MeV;
  const std::vector<Case> cases = {
      {"pi+", HxPionPlus::PionPlus(), {0.1, 0.7, 0.1, 0.2}, fixed, fixed, 0},
      {"photon", Find(22), {0.3, 0.1, 0.7, 0.1, 0.2}, std::sqrt(2.) * fixed, 0., 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<Hadron> hadron =
        MakeHadron(c.type, Hep3Vector(2. * CLHEP::GeV, 0., 1. * CLHEP::GeV), true);
    Script(c.script);
    hadron->SplitUp();
    EXPECT_EQ(c.script.size(), Draws());
    const Taken taken = TakeAll(*hadron);
    const HepLorentzVector& quark = taken.partons.at(0)->Get4Momentum();
    const HepLorentzVector& anti = taken.antiPartons.at(0)->Get4Momentum();
    EXPECT_NEAR(c.px, quark.px(), 1e-15 * MeV);
    EXPECT_NEAR(c.py, quark.py(), 1e-15 * MeV);
    ExpectMassless(quark);
    ExpectMassless(anti);
    ExpectSameMomentum(hadron->Get4Momentum(), quark + anti);
    EXPECT_EQ(c.collinearPts, hadron->GetDiffractiveSplitCounts().collinearPts);
    EXPECT_EQ(0, hadron->GetDiffractiveSplitCounts().offShell);
  }
}

TEST_F(SplitableHadronTest, DiffractiveSplitUpKeepsASmallShareMassless) {
  // A target whose quark takes a tiny pt takes a tiny share of P-: the diquark's light-cone
  // components then came from differences of nearly equal numbers, and its m^2 was off by up
  // to 3e-8 E^2 here (1e-10 E^2 in p + Pb collisions at 100 GeV/c).
  struct Case {
    const char* name;
    Hep3Vector momentum;
    bool isForward;
    double quarkPt2; // MeV^2
  };
  const std::vector<Case> cases = {
      {"target at 7 GeV/c, quark pt 0.1 MeV", Hep3Vector(300. * MeV, 0., -7. * CLHEP::GeV), false,
       0.01},
      {"target at 100 GeV/c, quark pt 1 keV", Hep3Vector(1200. * MeV, 0., -100. * CLHEP::GeV),
       false, 1e-6},
      {"target at 2.5 TeV/c, quark pt 1 keV", Hep3Vector(1200. * MeV, 0., -2.5e6 * MeV), false,
       1e-6},
      {"projectile at 7 GeV/c, quark pt 0.1 MeV", Hep3Vector(300. * MeV, 0., 7. * CLHEP::GeV), true,
       0.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<Hadron> hadron = MakeHadron(HxProton::Proton(), c.momentum, c.isForward);
    Script({0.2, 0.1, 0.7, 0.5, 0.9, std::exp(-c.quarkPt2 / 10000.), 0.3});
    hadron->SplitUp();
    EXPECT_EQ(7u, Draws());
    const Taken taken = TakeAll(*hadron);
    const HepLorentzVector& quark = taken.partons.at(0)->Get4Momentum();
    const HepLorentzVector& diquark = taken.antiPartons.at(0)->Get4Momentum();
    EXPECT_NEAR(std::sqrt(c.quarkPt2) * MeV, quark.perp(), 1e-6 * std::sqrt(c.quarkPt2) * MeV);
    ExpectMassless(quark);
    ExpectMassless(diquark);
    ExpectSameMomentum(hadron->Get4Momentum(), quark + diquark);
  }
}

TEST_F(SplitableHadronTest, QueuesAfterDiffractiveSplitUpOfAntiproton) {
  const std::unique_ptr<Hadron> hadron =
      MakeHadron(HxAntiProton::AntiProton(), Hep3Vector(0., 0., 10. * CLHEP::GeV), true);
  Script(kProtonDiffractiveScript);
  hadron->SplitUp();
  hadron->SplitUp(); // a second split-up draws and makes nothing
  EXPECT_EQ(kProtonDiffractiveScript.size(), Draws());
  const Taken taken = TakeAll(*hadron);
  ASSERT_EQ(1u, taken.partons.size());
  ASSERT_EQ(1u, taken.antiPartons.size());
  EXPECT_EQ(-2203, taken.partons[0]->GetPDGcode());
  EXPECT_EQ(-1, taken.antiPartons[0]->GetPDGcode());
}

TEST_F(SplitableHadronTest, UntakenPartonsDieWithTheirHadron) {
  // Checked by the leak sanitizer: hadrons destroyed with both or one of their partons queued.
  for (int taken = 0; taken < 2; ++taken) {
    const std::unique_ptr<Hadron> hadron =
        MakeHadron(HxProton::Proton(), Hep3Vector(0., 0., 10. * CLHEP::GeV), false);
    Script(kProtonDiffractiveScript);
    hadron->SplitUp();
    if (taken == 1) {
      delete hadron->GetNextParton();
    }
  }
}

TEST_F(SplitableHadronTest, UnknownFlavoursRaiseBeforeAnyPartonIsMade) {
  // A charmed baryon and a meson code beyond three digits: no splitter knows them.
  const HxParticleDefinition lambdaC("lambda_c+", 4122, 2286.46 * MeV, 1., 0.5, 1, "baryon");
  const HxParticleDefinition f0("f0(1370)", 10221, 1350. * MeV, 0., 0., 0, "meson");
  for (const HxParticleDefinition* type : {&lambdaC, &f0}) {
    const std::string code = std::to_string(type->GetPDGEncoding());
    SCOPED_TRACE(code);
    for (int collisions : {0, 2}) {
      const std::unique_ptr<Hadron> hadron =
          MakeHadron(type, Hep3Vector(0., 0., 10. * CLHEP::GeV), true);
      hadron->SetCollisionCount(collisions);
      Script({});
      hxtest::HxcoutCapture capture;
      try {
        hadron->SplitUp();
        ADD_FAILURE() << "no exception";
      } catch (const HxHadronicException& e) {
        EXPECT_EQ("src/HxQGSMSplitableHadron", e.GetFile());
        EXPECT_EQ(190, e.GetLine());
        EXPECT_NE(std::string::npos, e.GetMessage().find(code)) << e.GetMessage();
      }
      EXPECT_EQ(0u, Draws());
      EXPECT_EQ(nullptr, hadron->GetNextParton());
      EXPECT_EQ(nullptr, hadron->GetNextAntiParton());
      EXPECT_EQ(0u, capture.str().find("In src/HxQGSMSplitableHadron, line 190: \n"));
    }
    Hadron hadron;
    HxParton* parton = nullptr;
    HxParton* antiParton = nullptr;
    hxtest::HxcoutCapture capture;
    EXPECT_THROW(hadron.GetValenceQuarkFlavors(type, parton, antiParton), HxHadronicException);
    EXPECT_EQ(nullptr, parton);
    EXPECT_EQ(nullptr, antiParton);
  }
  // A default hadron has no type at all.
  Hadron hadron;
  hxtest::HxcoutCapture capture;
  EXPECT_THROW(hadron.SplitUp(), HxHadronicException);
}

} // namespace
