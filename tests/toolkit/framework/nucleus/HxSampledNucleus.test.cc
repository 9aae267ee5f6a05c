// Tests of the sampled nucleus: draw order, configuration invariants, radial and momentum
// distributions, iteration and boost.
#include "HxSampledNucleus.hh"

#include "HxNeutron.hh"
#include "HxNuclearBindingEnergy.hh"
#include "HxNuclearDensity.hh"
#include "HxProton.hh"
#include "HxScopedEngine.hh"
#include "RadialShares.hh"
#include "ReplayEngine.hh"
#include "ScriptedEngine.hh"

#include <CLHEP/Random/MTwistEngine.h>
#include <CLHEP/Random/Random.h>
#include <CLHEP/Units/PhysicalConstants.h>
#include <CLHEP/Units/SystemOfUnits.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

const double fm = CLHEP::fermi;
const double MeV = CLHEP::MeV;

bool IsProton(const HxNucleon& n) {
  return n.GetDefinition() == HxProton::Proton();
}

class HxSampledNucleusScripted : public hxtest::ScriptedEngineTest {};
class HxSampledNucleusSeeded : public hxtest::SeededEngineTest {};

TEST_F(HxSampledNucleusScripted, DrawOrderPositionsThenMomenta) {
  // Triton: neutron, neutron, proton. Positions: a block of three numbers per nucleon, by
  // quantity: the three radii, the three cos theta = 2u - 1, the three phi = 2 pi u. The second
  // nucleon's first try lands on the first, so it is drawn again from the three numbers after
  // the block (radius, cos theta, phi). Momenta: a block of three per nucleon, by quantity as
  // well; of a nucleon's three the largest gives |p| / pF and the other two, divided by it, the
  // direction.
  const double h = std::sqrt(0.75);
  Script({0.5,   0.5,  0.25,  // radii: nucleon 1 on top of nucleon 0
          0.75,  0.75, 0.5,   // cos theta: 1/2, 1/2, 0
          0.0,   0.0,  0.5,   // phi: 0, 0, pi; nucleon 2 along -x
          0.5,   0.75, 0.25,  // nucleon 1 again, along (0, h, 1/2)
          0.25,  0.8,  0.225, // momenta, first numbers
          0.5,   0.6,  0.45,  // second numbers
          0.375, 0.2,  0.9}); // third: 0: pF / 2, (1/2, 3/4): along -y; 1: 0.8 pF, (3/4, 1/4):
                              // along (0, h, 1/2); 2: 0.9 pF, (1/4, 1/2): along (-h, 0, -1/2)
  HxSampledNucleus nucleus;
  nucleus.Init(3, 1);
  EXPECT_EQ(Draws(), 21u);

  const HxNuclearDensity d = HxNuclearDensity::ForNucleus(3, 1);
  const double s = std::sqrt(1.5);
  const double r0 = d.SampleRadius(0.5), r2 = d.SampleRadius(0.25);
  const CLHEP::Hep3Vector raw[3] = {s * r0 * CLHEP::Hep3Vector(h, 0.0, 0.5),
                                    s * r0 * CLHEP::Hep3Vector(0.0, h, 0.5),
                                    s * r2 * CLHEP::Hep3Vector(-1.0, 0.0, 0.0)};
  const double mn = HxNeutron::Neutron()->GetPDGMass(), mp = HxProton::Proton()->GetPDGMass();
  const CLHEP::Hep3Vector centre = (mn * raw[0] + mn * raw[1] + mp * raw[2]) / (2 * mn + mp);

  const double pn0 = d.GetFermiMomentum(r0, 2.0 / 3.0), pp2 = d.GetFermiMomentum(r2, 1.0 / 3.0);
  const CLHEP::Hep3Vector p[3] = {0.5 * pn0 * CLHEP::Hep3Vector(0.0, -1.0, 0.0),
                                  0.8 * pn0 * CLHEP::Hep3Vector(0.0, h, 0.5),
                                  0.9 * pp2 * CLHEP::Hep3Vector(-h, 0.0, -0.5)};
  const CLHEP::Hep3Vector recoil = (p[0] + p[1] + p[2]) / 3.0;

  const std::vector<HxNucleon>& nucleons = nucleus.GetNucleons();
  ASSERT_EQ(nucleons.size(), 3u);
  const bool protons[3] = {false, false, true};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(IsProton(nucleons[i]), protons[i]);
    const CLHEP::Hep3Vector r = raw[i] - centre;
    EXPECT_NEAR((nucleons[i].GetPosition() - r).mag() / fm, 0.0, 1e-9);
    // The local Fermi momentum comes from a table good to 1e-8 of it.
    const CLHEP::Hep3Vector q = p[i] - recoil;
    const double m = protons[i] ? mp : mn;
    EXPECT_NEAR((nucleons[i].Get4Momentum().vect() - q).mag(), 0.0, 1e-8 * pn0);
    EXPECT_NEAR(nucleons[i].Get4Momentum().m(), m, 1e-9 * MeV);
    EXPECT_NEAR(nucleons[i].GetBindingEnergy(), 2.827 * MeV, 1e-9 * MeV);
  }
}

