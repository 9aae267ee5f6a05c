// Tests of the light-cone sharing of a hadron's four-momentum between two massless partons:
// mass shells and sums across shares from 1e-12 to one half, the mirror symmetry of the two
// directions, the boundary of what fits, and the zero root of what does not.
#include "detail/HxMasslessSplit.hh"

#include <CLHEP/Units/SystemOfUnits.h>
#include <CLHEP/Vector/LorentzVector.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using CLHEP::GeV;
using CLHEP::HepLorentzVector;
using CLHEP::MeV;

HepLorentzVector WithMass(double px, double py, double pz, double m) {
  return HepLorentzVector(px, py, pz, std::sqrt(px * px + py * py + pz * pz + m * m));
}

// Massless to a few hundred ulps of E^2.
void ExpectMassless(const HepLorentzVector& p) {
  EXPECT_LE(std::fabs(p.m2()), 1e-13 * p.e() * p.e()) << p;
}

struct Case {
  const char* name;
  HepLorentzVector hadron;
  double t1x;
  double t1y;
};

const std::vector<Case> kCases = {
    {"nucleon, 100 MeV pt", WithMass(300. * MeV, -200. * MeV, 20. * GeV, 938. * MeV), 70. * MeV,
     70. * MeV},
    {"nucleon at 2.5 TeV/c, 1 keV pt", WithMass(1200. * MeV, 0., 2.5e6 * MeV, 938. * MeV),
     1e-3 * MeV, 0.},
    {"nucleon at rest, pt near the limit", WithMass(0., 0., 0., 938. * MeV), 468. * MeV, 0.},
    {"pion with 2 GeV/c across, fixed pt", WithMass(2. * GeV, 0., 1. * GeV, 139.57 * MeV),
     1e-3 * MeV, 1e-3 * MeV},
    {"excited nucleon, first takes all pT", WithMass(500. * MeV, 0., 7. * GeV, 5. * GeV),
     500. * MeV, 0.},
    {"no transverse momentum at all", WithMass(0., 0., 3. * GeV, 938. * MeV), 0., 0.},
};

TEST(HxMasslessSplit, BothMasslessAndSummingToTheHadronInEitherDirection) {
  for (const Case& c : kCases) {
    for (bool forward : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (forward ? ", forward" : ", backward"));
      // A hadron moving the other way, mirrored in z, for the backward root.
      HepLorentzVector p = c.hadron;
      if (!forward) {
        p.setPz(-p.pz());
      }
      const HxMasslessSplit split(p, c.t1x, c.t1y);
      ASSERT_TRUE(split.Fits());
      const HxMasslessSplit::Partons partons = split.Share(forward);
      EXPECT_EQ(c.t1x, partons.first.px());
      EXPECT_EQ(c.t1y, partons.first.py());
      ExpectMassless(partons.first);
      ExpectMassless(partons.second);
      const HepLorentzVector sum = partons.first + partons.second;
      for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(p[k], sum[k], 1e-14 * p.e()) << "component " << k;
      }
      // The two directions are mirror images.
      if (!forward) {
        const HxMasslessSplit::Partons mirror = HxMasslessSplit(c.hadron, c.t1x, c.t1y).Share(true);
        for (const auto& [a, b] : {std::make_pair(mirror.first, partons.first),
                                   std::make_pair(mirror.second, partons.second)}) {
          EXPECT_EQ(a.px(), b.px());
          EXPECT_EQ(a.py(), b.py());
          EXPECT_NEAR(-a.pz(), b.pz(), 1e-14 * p.e());
          EXPECT_NEAR(a.e(), b.e(), 1e-14 * p.e());
        }
      }
    }
  }
}

TEST(HxMasslessSplit, FitsExactlyUpToTheTransverseMassAndKeepsTheSumBeyond) {
  // A nucleon with 1.2 GeV/c across: antiparallel to pT, |t1| + |pT - t1| = 2 |t1| + ptH meets
  // mT at |t1| = (mT - ptH) / 2.
  const HepLorentzVector p = WithMass(1200. * MeV, 0., -5. * GeV, 938.272 * MeV);
  const double mT = std::sqrt(p.plus() * p.minus());
  const double limit = (mT - p.perp()) / 2.;
  EXPECT_TRUE(HxMasslessSplit(p, -limit * (1. - 1e-9), 0.).Fits());
  EXPECT_FALSE(HxMasslessSplit(p, -limit * (1. + 1e-9), 0.).Fits());
  // Along pT the same magnitude fits with room to spare.
  EXPECT_TRUE(HxMasslessSplit(p, 2. * limit, 0.).Fits());

  // Beyond it the root counts as zero: the first massless, the second the rest, off its shell.
  const double t1x = -250. * MeV;
  const HxMasslessSplit split(p, t1x, 0.);
  ASSERT_FALSE(split.Fits());
  for (bool forward : {true, false}) {
    const HxMasslessSplit::Partons partons = split.Share(forward);
    ExpectMassless(partons.first);
    EXPECT_LT(partons.second.m2(), -0.1 * GeV * GeV);
    const HepLorentzVector sum = partons.first + partons.second;
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(p[k], sum[k], 1e-12 * p.e()) << "component " << k;
    }
  }
}

} // namespace
