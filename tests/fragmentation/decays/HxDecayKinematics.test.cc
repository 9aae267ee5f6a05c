// Tests of the decay kinematics: two-body momenta of the review, three-body Dalitz plots against
// an independent reference (uniform points of the plot, weighted by each density), the Kroll-Wada
// pair spectrum and angles, and the boost to the parent's frame at large gamma.
#include "detail/HxDecayKinematics.hh"

#include "DecayTestSupport.hh"
#include "ScriptedEngine.hh"

#include <CLHEP/Random/Random.h>
#include <CLHEP/Units/PhysicalConstants.h>
#include <CLHEP/Units/SystemOfUnits.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

using CLHEP::HepLorentzVector;
using CLHEP::MeV;
using hxtest::PdgMass;
using Momenta = HxDecayKinematics::Momenta;

TEST(HxDecayKinematics, TwoBodyMomentaOfTheReview) {
  // The review's p column (MeV/c), rounded to 1 MeV.
  const struct {
    int parent, a, b;
    double p;
  } cases[] = {{3122, 2212, -211, 101.}, {3312, 3122, -211, 140.}, {3334, 3122, -321, 211.},
               {310, 211, -211, 206.},   {333, 321, -321, 127.},   {223, 111, 22, 380.},
               {3212, 3122, 22, 74.}};
  for (const auto& c : cases) {
    EXPECT_NEAR(HxDecayKinematics::TwoBodyMomentum(PdgMass(c.parent), PdgMass(c.a), PdgMass(c.b)),
                c.p * MeV, 0.5 * MeV)
        << c.parent;
  }
  EXPECT_EQ(HxDecayKinematics::TwoBodyMomentum(270. * MeV, PdgMass(211), PdgMass(211)), 0.);
}

TEST(HxDecayKinematics, CosineAndSineOfTheAzimuthToRounding) {
  const long double twoPi = 6.283185307179586476925286766559L;
  long double worst = 0.;
  for (int i = 0; i <= 100000; ++i) {
    const double v = i / 100000.;
    double c = 0.;
    double s = 0.;
    HxDecayKinematics::CosSinTwoPi(v, c, s);
    worst = std::max({worst, std::abs(c - std::cos(twoPi * v)), std::abs(s - std::sin(twoPi * v))});
  }
  EXPECT_LT(worst, 4e-16L);
}

// Dalitz variables s01, s12 of three momenta at rest in the parent.
struct Dalitz {
  double M;
  std::array<double, 3> m;
  double Low01() const { return (m[0] + m[1]) * (m[0] + m[1]); }
  double High01() const { return (M - m[2]) * (M - m[2]); }
  double Low12() const { return (m[1] + m[2]) * (m[1] + m[2]); }
  double High12() const { return (M - m[0]) * (M - m[0]); }
  // The energies at (s01, s12), and |p0 x p2|^2 (negative outside the plot).
  std::array<double, 4> At(double s01, double s12) const {
    const double e2 = (M * M + m[2] * m[2] - s01) / (2. * M);
    const double e0 = (M * M + m[0] * m[0] - s12) / (2. * M);
    const double e1 = M - e0 - e2;
    const double s02 = M * M + m[0] * m[0] + m[1] * m[1] + m[2] * m[2] - s01 - s12;
    const double dot = e0 * e2 - (s02 - m[0] * m[0] - m[2] * m[2]) / 2.;
    const double cross2 = (e0 * e0 - m[0] * m[0]) * (e2 * e2 - m[2] * m[2]) - dot * dot;
    return {e0, e1, e2, cross2};
  }
};

using Density = std::function<double(const Dalitz&, const std::array<double, 4>&)>;

double Flat(const Dalitz&, const std::array<double, 4>&) {
  return 1.;
}

double VectorMeson(const Dalitz&, const std::array<double, 4>& at) {
  return at[3]; // |p+ x p-|^2 = |p0 x p2|^2
}

double EtaKloe(const Dalitz& d, const std::array<double, 4>& at) {
  const double q = d.M - d.m[0] - d.m[1] - d.m[2];
  const double x = std::sqrt(3.) * ((at[0] - d.m[0]) - (at[1] - d.m[1])) / q;
  const double y = 3. * (at[2] - d.m[2]) / q - 1.;
  return 1. - 1.095 * y + 0.145 * y * y + 0.081 * x * x + 0.141 * y * y * y - 0.044 * x * x * y;
}

class HxDecayKinematicsSeeded : public hxtest::SeededEngineTest {};