TEST_F(HxSampledNucleusScripted, FermiMomentaAtTheCentreAndAtTheSamplingRadius) {
  // The deuteron's proton at the centre and its neutron at the end of the sampled radii, where
  // the table of Fermi momenta ends; each has half of the density, and the momenta balance.
  const double edge = 1.0 - std::ldexp(1.0, -20);
  Script({0.0, edge,  // radii
          0.5, 0.5,   // cos theta
          0.25, 0.25, // phi
          0.5, 0.9,   // momenta: 0: pF / 2 along (1/2, 1/4), i.e. +y;
          0.25, 0.3,  //   1: 0.9 pF along (1/3, 2/3)
          0.125, 0.6});
  HxSampledNucleus nucleus;
  nucleus.Init(2, 1);
  EXPECT_EQ(Draws(), 12u);
  const HxNuclearDensity d = HxNuclearDensity::ForNucleus(2, 1);
  const double pF[2] = {d.GetFermiMomentum(0.0, 0.5),
                        d.GetFermiMomentum(d.SampleRadius(edge), 0.5)};
  ASSERT_GT(pF[1], 0.0);
  const CLHEP::Hep3Vector p0 = 0.5 * pF[0] * CLHEP::Hep3Vector(0.0, 1.0, 0.0);
  const CLHEP::Hep3Vector p1 =
      0.9 * pF[1] * CLHEP::Hep3Vector(-std::sqrt(2.0) / 3.0, -std::sqrt(6.0) / 3.0, -1.0 / 3.0);
  const std::vector<HxNucleon>& nucleons = nucleus.GetNucleons();
  // The table follows the Fermi momentum to 1e-8 of its largest value.
  EXPECT_NEAR((nucleons[0].Get4Momentum().vect() - 0.5 * (p0 - p1)).mag(), 0.0, 1e-8 * pF[0]);
  EXPECT_NEAR((nucleons[1].Get4Momentum().vect() - 0.5 * (p1 - p0)).mag(), 0.0, 1e-8 * pF[0]);
}

TEST_F(HxSampledNucleusScripted, SingleNucleonAtRestWithoutDraws) {
  Script({});
  HxSampledNucleus nucleus;
  for (int Z : {1, 0}) {
    nucleus.Init(1, Z);
    ASSERT_EQ(nucleus.GetNucleons().size(), 1u);
    const HxNucleon& n = nucleus.GetNucleons()[0];
    const HxParticleDefinition* type =
        Z == 1 ? static_cast<const HxParticleDefinition*>(HxProton::Proton())
               : static_cast<const HxParticleDefinition*>(HxNeutron::Neutron());
    EXPECT_EQ(n.GetDefinition(), type);
    EXPECT_EQ(n.GetPosition(), CLHEP::Hep3Vector());
    EXPECT_EQ(n.Get4Momentum(), CLHEP::HepLorentzVector(0.0, 0.0, 0.0, type->GetPDGMass()));
    EXPECT_EQ(n.GetBindingEnergy(), 0.0);
    EXPECT_NEAR(nucleus.GetOuterRadius() / fm, 0.8409, 1e-12);
  }
  EXPECT_EQ(Draws(), 0u);
}