TEST_F(HxDecayKinematicsSeeded, DalitzPlotsFollowTheirDensities) {
  enum class Generator { PhaseSpace, Vector, Eta };
  const struct {
    const char* name;
    int parent;
    std::array<int, 3> daughters;
    Generator generator;
    Density density;
    double aboveThreshold; // MeV: the parent's mass this much above the daughters', else its own
  } cases[] = {
      {"eta -> 3 pi0, phase space", 221, {111, 111, 111}, Generator::PhaseSpace, Flat, 0.},
      {"phi -> pi+ pi- pi0, phase space", 333, {211, -211, 111}, Generator::PhaseSpace, Flat, 0.},
      {"K+ -> pi+ pi+ pi-, phase space", 321, {211, 211, -211}, Generator::PhaseSpace, Flat, 0.},
      {"omega -> pi+ pi- pi0, |p+ x p-|^2",
       223,
       {211, -211, 111},
       Generator::Vector,
       VectorMeson,
       0.},
      // The foot of the omega's line, where a bound from the lightest mass alone kept 1e-5.
      {"omega 0.05 MeV above pi+ pi- pi0",
       223,
       {211, -211, 111},
       Generator::Vector,
       VectorMeson,
       0.05},
      {"eta -> pi+ pi- pi0, KLOE-2", 221, {211, -211, 111}, Generator::Eta, EtaKloe, 0.},
  };
  constexpr int decays = 100000;
  constexpr int reference = 2000000;
  constexpr int cells = 10;
  CLHEP::HepRandomEngine& engine = *CLHEP::HepRandom::getTheEngine();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::array<double, 3> m = {PdgMass(c.daughters[0]), PdgMass(c.daughters[1]),
                                     PdgMass(c.daughters[2])};
    const double M =
        c.aboveThreshold > 0. ? m[0] + m[1] + m[2] + c.aboveThreshold * MeV : PdgMass(c.parent);
    const Dalitz d{M, m};
    const auto cell = [&d](double s01, double s12) {
      const int i = std::min(cells - 1, int(cells * (s01 - d.Low01()) / (d.High01() - d.Low01())));
      const int j = std::min(cells - 1, int(cells * (s12 - d.Low12()) / (d.High12() - d.Low12())));
      return static_cast<std::size_t>(i * cells + j);
    };
    std::vector<double> observed(cells * cells, 0.);
    HxDecayKinematics kinematics(engine);
    for (int n = 0; n < decays; ++n) {
      Momenta p;
      if (c.generator == Generator::PhaseSpace) {
        kinematics.PhaseSpace(d.M, d.m.data(), 3, p);
      } else if (c.generator == Generator::Vector) {
        kinematics.VectorToThreePions(d.M, d.m.data(), p);
      } else {
        kinematics.EtaToThreePions(d.M, d.m.data(), p);
      }
      ++observed[cell((p[0] + p[1]).m2(), (p[1] + p[2]).m2())];
    }
    std::vector<double> weight(cells * cells, 0.);
    std::vector<double> weight2(cells * cells, 0.);
    double total = 0.;
    for (int n = 0; n < reference; ++n) {
      const double s01 = d.Low01() + (d.High01() - d.Low01()) * engine.flat();
      const double s12 = d.Low12() + (d.High12() - d.Low12()) * engine.flat();
      const auto at = d.At(s01, s12);
      if (at[3] < 0. || at[0] < d.m[0] || at[1] < d.m[1] || at[2] < d.m[2]) {
        continue;
      }
      const double w = c.density(d, at);
      weight[cell(s01, s12)] += w;
      weight2[cell(s01, s12)] += w * w;
      total += w;
    }
    double chi2 = 0.;
    int used = 0;
    for (std::size_t k = 0; k < observed.size(); ++k) {
      const double scale = decays / total;
      const double expected = weight[k] * scale;
      if (expected < 25.) {
        continue;
      }
      const double variance = expected + weight2[k] * scale * scale;
      chi2 += (observed[k] - expected) * (observed[k] - expected) / variance;
      ++used;
    }
    ASSERT_GT(used, 30);
    EXPECT_LT(chi2, hxtest::ChiSquareBound(used - 1)) << used << " cells";
  }
}