TEST_F(HxSampledNucleusScripted, FermiMomentumAndDirectionDrawOrder) {
  struct Case {
    std::vector<double> script;
    CLHEP::Hep3Vector expected; // in units of pF
  };
  const double h = std::sqrt(0.75);
  const Case cases[] = {
      // |p| / pF = max(u1, u2, u3); the other two, in the order drawn and divided by it, are
      // the direction's numbers: here (1/2, 1/4), i.e. cos theta = 0 and phi = pi / 2.
      {{0.25, 0.5, 0.125}, 0.5 * CLHEP::Hep3Vector(0.0, 1.0, 0.0)},
      {{0.75, 0.5625, 0.1875}, 0.75 * CLHEP::Hep3Vector(0.0, h, 0.5)},
      // (1/3, 2/3): cos theta = -1/3, phi = 4 pi / 3.
      {{0.1, 0.2, 0.3},
       0.3 * CLHEP::Hep3Vector(-std::sqrt(2.0) / 3.0, -std::sqrt(6.0) / 3.0, -1.0 / 3.0)},
      // Three zeros: the centre, not a direction of 0 / 0.
      {{0.0, 0.0, 0.0}, CLHEP::Hep3Vector()},
  };
  const double pF = 200.0 * MeV;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Script(c.script);
    const CLHEP::Hep3Vector p =
        HxSampledNucleus::SampleFermiMomentum(pF, *CLHEP::HepRandom::getTheEngine());
    EXPECT_EQ(Draws(), c.script.size());
    EXPECT_NEAR((p - pF * c.expected).mag(), 0.0, 1e-9 * MeV);
  }
  // Directions: cos theta = 2 u1 - 1, phi = 2 pi u2, against the library's trigonometry over
  // the whole turn, at and next to the nodes of the sampler's table of the circle.
  std::vector<double> turns;
  for (int k = 0; k <= 1000; ++k) {
    turns.push_back(k / 1000.0);
  }
  for (int k = 0; k <= 256; ++k) {
    for (double offset : {-1e-9, 0.0, 1e-9, 0.5 / 256.0}) {
      turns.push_back(std::clamp(k / 256.0 + offset, 0.0, 1.0));
    }
  }
  double worst = 0.0;
  for (double u1 : {0.0, 0.1, 0.5, 0.9}) {
    for (double u2 : turns) {
      Script({u1, u2});
      const CLHEP::Hep3Vector n =
          HxSampledNucleus::SampleDirection(*CLHEP::HepRandom::getTheEngine());
      ASSERT_EQ(Draws(), 2u);
      const double z = 2.0 * u1 - 1.0, rho = std::sqrt(1.0 - z * z), phi = CLHEP::twopi * u2;
      worst = std::max(worst,
                       (n - CLHEP::Hep3Vector(rho * std::cos(phi), rho * std::sin(phi), z)).mag());
      worst = std::max(worst, std::abs(n.mag() - 1.0));
    }
  }
  EXPECT_LT(worst, 1e-15);
}

TEST_F(HxSampledNucleusSeeded, FermiMomentumFillsTheSphereUniformly) {
  const double pF = 250.0 * MeV;
  const int samples = 100000;
  double sumCube = 0.0, sumCos2 = 0.0, cubeTimesCos = 0.0, cubeTimesCos2 = 0.0;
  CLHEP::Hep3Vector sum;
  for (int i = 0; i < samples; ++i) {
    const CLHEP::Hep3Vector p =
        HxSampledNucleus::SampleFermiMomentum(pF, *CLHEP::HepRandom::getTheEngine());
    ASSERT_LE(p.mag(), pF * (1.0 + 1e-12));
    const double cube = std::pow(p.mag() / pF, 3);
    const double cosTheta = p.z() / p.mag();
    sumCube += cube;
    sum += p / pF;
    sumCos2 += cosTheta * cosTheta;
    // The direction reuses the numbers below the largest: it must not depend on |p|.
    cubeTimesCos += (cube - 0.5) * cosTheta;
    cubeTimesCos2 += (cube - 0.5) * (cosTheta * cosTheta - 1.0 / 3.0);
  }
  // (|p| / pF)^3 is uniform: mean 1/2, sd 1/sqrt(12); each component has sd 1/sqrt(5);
  // cos^2 theta has mean 1/3 and sd sqrt(4/45); cos theta has sd 1/sqrt(3).
  EXPECT_NEAR(sumCube / samples, 0.5, 5.0 / std::sqrt(12.0 * samples));
  EXPECT_NEAR(sum.mag() / samples, 0.0, 5.0 * std::sqrt(3.0 / (5.0 * samples)));
  EXPECT_NEAR(sumCos2 / samples, 1.0 / 3.0, 5.0 * std::sqrt(4.0 / 45.0 / samples));
  EXPECT_NEAR(cubeTimesCos / samples, 0.0, 5.0 / std::sqrt(36.0 * samples));
  EXPECT_NEAR(cubeTimesCos2 / samples, 0.0, 5.0 * std::sqrt(4.0 / 45.0 / 12.0 / samples));
}

TEST_F(HxSampledNucleusSeeded, ConfigurationInvariants) {
  const std::pair<int, int> nuclei[] = {{2, 1},    {3, 2},   {4, 2},   {7, 3},   {12, 6},
                                        {16, 8},   {27, 13}, {40, 20}, {63, 29}, {208, 82},
                                        {238, 92}, {20, 0},  {20, 20}};
  HxSampledNucleus nucleus;
  for (const auto& [A, Z] : nuclei) {
    SCOPED_TRACE(testing::Message() << "A=" << A << " Z=" << Z);
    const double binding = HxNuclearBindingEnergy::GetBindingEnergyPerNucleon(A, Z);
    for (int config = 0; config < 20; ++config) {
      nucleus.Init(A, Z);
      EXPECT_EQ(nucleus.GetMassNumber(), A);
      EXPECT_EQ(nucleus.GetCharge(), Z);
      EXPECT_EQ(nucleus.GetOuterRadius(), HxNuclearDensity::ForNucleus(A, Z).GetOuterRadius());
      const std::vector<HxNucleon>& nucleons = nucleus.GetNucleons();
      ASSERT_EQ(nucleons.size(), static_cast<std::size_t>(A));
      int protons = 0;
      double totalMass = 0.0;
      CLHEP::Hep3Vector massMoment, momentum;
      double minDistance2 = 1e300;
      for (std::size_t i = 0; i < nucleons.size(); ++i) {
        const HxNucleon& n = nucleons[i];
        protons += IsProton(n) ? 1 : 0;
        // Protons are spread evenly: every prefix holds floor(k Z / A) of them.
        EXPECT_EQ(protons, static_cast<int>((i + 1) * Z / A));
        const double m = n.GetDefinition()->GetPDGMass();
        totalMass += m;
        massMoment += m * n.GetPosition();
        momentum += n.Get4Momentum().vect();
        EXPECT_NEAR(n.Get4Momentum().m(), m, 1e-6 * MeV);
        EXPECT_EQ(n.GetBindingEnergy(), binding);
        EXPECT_FALSE(n.AreYouHit());
        for (std::size_t j = 0; j < i; ++j) {
          minDistance2 =
              std::min(minDistance2, (n.GetPosition() - nucleons[j].GetPosition()).mag2());
        }
      }
      EXPECT_EQ(protons, Z);
      EXPECT_NEAR((massMoment / totalMass).mag() / fm, 0.0, 1e-9);
      EXPECT_NEAR(momentum.mag(), 0.0, 1e-8 * MeV);
      EXPECT_GE(std::sqrt(minDistance2), 0.4 * fm);
    }
  }
}

TEST_F(HxSampledNucleusSeeded, RadialDistributionFollowsTheDensity) {
  // Radii of nucleons of many configurations, measured from the centre of mass, against
  // r^2 rho(r). The hard core and the re-centring distort the shape slightly; the numbers of
  // configurations keep that well below five standard errors, while for lead a radius off by
  // 2 % already fails several bins.
  struct Case {
    int A, Z, configurations;
  };
  const Case cases[] = {{4, 2, 10000}, {12, 6, 2000}, {208, 82, 200}};
  const int bins = 20;
  HxSampledNucleus nucleus;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "A=" << c.A);
    const HxNuclearDensity d = HxNuclearDensity::ForNucleus(c.A, c.Z);
    const double width = d.GetOuterRadius() / bins;
    std::vector<double> counts(bins + 1, 0.0);
    for (int k = 0; k < c.configurations; ++k) {
      nucleus.Init(c.A, c.Z);
      for (const HxNucleon& n : nucleus.GetNucleons()) {
        counts[std::min(bins, static_cast<int>(n.GetPosition().mag() / width))] += 1.0;
      }
    }
    const std::vector<double> share = RadialShares(d, bins, width, 100000);
    const double samples = static_cast<double>(c.A) * c.configurations;
    for (int b = 0; b <= bins; ++b) {
      const double mean = share[b] * samples;
      EXPECT_NEAR(counts[b], mean, 5.0 * std::sqrt(mean) + 1.0) << "bin " << b;
    }
  }
}