// P(q^2 <= x) of the Kroll-Wada spectrum with F = 1 / (1 - b q^2), by Simpson's rule on a
// logarithmic grid.
class KrollWadaCumulative {
public:
  KrollWadaCumulative(double M, double ml, double b) {
    const double lo = 4. * ml * ml;
    const double hi = M * M;
    const auto density = [=](double q2) {
      const double f = 1. / (1. - b * q2);
      const double x = q2 / (M * M);
      return (1. / q2) * (1. - x) * (1. - x) * (1. - x) * (1. + 2. * ml * ml / q2) *
             std::sqrt(std::max(0., 1. - lo / q2)) * f * f;
    };
    constexpr int steps = 20000;
    grid.push_back(lo);
    cumulative.push_back(0.);
    for (int i = 1; i <= steps; ++i) {
      const double a = grid.back();
      const double c = lo * std::pow(hi / lo, double(i) / steps);
      grid.push_back(c);
      cumulative.push_back(cumulative.back() +
                           (c - a) / 6. * (density(a) + 4. * density(0.5 * (a + c)) + density(c)));
    }
    for (double& v : cumulative) {
      v /= cumulative.back();
    }
  }
  double operator()(double q2) const {
    const auto it = std::upper_bound(grid.begin(), grid.end(), q2);
    if (it == grid.begin()) {
      return 0.;
    }
    if (it == grid.end()) {
      return 1.;
    }
    const auto i = static_cast<std::size_t>(it - grid.begin());
    return cumulative[i - 1] +
           (cumulative[i] - cumulative[i - 1]) * (q2 - grid[i - 1]) / (grid[i] - grid[i - 1]);
  }

private:
  std::vector<double> grid;
  std::vector<double> cumulative;
};

TEST_F(HxDecayKinematicsSeeded, KrollWadaPairsFollowTheirSpectrumAndAngles) {
  const double me = PdgMass(11);
  const struct {
    const char* name;
    int parent;
    double b; // 1 / Lambda^2
  } cases[] = {{"pi0, point-like", 111, 0.},
               {"eta, NA60 form factor", 221, 1.95 / (CLHEP::GeV * CLHEP::GeV)}};
  constexpr int decays = 50000;
  CLHEP::HepRandomEngine& engine = *CLHEP::HepRandom::getTheEngine();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const double M = PdgMass(c.parent);
    const double m[3] = {me, me, 0.};
    const KrollWadaCumulative reference(M, me, c.b);
    HxDecayKinematics kinematics(engine);
    std::vector<double> q2(decays);
    double cos2 = 0.;
    double expectedCos2 = 0.;
    for (int n = 0; n < decays; ++n) {
      Momenta p;
      kinematics.KrollWada(M, m, 2, c.b, p);
      const HepLorentzVector pair = p[0] + p[1];
      q2[static_cast<std::size_t>(n)] = pair.m2();
      EXPECT_NEAR((pair + p[2]).vect().mag() / MeV, 0., 1e-9);
      // The electron's angle to the pair's line of flight, in the pair's rest frame.
      HepLorentzVector e = p[0];
      e.boost(-pair.boostVector());
      const double cosTheta = e.vect().unit().dot(pair.vect().unit());
      cos2 += cosTheta * cosTheta;
      const double kappa = 4. * me * me / pair.m2();
      // <cos^2> of 1 + kappa + (1 - kappa) c^2
      expectedCos2 += ((1. + kappa) / 3. + (1. - kappa) / 5.) / ((1. + kappa) + (1. - kappa) / 3.);
    }
    std::sort(q2.begin(), q2.end());
    double d = 0.;
    for (int n = 0; n < decays; ++n) {
      const double f = reference(q2[static_cast<std::size_t>(n)]);
      d = std::max({d, std::abs(f - double(n) / decays), std::abs(f - double(n + 1) / decays)});
    }
    EXPECT_LT(d * std::sqrt(double(decays)), 1.95); // Kolmogorov-Smirnov, false alarms 1e-3
    // cos^2 has a standard deviation below 0.3 per decay.
    EXPECT_NEAR(cos2 / decays, expectedCos2 / decays, 5. * 0.3 / std::sqrt(double(decays)));
  }
}

TEST(HxDecayKinematics, BoostCarriesTheRestFrameSumToTheParent) {
  const double M = PdgMass(111);
  for (double p : {0., 1. * MeV, 1e3 * MeV, 1e6 * MeV, 1e7 * MeV}) {
    const CLHEP::Hep3Vector dir = CLHEP::Hep3Vector(0.3, -0.4, 0.866).unit();
    const HepLorentzVector P(p * dir, std::sqrt(p * p + M * M));
    const HxDecayKinematics::Boost boost(P, M);
    const double q = M / 2.;
    const CLHEP::Hep3Vector n = CLHEP::Hep3Vector(-0.2, 0.9, 0.1).unit();
    const HepLorentzVector a = boost(HepLorentzVector(q * n, q));
    const HepLorentzVector b = boost(HepLorentzVector(-q * n, q));
    const HepLorentzVector d = a + b - P;
    EXPECT_LE(std::sqrt(d.e() * d.e() + d.vect().mag2()), 4e-16 * P.e()) << p;
    // A photon stays on its cone to rounding of the parent's energy.
    EXPECT_LE(std::abs(a.e() - a.vect().mag()), 4e-16 * P.e()) << p;
  }
}