TEST_F(HxSampledNucleusSeeded, MomentaFollowTheLocalFermiSphereOfEachSpecies) {
  // Mean p^2 of each species: 3/5 of the local pF^2 averaged over the density, less the
  // share removed by balancing the total momentum (a fraction ~1/A).
  const int A = 208, Z = 82, configurations = 200;
  const HxNuclearDensity d = HxNuclearDensity::ForNucleus(A, Z);
  const double fraction[2] = {static_cast<double>(A - Z) / A, static_cast<double>(Z) / A};
  double expected[2] = {0.0, 0.0};
  double norm = 0.0;
  const int steps = 100000;
  const double h = d.GetSamplingRadius() / steps;
  for (int i = 0; i < steps; ++i) {
    const double r = (i + 0.5) * h;
    const double w = r * r * d.GetDensity(r);
    norm += w;
    for (int s = 0; s < 2; ++s) {
      expected[s] += w * 0.6 * std::pow(d.GetFermiMomentum(r, fraction[s]), 2);
    }
  }
  double sum[2] = {0.0, 0.0}, sum2[2] = {0.0, 0.0};
  int count[2] = {0, 0};
  HxSampledNucleus nucleus;
  for (int k = 0; k < configurations; ++k) {
    nucleus.Init(A, Z);
    for (const HxNucleon& n : nucleus.GetNucleons()) {
      const int s = IsProton(n) ? 1 : 0;
      const double p2 = n.Get4Momentum().vect().mag2();
      sum[s] += p2;
      sum2[s] += p2 * p2;
      ++count[s];
    }
  }
  for (int s = 0; s < 2; ++s) {
    SCOPED_TRACE(s == 1 ? "protons" : "neutrons");
    const double mean = sum[s] / count[s];
    const double error = std::sqrt((sum2[s] / count[s] - mean * mean) / count[s]);
    EXPECT_NEAR(mean, expected[s] / norm * (1.0 - 1.0 / A), 5.0 * error);
  }
}

TEST_F(HxSampledNucleusSeeded, IterationVisitsEachNucleonOnce) {
  HxSampledNucleus nucleus;
  EXPECT_FALSE(nucleus.StartLoop());
  EXPECT_EQ(nucleus.GetNextNucleon(), nullptr);
  nucleus.Init(12, 6);
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_TRUE(nucleus.StartLoop());
    for (HxNucleon& expected : nucleus.GetNucleons()) {
      EXPECT_EQ(nucleus.GetNextNucleon(), &expected);
    }
    EXPECT_EQ(nucleus.GetNextNucleon(), nullptr);
    EXPECT_EQ(nucleus.GetNextNucleon(), nullptr);
  }
  // A new configuration restarts the iteration and forgets the wounded marks.
  nucleus.StartLoop();
  HxNucleon* first = nucleus.GetNextNucleon();
  first->Hit(reinterpret_cast<HxVSplitableHadron*>(first));
  nucleus.Init(12, 6);
  int visited = 0;
  while (HxNucleon* n = nucleus.GetNextNucleon()) {
    EXPECT_FALSE(n->AreYouHit());
    ++visited;
  }
  EXPECT_EQ(visited, 12);
}

TEST_F(HxSampledNucleusSeeded, SwitchingNucleiKeepsEachOnesData) {
  HxSampledNucleus nucleus;
  for (const auto& [A, Z] : {std::pair{208, 82}, {12, 6}, {208, 82}, {63, 29}, {12, 6}}) {
    nucleus.Init(A, Z);
    EXPECT_EQ(nucleus.GetNucleons().size(), static_cast<std::size_t>(A));
    EXPECT_EQ(nucleus.GetDensity().GetMassNumber(), A);
    EXPECT_EQ(nucleus.GetOuterRadius(), HxNuclearDensity::ForNucleus(A, Z).GetOuterRadius());
    EXPECT_EQ(nucleus.GetBindingEnergyPerNucleon(),
              HxNuclearBindingEnergy::GetBindingEnergyPerNucleon(A, Z));
  }
}

TEST_F(HxSampledNucleusSeeded, LorentzBoostChangesMomentaOnly) {
  HxSampledNucleus nucleus;
  nucleus.Init(16, 8);
  const std::vector<HxNucleon> before = nucleus.GetNucleons();
  const double beta = 0.9;
  const double gamma = 1.0 / std::sqrt(1.0 - beta * beta);
  nucleus.DoLorentzBoost(CLHEP::Hep3Vector(0.0, 0.0, beta));
  for (std::size_t i = 0; i < before.size(); ++i) {
    const CLHEP::HepLorentzVector& p0 = before[i].Get4Momentum();
    const CLHEP::HepLorentzVector& p = nucleus.GetNucleons()[i].Get4Momentum();
    EXPECT_NEAR(p.e(), gamma * (p0.e() + beta * p0.pz()), 1e-9 * p.e());
    EXPECT_NEAR(p.pz(), gamma * (p0.pz() + beta * p0.e()), 1e-9 * p.e());
    EXPECT_EQ(p.px(), p0.px());
    EXPECT_EQ(p.py(), p0.py());
    EXPECT_EQ(nucleus.GetNucleons()[i].GetPosition(), before[i].GetPosition());
  }
  // The boost is CLHEP's, bit for bit, for boosts along the beam and in any direction.
  for (const CLHEP::Hep3Vector& b :
       {CLHEP::Hep3Vector(0.0, 0.0, -0.999999), CLHEP::Hep3Vector(0.3, -0.2, 0.5),
        CLHEP::Hep3Vector(-1e-9, 2e-10, 0.0), CLHEP::Hep3Vector()}) {
    std::vector<HxNucleon> expected = nucleus.GetNucleons();
    nucleus.DoLorentzBoost(b);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      CLHEP::HepLorentzVector p = expected[i].Get4Momentum();
      p.boost(b);
      EXPECT_EQ(nucleus.GetNucleons()[i].Get4Momentum(), p) << b;
    }
    nucleus.DoLorentzBoost(-b);
  }
  // Boosting back by -beta restores the rest-frame momenta; a general boost keeps masses.
  nucleus.DoLorentzBoost(CLHEP::Hep3Vector(0.0, 0.0, -beta));
  nucleus.DoLorentzBoost(CLHEP::Hep3Vector(0.3, -0.2, 0.5));
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_NEAR(nucleus.GetNucleons()[i].Get4Momentum().m(), before[i].Get4Momentum().m(),
                1e-6 * MeV);
  }
}

TEST(HxSampledNucleus, RejectsBadNucleiBeforeDrawingOrAllocating) {
  const std::pair<int, int> bad[] = {{0, 0},       {-4, -2},      {4, -1},      {4, 5},
                                     {301, 82},    {300, 301},    {INT_MAX, 1}, {INT_MAX, INT_MAX},
                                     {INT_MIN, 0}, {208, INT_MIN}};
  HxSampledNucleus nucleus;
  nucleus.Init(12, 6);
  const std::vector<HxNucleon> before = nucleus.GetNucleons();
  for (const auto& [A, Z] : bad) {
    SCOPED_TRACE(testing::Message() << "A=" << A << " Z=" << Z);
    try {
      nucleus.Init(A, Z);
      ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("A <= 300"), std::string::npos) << message;
      EXPECT_NE(message.find("A = " + std::to_string(A) + ", Z = " + std::to_string(Z)),
                std::string::npos)
          << message;
    }
    // The last configuration stays as it was.
    EXPECT_EQ(nucleus.GetMassNumber(), 12);
    ASSERT_EQ(nucleus.GetNucleons().size(), before.size());
    EXPECT_EQ(nucleus.GetNucleons()[3].GetPosition(), before[3].GetPosition());
  }
  // The heaviest accepted nucleus, and neutron or proton matter up to it.
  for (const auto& [A, Z] : {std::pair{300, 120}, {300, 0}, {300, 300}}) {
    nucleus.Init(A, Z);
    EXPECT_EQ(nucleus.GetNucleons().size(), static_cast<std::size_t>(A));
  }
}