class HxDecayKinematicsScripted : public hxtest::ScriptedEngineTest {
protected:
  HxDecayKinematics Kinematics() { return HxDecayKinematics(engine); }
};

TEST_F(HxDecayKinematicsScripted, ThreeBodyDrawsPairMassThenTwoSplittings) {
  // omega -> pi+ pi- pi0 as phase space: a rejected pair mass, an accepted one, the direction
  // of the pi0 (cos 0.5, phi pi/2) and that of the pi+ in the pair's frame (cos 0, phi 0).
  const double M = PdgMass(223);
  const double m[3] = {PdgMass(211), PdgMass(-211), PdgMass(111)};
  Script({0.1, 1. - 1e-12, 0.5, 0., 0.75, 0.25, 0.5, 0.});
  Momenta p;
  Kinematics().PhaseSpace(M, m, 3, p);
  EXPECT_EQ(Draws(), 8u);
  const double m01 = m[0] + m[1] + 0.5 * (M - m[2] - m[0] - m[1]);
  EXPECT_NEAR((p[0] + p[1]).m() / MeV, m01 / MeV, 1e-9);
  const double q = HxDecayKinematics::TwoBodyMomentum(M, m01, m[2]);
  EXPECT_NEAR((p[2].vect() - q * CLHEP::Hep3Vector(0., std::sqrt(0.75), 0.5)).mag() / MeV, 0.,
              1e-9);
  // In the pair's frame the pi+ goes along x.
  HepLorentzVector plus = p[0];
  plus.boost(-(p[0] + p[1]).boostVector());
  EXPECT_NEAR(plus.vect().unit().x(), 1., 1e-12);
  EXPECT_NEAR((p[0] + p[1] + p[2]).vect().mag() / MeV, 0., 1e-9);
}

TEST_F(HxDecayKinematicsScripted, KrollWadaDrawsPairMassPhotonThenLepton) {
  const double M = PdgMass(111);
  const double me = PdgMass(11);
  const double m[3] = {me, me, 0.};
  // q^2 at u = 0.5 of its logarithmic range (accepted), the photon along +z (cos 1 - 1e-12),
  // a rejected lepton angle (cos 0 needs 2 v <= 1 + kappa), an accepted one along the pair's
  // line of flight (cos 1), its phi.
  Script({0.5, 0., 1. - 5e-13, 0.3, 0.5, 0.999, 1. - 5e-13, 0., 0.});
  Momenta p;
  Kinematics().KrollWada(M, m, 2, 0., p);
  EXPECT_EQ(Draws(), 9u);
  const double q2min = 4. * me * me;
  EXPECT_NEAR((p[0] + p[1]).m2() / (q2min * std::sqrt(M * M / q2min)), 1., 1e-9);
  EXPECT_NEAR(p[2].vect().unit().z(), 1., 1e-9);
  // The electron leaves along the pair's flight, -z.
  HepLorentzVector e = p[0];
  e.boost(-(p[0] + p[1]).boostVector());
  EXPECT_NEAR(e.vect().unit().z(), -1., 1e-6);
}

TEST_F(HxDecayKinematicsScripted, MatrixElementsRedrawTheWholePhaseSpacePoint) {
  // omega -> pi+ pi- pi0 with |p+ x p-|^2: the first Dalitz point rejected (accept draw
  // 1 - 1e-12), the second accepted (0): two points of three draws each (the pair mass, its
  // acceptance, the cosine) and two accept draws, then the orientation's three.
  const double M = PdgMass(223);
  const double m[3] = {PdgMass(211), PdgMass(-211), PdgMass(111)};
  Script({0.5, 0., 0.3, 1. - 1e-12, 0.5, 0., 0.3, 0., 0.6, 0.2, 0.5});
  Momenta p;
  Kinematics().VectorToThreePions(M, m, p);
  EXPECT_EQ(Draws(), 11u);
  // The cosine 2 (0.3) - 1 of pi+ in the pair's frame against the pair's flight, -p(pi0).
  HepLorentzVector plus = p[0];
  plus.boost(-(p[0] + p[1]).boostVector());
  EXPECT_NEAR(plus.vect().unit().dot(-p[2].vect().unit()), -0.4, 1e-12);
}

} // namespace