// An engine that replays a prepared start and continues with a seeded one.
class PrefixEngine : public hxtest::ReplayEngine {
public:
  explicit PrefixEngine(std::vector<double> prefix)
      : ReplayEngine("PrefixEngine"), prefix(std::move(prefix)) {}
  double flat() override { return next < prefix.size() ? prefix[next++] : source.flat(); }
  void flatArray(const int size, double* vect) override {
    redraws += size == 3 ? 1 : 0;
    ReplayEngine::flatArray(size, vect);
  }
  int redraws = 0; // calls for three numbers: the positions drawn again

private:
  std::vector<double> prefix;
  std::size_t next = 0;
  CLHEP::MTwistEngine source{3};
};

TEST(HxSampledNucleus, HardCoreHoldsBeyondTheGrid) {
  // The hard-core grid spans +-12.8 fm; lead's radii reach 15 fm, where positions share the
  // grid's border cells. There, nucleon 1 starts on top of nucleon 0 and nucleon 3 0.3 fm from
  // nucleon 2; both must be drawn again. The other first attempts come from a seeded engine.
  const int A = 208;
  CLHEP::MTwistEngine spread(11);
  std::vector<double> block(3 * A);
  for (double& u : block) {
    u = spread.flat();
  }
  const double far = 1.0 - std::ldexp(1.0, -30);
  const double turn = 0.3 * fm / (15.0 * fm) / CLHEP::twopi;
  const double numbers[4][3] = {{far, 0.5, 0.0},  // along +x
                                {far, 0.5, 0.0},  // the same point
                                {far, 0.9, 0.75}, // near -y, tilted towards +z
                                {far, 0.9, 0.75 + turn}};
  for (int i = 0; i < 4; ++i) {
    for (int q = 0; q < 3; ++q) {
      block[q * A + i] = numbers[i][q];
    }
  }
  PrefixEngine engine(block);
  const HxScopedEngine installed(engine);
  HxSampledNucleus nucleus;
  nucleus.Init(A, 82);
  const std::vector<HxNucleon>& n = nucleus.GetNucleons();
  EXPECT_GE(engine.redraws, 2);
  EXPECT_GT(n[0].GetPosition().x(), 13.0 * fm);
  EXPECT_GT(n[2].GetPosition().mag(), 13.0 * fm);
  double nearest = 1e300;
  for (std::size_t i = 0; i < n.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      nearest = std::min(nearest, (n[i].GetPosition() - n[j].GetPosition()).mag());
    }
  }
  EXPECT_GE(nearest, 0.4 * fm);
}

TEST(HxSampledNucleus, HardCoreHoldsAcrossTheGridsUnitsAlongX) {
  // The grid marks occupation in units of the hard core along x. Nucleon 1 starts just inside
  // the hard core of nucleon 0 along the x axis, from the start, the middle and the end of a
  // unit and on either side of it: it must be drawn again every time.
  const int A = 208, Z = 82;
  const HxNuclearDensity density = HxNuclearDensity::ForNucleus(A, Z);
  const double scale = std::sqrt(static_cast<double>(A) / (A - 1));
  // The number whose radius puts a nucleon on the x axis at x (by bisection: r(u) increases).
  auto numberAt = [&](double x) {
    double low = 0.0, high = 1.0 - 1e-12;
    for (int i = 0; i < 60; ++i) {
      const double mid = 0.5 * (low + high);
      (scale * density.SampleRadius(mid) < x ? low : high) = mid;
    }
    return high;
  };
  const double unit = 0.4 * fm;
  for (const double where : {0.02, 0.5, 0.98}) {
    for (const double separation : {0.39 * fm, -0.39 * fm, 0.2 * fm}) {
      SCOPED_TRACE(testing::Message() << "at " << where << " of a unit, " << separation / fm);
      CLHEP::MTwistEngine spread(11);
      std::vector<double> block(3 * A);
      for (double& u : block) {
        u = spread.flat();
      }
      const double u0 = numberAt((3.0 + where) * unit);
      const double u1 = numberAt(scale * density.SampleRadius(u0) + separation);
      for (const auto& [i, u] : {std::pair<int, double>{0, u0}, {1, u1}}) {
        block[i] = u;           // radius
        block[A + i] = 0.5;     // cos theta = 0
        block[2 * A + i] = 0.0; // phi = 0
      }
      PrefixEngine engine(block);
      const HxScopedEngine installed(engine);
      HxSampledNucleus nucleus;
      nucleus.Init(A, Z);
      const std::vector<HxNucleon>& n = nucleus.GetNucleons();
      EXPECT_GE(engine.redraws, 1);
      EXPECT_GE((n[1].GetPosition() - n[0].GetPosition()).mag(), unit);
    }
  }
}

// An engine that fails at the given call for three numbers (a redrawn position), as a
// caller's engine might throw; it counts those calls.
class FailingEngine : public hxtest::ReplayEngine {
public:
  explicit FailingEngine(int failAt) : ReplayEngine("FailingEngine"), failAt(failAt) {}
  double flat() override { return source.flat(); }
  void flatArray(const int size, double* vect) override {
    if (size == 3 && ++triples == failAt) {
      throw std::runtime_error("engine failed");
    }
    ReplayEngine::flatArray(size, vect);
  }
  int triples = 0;

private:
  CLHEP::MTwistEngine source{1};
  int failAt;
};

TEST(HxSampledNucleus, ASamplingCutShortLeavesNothingBehind) {
  // A lead sampling that ends in an exception at its last redrawn position, all other
  // nucleons left in the hard-core grid; the next one must be the configuration a fresh
  // sampler draws.
  HxSampledNucleus reused;
  int redraws = 0;
  {
    FailingEngine counting(0);
    const HxScopedEngine installed(counting);
    reused.Init(208, 82);
    redraws = counting.triples;
  }
  ASSERT_GT(redraws, 0);
  {
    FailingEngine failing(redraws);
    const HxScopedEngine installed(failing);
    EXPECT_THROW(reused.Init(208, 82), std::runtime_error);
  }
  std::vector<HxNucleon> configurations[2];
  HxSampledNucleus fresh;
  for (HxSampledNucleus* nucleus : {&reused, &fresh}) {
    CLHEP::MTwistEngine engine(7);
    const HxScopedEngine installed(engine);
    nucleus->Init(208, 82);
    configurations[nucleus == &fresh ? 1 : 0] = nucleus->GetNucleons();
  }
  for (std::size_t i = 0; i < configurations[0].size(); ++i) {
    EXPECT_EQ(configurations[0][i].GetPosition(), configurations[1][i].GetPosition()) << i;
  }
}

TEST_F(HxSampledNucleusSeeded, PositionsAndMomentaAreIsotropic) {
  // Each axis carries a third of <r^2> and of <p^2>, and no mixed moment survives. Sums
  // of x_i x_j over nucleons of 300 lead configurations, measured against the per-nucleon
  // spread of each term.
  HxSampledNucleus nucleus;
  double moments[2][3][3] = {}, squares[2][3][3] = {};
  double count = 0.0;
  for (int k = 0; k < 300; ++k) {
    nucleus.Init(208, 82);
    for (const HxNucleon& n : nucleus.GetNucleons()) {
      const CLHEP::Hep3Vector v[2] = {n.GetPosition() / fm,
                                      n.Get4Momentum().vect() / (100.0 * MeV)};
      for (int q = 0; q < 2; ++q) {
        for (int i = 0; i < 3; ++i) {
          for (int j = 0; j < 3; ++j) {
            const double t = v[q][i] * v[q][j];
            moments[q][i][j] += t;
            squares[q][i][j] += t * t;
          }
        }
      }
      count += 1.0;
    }
  }
  for (int q = 0; q < 2; ++q) {
    SCOPED_TRACE(q == 0 ? "positions" : "momenta");
    const double trace = (moments[q][0][0] + moments[q][1][1] + moments[q][2][2]) / count;
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        const double mean = moments[q][i][j] / count;
        const double error = std::sqrt((squares[q][i][j] / count - mean * mean) / count);
        EXPECT_NEAR(mean, i == j ? trace / 3.0 : 0.0, 5.0 * error) << i << j;
      }
    }
  }
}

} // namespace
