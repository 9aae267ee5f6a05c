// Tests of the momentum-fraction samplers of a soft split-up: the pow-free acceptance test
// against the pow expression, the written passes draw for draw, and the tilted passes against
// the written ones in distribution.
#include "detail/HxSoftFractionSampler.hh"
#include "detail/HxFractionDensity.hh"

#include "HxParton.hh"
#include "HxPionMinus.hh"
#include "HxProton.hh"
#include "HxQGSMSplitableHadron.hh"
#include "HxReactionProduct.hh"
#include "HxScopedEngine.hh"
#include "Kolmogorov.hh"
#include "ScriptedEngine.hh"

#include <CLHEP/Random/MTwistEngine.h>
#include <CLHEP/Random/Random.h>
#include <CLHEP/Units/PhysicalConstants.h>
#include <CLHEP/Units/SystemOfUnits.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using CLHEP::GeV;
using Sampler = HxSoftFractionSampler;

constexpr double kSmallX = -0.5;

// The fraction sampler as the model writes it, pow for pow, kept here as the reference.
struct WrittenShape {
  double envelope;
  double upper;
  double minA;
  double minB;
};

WrittenShape MakeWrittenShape(double anXmin, int nSea, int totalSea, double b) {
  const double a = kSmallX;
  const double minA = std::pow(anXmin, a + 1.0);
  const double minB = std::pow(anXmin, b + 1.0);
  const double room = 1.0 - anXmin - anXmin * totalSea;
  const double gridXPower = std::pow(1.0 / 99, a);
  const double envelope =
      std::max(0.0, gridXPower * std::pow(std::pow(room, a + 1.0) - minA, nSea) *
                        (std::pow(room, b + 1.0) - minB));
  return {envelope, 1.0 - (totalSea + 1) * anXmin, minA, minB};
}

bool WrittenAccepts(const WrittenShape& shape, double x, double r, double anXmin, int nSea,
                    int totalSea, double b) {
  const double a = kSmallX;
  const double y = 1.0 - x - totalSea * anXmin;
  const double density = std::pow(x, a) * std::pow(std::pow(y, a + 1.0) - shape.minA, nSea) *
                         (std::pow(y, b + 1.0) - shape.minB);
  return !(r * shape.envelope > density);
}

double WrittenSampleX(CLHEP::HepRandomEngine& engine, double anXmin, int nSea, int totalSea,
                      double b) {
  const WrittenShape shape = MakeWrittenShape(anXmin, nSea, totalSea, b);
  for (;;) {
    const double x = anXmin + engine.flat() * (shape.upper - anXmin);
    if (WrittenAccepts(shape, x, engine.flat(), anXmin, nSea, totalSea, b) ||
        !(shape.upper > anXmin)) {
      return x;
    }
  }
}

// Written passes, in draw order, the rest last.
std::vector<double> WrittenFractions(CLHEP::HepRandomEngine& engine, int n, double anXmin,
                                     double b) {
  const int totalSea = 2 * n - 2;
  std::vector<double> x(2 * n);
  for (;;) {
    double sum = x[0] = WrittenSampleX(engine, anXmin, totalSea, totalSea, b);
    bool abandoned = false;
    for (int i = 0; i < n - 1 && !abandoned; ++i) {
      const double xa = x[2 * i + 1] =
          WrittenSampleX(engine, anXmin, totalSea - 2 * i - 1, totalSea, b);
      const double xb = x[2 * i + 2] =
          WrittenSampleX(engine, anXmin, totalSea - 2 * i - 2, totalSea, b);
      sum = sum + xa + xb;
      abandoned = anXmin >= 1.0 - sum;
    }
    if (!abandoned && anXmin < 1.0 - sum) {
      x[2 * n - 1] = 1.0 - sum;
      return x;
    }
  }
}

double ShrunkMinimum(double anXmin, int n) {
  while (anXmin >= 1.0 - (2 * n - 1) * anXmin) {
    anXmin *= 0.95;
  }
  return anXmin;
}

// Energy in the nucleon-nucleon centre-of-mass frame of a proton of lab momentum p on a
// nucleon at rest, and the minimum fraction of a proton of that energy.
double CentreOfMassEnergy(double labMomentum) {
  const double m = HxProton::Proton()->GetPDGMass();
  const double labEnergy = std::sqrt(labMomentum * labMomentum + m * m);
  return 0.5 * std::sqrt(2.0 * m * m + 2.0 * m * labEnergy);
}

double ProtonMinimum(double energy) {
  return 0.5 * HxPionMinus::PionMinus()->GetPDGMass() / (energy - HxProton::Proton()->GetPDGMass());
}

const double kMin100GeV = ProtonMinimum(CentreOfMassEnergy(100. * GeV)); // 0.0117
const double kMin5TeV = ProtonMinimum(0.5 * 5020. * GeV);                // 2.8e-5

bool SameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(FractionDensity, FastDecisionEqualsThePowExpression) {
  // Random shapes and candidates, with r at random or within a few ulps to 1e-12 of the
  // boundary f / F, and x also right at the upper end where the brackets cancel.
  CLHEP::MTwistEngine engine(2024);
  const auto flat = [&engine] { return engine.flat(); };
  const double bs[3] = {0., 1., 2.5};
  int checked = 0;
  int nearBoundary = 0;
  for (int shapeIndex = 0; shapeIndex < 3000; ++shapeIndex) {
    const double anXmin = std::pow(10., -6. + 5. * flat());
    const int maxSea = std::min(200, static_cast<int>(0.99 / anXmin) - 2);
    if (maxSea < 0) {
      continue;
    }
    const int totalSea = static_cast<int>(flat() * (maxSea + 1));
    const int nSea = static_cast<int>(flat() * (totalSea + 1));
    const double b = bs[shapeIndex % 3];
    const HxFractionDensity density(kSmallX, anXmin, nSea, totalSea, b);
    const WrittenShape shape = MakeWrittenShape(anXmin, nSea, totalSea, b);
    ASSERT_EQ(shape.envelope, density.Envelope());
    ASSERT_EQ(shape.upper, density.Upper());
    for (int candidate = 0; candidate < 100; ++candidate) {
      const double s = candidate % 10 == 0 ? 1. - std::pow(10., -12. * flat()) : flat();
      const double x = anXmin + s * (shape.upper - anXmin);
      const double ratio = density.Density(x) / shape.envelope;
      double r = flat();
      if (candidate % 2 == 1 && ratio > 0. && ratio < 1.) {
        const double offset = (flat() - 0.5) * std::pow(10., -15. + 3. * flat());
        r = std::nextafter(ratio * (1. + offset), 0.5);
        ++nearBoundary;
      }
      ASSERT_EQ(WrittenAccepts(shape, x, r, anXmin, nSea, totalSea, b), density.Accepts(x, r))
          << "anXmin " << anXmin << " nSea " << nSea << " totalSea " << totalSea << " b " << b
          << " x " << x << " r " << r;
      ++checked;
    }
  }
  EXPECT_GT(checked, 200000);
  EXPECT_GT(nearBoundary, 50000);
}

class SeededSampleX : public hxtest::SeededEngineTest {};

TEST_F(SeededSampleX, BitIdenticalToThePowLoop) {
  const HxQGSMSplitableHadron hadron;
  CLHEP::MTwistEngine reference(12345); // the fixture's seed
  const double bs[3] = {0., 1., 2.5};
  for (int call = 0; call < 3000; ++call) {
    const double anXmin = std::pow(10., -5. + 4. * reference.flat());
    CLHEP::HepRandom::getTheEngine()->flat(); // keep both engines in step
    const int totalSea = 2 * (call % 12);
    if ((totalSea + 2) * anXmin >= 1.) {
      continue;
    }
    const int nSea = call % (totalSea + 1);
    const double b = bs[call % 3];
    const double x = hadron.SampleX(anXmin, nSea, totalSea, b);
    const double expected = WrittenSampleX(reference, anXmin, nSea, totalSea, b);
    ASSERT_TRUE(SameBits(expected, x)) << "call " << call << ": " << expected << " vs " << x;
  }
  // Both engines took the same number of draws.
  EXPECT_EQ(reference.flat(), CLHEP::HepRandom::getTheEngine()->flat());
}

struct SplitCase {
  const char* what;
  double energy; // of the proton, along +z
};

TEST(SoftSplitUpFractions, WrittenPassesBitIdenticalUpToTheExactLimit) {
  // Draws before the fractions: per sea pair the flavour and two partons (colour, spin and
  // two pt draws each); the valence flavours (one), two partons (two each), the valence pt.
  const auto drawsBefore = [](int n) { return 9 * (n - 1) + 7; };
  const std::vector<SplitCase> cases = {{"100 GeV/c", CentreOfMassEnergy(100. * GeV)},
                                        {"5.02 TeV", 0.5 * 5020. * GeV},
                                        {"2 GeV", 2. * GeV}};
  for (const SplitCase& c : cases) {
    for (int n = 1; n <= Sampler::kExactCollisions; ++n) {
      SCOPED_TRACE(std::string(c.what) + " n = " + std::to_string(n));
      CLHEP::MTwistEngine engine(100 + n);
      CLHEP::MTwistEngine reference(100 + n);
      const HxScopedEngine installed(engine);
      for (int event = 0; event < 20; ++event) {
        HxReactionProduct primary(HxProton::Proton());
        primary.SetTotalEnergy(c.energy);
        HxQGSMSplitableHadron hadron(primary, true);
        hadron.SetCollisionCount(n);
        hadron.SplitUp();
        // In draw order: the valence parton, each sea pair's quark and antiquark, the rest.
        std::vector<double> x(2 * n);
        std::vector<std::unique_ptr<HxParton>> partons;
        for (int i = 0; i < n; ++i) {
          partons.emplace_back(hadron.GetNextParton()); // valence first, then last sea first
          x[i == 0 ? 0 : 2 * (n - i) - 1] = partons.back()->GetX();
        }
        for (int i = 0; i < n; ++i) {
          partons.emplace_back(hadron.GetNextAntiParton());
          x[i == n - 1 ? 2 * n - 1 : 2 * i + 2] = partons.back()->GetX();
        }
        for (int i = 0; i < drawsBefore(n); ++i) {
          reference.flat();
        }
        const std::vector<double> expected =
            WrittenFractions(reference, n, ShrunkMinimum(ProtonMinimum(c.energy), n), 2.5);
        for (int i = 0; i < 2 * n; ++i) {
          ASSERT_TRUE(SameBits(expected[i], x[i])) << i << ": " << expected[i] << " " << x[i];
        }
      }
      // The same draws, neither more nor fewer.
      EXPECT_EQ(reference.flat(), engine.flat());
    }
  }
}

// Two-sample Kolmogorov-Smirnov test: the probability of a distance at least d between the
// empirical distributions of samples of sizes n1 and n2 from one distribution (asymptotic).
double KolmogorovSmirnovP(std::vector<double> a, std::vector<double> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  std::size_t i = 0;
  std::size_t j = 0;
  double d = 0.;
  while (i < a.size() && j < b.size()) {
    const double v = std::min(a[i], b[j]);
    while (i < a.size() && a[i] == v) {
      ++i;
    }
    while (j < b.size() && b[j] == v) {
      ++j;
    }
    d = std::max(d, std::fabs(double(i) / a.size() - double(j) / b.size()));
  }
  const double ne = double(a.size()) * b.size() / (a.size() + b.size());
  const double lambda = (std::sqrt(ne) + 0.12 + 0.11 / std::sqrt(ne)) * d;
  double p = 0.;
  for (int k = 1; k <= 100; ++k) {
    p += (k % 2 == 1 ? 2. : -2.) * std::exp(-2. * k * k * lambda * lambda);
  }
  return std::clamp(p, 0., 1.);
}

// Samples of every fraction (in draw order, the rest last) and of the sum S of the drawn ones.
using Samples = std::vector<std::vector<double>>;

template <typename Pass> Samples Collect(int n, int size, Pass&& pass) {
  Samples samples(2 * n + 1);
  std::vector<double> x;
  for (int event = 0; event < size; ++event) {
    while (!pass(x)) {
    }
    double sum = 0.;
    for (int i = 0; i < 2 * n; ++i) {
      samples[i].push_back(x[i]);
      sum += i < 2 * n - 1 ? x[i] : 0.;
    }
    samples[2 * n].push_back(sum);
  }
  return samples;
}

// The smallest p-value over the quantities, times their number (Bonferroni).
double CorrectedP(const Samples& a, const Samples& b) {
  double smallest = 1.;
  for (std::size_t q = 0; q < a.size(); ++q) {
    smallest = std::min(smallest, KolmogorovSmirnovP(a[q], b[q]));
  }
  return smallest * a.size();
}

struct AgreementCase {
  const char* what;
  int n;
  double anXmin; // before shrinking
  double b;
};

// Family-wise significance of each comparison: a correct sampler fails it once in 1000 seeds.
constexpr double kSignificance = 1e-3;
constexpr int kSampleSize = 1500;

const std::vector<AgreementCase> kAgreementCases = {
    {"100 GeV/c, n = 6", 6, kMin100GeV, 2.5},         {"100 GeV/c, n = 8", 8, kMin100GeV, 2.5},
    {"5.02 TeV, n = 10", 10, kMin5TeV, 2.5},          {"pion at 5 GeV, n = 6", 6, 0.06, 1.},
    {"kaon, no room left, n = 4", 4, 0.9999 / 8, 0.},
};

TEST(SoftSplitUpFractions, TiltedPassesFollowTheWrittenDistribution) {
  for (const AgreementCase& c : kAgreementCases) {
    const double anXmin = ShrunkMinimum(c.anXmin, c.n);
    const Sampler written = Sampler::Written(c.n, anXmin, c.b);
    const Sampler tilted = Sampler::Tilted(c.n, anXmin, c.b, Sampler::ChooseTilt(c.n, anXmin, c.b));
    ASSERT_GT(tilted.Tilt(), 0.) << c.what;
    for (long seed : {1L, 2L}) {
      SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(seed));
      CLHEP::MTwistEngine e1(seed);
      CLHEP::MTwistEngine e2(seed + 1000);
      const Samples a = Collect(c.n, kSampleSize, [&](std::vector<double>& x) {
        return written.TrySampleFractions(e1, x);
      });
      const Samples b = Collect(c.n, kSampleSize, [&](std::vector<double>& x) {
        return tilted.TrySampleFractions(e2, x);
      });
      EXPECT_GT(CorrectedP(a, b), kSignificance);
    }
  }
}

TEST(SoftSplitUpFractions, TiltedPassesAgreeWhateverTheTilt) {
  // Where the written passes are out of reach, kept passes must still not depend on the tilt:
  // the chosen one against one 15 % lower, which keeps fewer passes.
  const std::vector<AgreementCase> cases = {{"5.02 TeV, n = 20", 20, kMin5TeV, 2.5},
                                            {"100 GeV/c, n = 40", 40, kMin100GeV, 2.5}};
  for (const AgreementCase& c : cases) {
    SCOPED_TRACE(c.what);
    const double anXmin = ShrunkMinimum(c.anXmin, c.n);
    const double tilt = Sampler::ChooseTilt(c.n, anXmin, c.b);
    const Sampler chosen = Sampler::Tilted(c.n, anXmin, c.b, tilt);
    const Sampler lower = Sampler::Tilted(c.n, anXmin, c.b, 0.85 * tilt);
    CLHEP::MTwistEngine e1(5);
    CLHEP::MTwistEngine e2(1005);
    const Samples a = Collect(
        c.n, 1000, [&](std::vector<double>& x) { return chosen.TrySampleFractions(e1, x); });
    const Samples b =
        Collect(c.n, 1000, [&](std::vector<double>& x) { return lower.TrySampleFractions(e2, x); });
    EXPECT_GT(CorrectedP(a, b), kSignificance);
  }
}

TEST(SoftSplitUpFractions, TiltedPassesWithoutTiltFollowTheWrittenDistribution) {
  // A tilt of zero (a tiny room with one collision takes it): flat pieces without decay, the
  // tail's acceptance from its own inversion, the closing weight G(R) / G(L).
  for (const AgreementCase& c : {AgreementCase{"100 GeV/c, n = 3", 3, kMin100GeV, 2.5},
                                 AgreementCase{"pion at 5 GeV, n = 2", 2, 0.06, 1.}}) {
    SCOPED_TRACE(c.what);
    const double anXmin = ShrunkMinimum(c.anXmin, c.n);
    const Sampler written = Sampler::Written(c.n, anXmin, c.b);
    const Sampler untilted = Sampler::Tilted(c.n, anXmin, c.b, 0.);
    CLHEP::MTwistEngine e1(3);
    CLHEP::MTwistEngine e2(1003);
    const Samples a = Collect(c.n, kSampleSize, [&](std::vector<double>& x) {
      return written.TrySampleFractions(e1, x);
    });
    const Samples b = Collect(c.n, kSampleSize, [&](std::vector<double>& x) {
      return untilted.TrySampleFractions(e2, x);
    });
    EXPECT_GT(CorrectedP(a, b), kSignificance);
  }
}

TEST(SoftSplitUpFractions, TiltWithoutThePassWeightIsCaughtByTheSameComparison) {
  // The tilted proposals kept whenever they fit, without e^(theta (sum u - L)): too small.
  const AgreementCase& c = kAgreementCases[1];
  const double anXmin = ShrunkMinimum(c.anXmin, c.n);
  const Sampler written = Sampler::Written(c.n, anXmin, c.b);
  const Sampler tilted = Sampler::Tilted(c.n, anXmin, c.b, Sampler::ChooseTilt(c.n, anXmin, c.b));
  CLHEP::MTwistEngine e1(1);
  CLHEP::MTwistEngine e2(1001);
  const Samples a = Collect(
      c.n, kSampleSize, [&](std::vector<double>& x) { return written.TrySampleFractions(e1, x); });
  const Samples b = Collect(c.n, kSampleSize, [&](std::vector<double>& x) {
    x.resize(2 * c.n);
    double excess = 0.;
    for (int draw = 0; draw < 2 * c.n - 1; ++draw) {
      const double u = tilted.DrawTiltedExcess(e2, draw);
      x[draw] = anXmin + u;
      excess += u;
    }
    x[2 * c.n - 1] = anXmin + (tilted.Room() - excess);
    return excess < tilted.Room();
  });
  EXPECT_LT(CorrectedP(a, b), kSignificance);
}

struct TiltCase {
  const char* what;
  int n;
  double anXmin; // before shrinking
  double b;
};

TEST(SoftSplitUpFractions, EachTiltedDrawFollowsItsTiltedDensity) {
  // Draw j alone must follow q_j(u) ~ min(f_j, F_j)(m + u) e^(-theta u) on [0, L), f_j and
  // F_j those of the written draw: a proposal bound too small for the density distorts it
  // where the envelope's cap ends, a wrong one anywhere. One-sample Kolmogorov-Smirnov
  // tests against the distribution function by quadrature, for the draws with the most,
  // the middle and no further sea partons.
  const std::vector<TiltCase> cases = {{"5.02 TeV, n = 31", 31, kMin5TeV, 2.5},
                                       {"100 GeV/c, n = 12", 12, kMin100GeV, 2.5},
                                       {"pion, 5.02 TeV, n = 20", 20, kMin5TeV, 1.},
                                       {"kaon, n = 40", 40, 0.004, 0.},
                                       {"at 3 GeV, n = 9", 9, ProtonMinimum(3. * GeV), 2.5}};
  constexpr int kSamples = 20000;
  constexpr int kGrid = 6000;
  int comparisons = 0;
  double smallest = 1.;
  std::string worst;
  CLHEP::MTwistEngine engine(17);
  for (const TiltCase& c : cases) {
    const double anXmin = ShrunkMinimum(c.anXmin, c.n);
    const Sampler sampler = Sampler::ForCollisions(c.n, anXmin, c.b);
    ASSERT_TRUE(sampler.IsTilted()) << c.what;
    const double room = sampler.Room();
    const int last = sampler.Draws() - 1;
    for (int draw : {0, last / 2, last}) {
      const HxFractionDensity density(kSmallX, anXmin, last - draw, last, c.b);
      // The distribution function on a grid dense near u = 0, where the mass is.
      std::vector<double> u(kGrid + 1);
      std::vector<double> cdf(kGrid + 1, 0.);
      const auto q = [&](double v) {
        return std::min(density.Density(anXmin + v), density.Envelope()) *
               std::exp(-sampler.Tilt() * v);
      };
      for (int i = 0; i <= kGrid; ++i) {
        u[i] = room * std::pow(double(i) / kGrid, 3.);
      }
      for (int i = 1; i <= kGrid; ++i) {
        // Simpson on each interval.
        const double mid = 0.5 * (u[i - 1] + u[i]);
        cdf[i] = cdf[i - 1] + (u[i] - u[i - 1]) * (q(u[i - 1]) + 4. * q(mid) + q(u[i])) / 6.;
      }
      std::vector<double> samples(kSamples);
      for (double& v : samples) {
        v = sampler.DrawTiltedExcess(engine, draw);
        ASSERT_TRUE(v >= 0. && v < room) << v;
      }
      std::sort(samples.begin(), samples.end());
      double distance = 0.;
      std::size_t cell = 1;
      for (std::size_t k = 0; k < samples.size(); ++k) {
        while (cell < u.size() - 1 && u[cell] < samples[k]) {
          ++cell;
        }
        const double t = (samples[k] - u[cell - 1]) / (u[cell] - u[cell - 1]);
        const double model = (cdf[cell - 1] + t * (cdf[cell] - cdf[cell - 1])) / cdf[kGrid];
        distance = std::max({distance, std::fabs(model - double(k) / kSamples),
                             std::fabs(model - double(k + 1) / kSamples)});
      }
      const double p = hxtest::KolmogorovP(distance, samples.size());
      ++comparisons;
      if (p < smallest) {
        smallest = p;
        worst = std::string(c.what) + ", draw " + std::to_string(draw);
      }
    }
  }
  EXPECT_GT(smallest * comparisons, kSignificance) << worst;
}

TEST(SoftSplitUpFractions, TiltedEnvelopesBoundTheirDensities) {
  // Each draw's envelope must lie above its tilted density everywhere (a coefficient taken at
  // a piece's end instead of its start, or a kink placed too late, breaks this just after a
  // piece starts, where the grid below is dense), and the closing draw's weight G(R) must be
  // the envelope's integral, with e^(-theta R) G(R) at most its maximum and reaching it.
  const std::vector<TiltCase> cases = {{"5.02 TeV, n = 31", 31, kMin5TeV, 2.5},
                                       {"5.02 TeV, n = 7", 7, kMin5TeV, 2.5},
                                       {"100 GeV/c, n = 12", 12, kMin100GeV, 2.5},
                                       {"pion, 5.02 TeV, n = 20", 20, kMin5TeV, 1.},
                                       {"kaon, n = 40", 40, 0.004, 0.},
                                       {"at 3 GeV, n = 9", 9, ProtonMinimum(3. * GeV), 2.5}};
  for (const TiltCase& c : cases) {
    SCOPED_TRACE(c.what);
    const double anXmin = ShrunkMinimum(c.anXmin, c.n);
    const Sampler sampler = Sampler::ForCollisions(c.n, anXmin, c.b);
    ASSERT_TRUE(sampler.IsTilted());
    const double room = sampler.Room();
    const int last = sampler.Draws() - 1;
    // Points dense in ln(u) from 1e-9 L, and also uniform, to the end of the room.
    std::vector<double> us;
    for (int i = 0; i <= 20000; ++i) {
      us.push_back(room * std::pow(10., -9. + 9. * i / 20000.));
      us.push_back(room * i / 20001.);
    }
    for (int envelope : {0, last / 2, last, last + 1}) {
      const bool closing = envelope == last + 1;
      const HxFractionDensity density(kSmallX, anXmin, closing ? 0 : last - envelope, last, c.b);
      const double tilt = closing ? 0. : sampler.Tilt();
      for (double u : us) {
        const double target = std::min(density.Density(anXmin + u), density.Envelope()) /
                              density.Envelope() * std::exp(-tilt * u);
        ASSERT_LE(target, sampler.EnvelopeValue(envelope, u) * (1. + 1e-12))
            << "envelope " << envelope << " u " << u;
      }
    }
    // G by Simpson on a grid dense near 0 (its error at the jumps stays below 1e-5), against
    // the closed form.
    constexpr int kGrid = 200000;
    double integral = 0.;
    double largest = 0.;
    for (int i = 1; i <= kGrid; ++i) {
      const double a = room * std::pow(double(i - 1) / kGrid, 2.);
      const double b = room * std::pow(double(i) / kGrid, 2.);
      integral += (b - a) *
                  (sampler.EnvelopeValue(last + 1, a) +
                   4. * sampler.EnvelopeValue(last + 1, 0.5 * (a + b)) +
                   sampler.EnvelopeValue(last + 1, b)) /
                  6.;
      if (i % 1000 == 0) {
        ASSERT_NEAR(integral, sampler.ClosingWeight(b), 1e-5 * integral) << b;
      }
      const double acceptance = sampler.ClosingAcceptance(b);
      ASSERT_LE(acceptance, 1.) << b;
      largest = std::max(largest, acceptance);
    }
    EXPECT_GT(largest, 0.999);
  }
}

TEST(SoftSplitUpFractions, TiltPutsTheProposalsMeanJustBelowTheRoom) {
  // The tilt is chosen so that the model's tilted mean of sum u is L; the true proposals,
  // whose densities lie below the model away from u = 0, must then come out a little below
  // L, and kept passes must stay frequent: about 1 / (theta sigma sqrt(2 pi)) ~ n^(-1/2).
  const std::vector<TiltCase> cases = {
      {"100 GeV/c, n = 12", 12, kMin100GeV, 2.5},
      {"100 GeV/c, n = 30", 30, kMin100GeV, 2.5},
      {"100 GeV/c, n = 100", 100, kMin100GeV, 2.5},
      {"5.02 TeV, n = 20", 20, kMin5TeV, 2.5},
      {"5.02 TeV, n = 100", 100, kMin5TeV, 2.5},
      {"pion, 5.02 TeV, n = 50", 50, kMin5TeV, 1.},
      {"kaon, n = 40", 40, 0.004, 0.},
  };
  CLHEP::MTwistEngine engine(7);
  for (const TiltCase& c : cases) {
    SCOPED_TRACE(c.what);
    const double anXmin = ShrunkMinimum(c.anXmin, c.n);
    const Sampler sampler = Sampler::ForCollisions(c.n, anXmin, c.b);
    ASSERT_TRUE(sampler.IsTilted());
    const double room = sampler.Room();
    EXPECT_NEAR(room, sampler.ModelMeanExcess(sampler.Tilt()), 1e-2 * room);
    constexpr int kProposals = 400;
    double sum = 0.;
    double sum2 = 0.;
    for (int i = 0; i < kProposals; ++i) {
      double excess = 0.;
      for (int draw = 0; draw < sampler.Draws(); ++draw) {
        excess += sampler.DrawTiltedExcess(engine, draw);
      }
      sum += excess;
      sum2 += excess * excess;
    }
    const double mean = sum / kProposals;
    const double error = std::sqrt((sum2 / kProposals - mean * mean) / kProposals);
    EXPECT_LT(mean, room + 4. * error);
    EXPECT_GT(mean, 0.9 * room);

    constexpr int kPasses = 2000;
    int kept = 0;
    std::vector<double> x;
    for (int i = 0; i < kPasses; ++i) {
      kept += sampler.TrySampleFractions(engine, x) ? 1 : 0;
    }
    const double floor = 1. / (3. * std::sqrt(2. * CLHEP::pi * sampler.Draws()));
    EXPECT_GT(kept, floor * kPasses) << kept << " of " << kPasses;
  }
}

TEST(SoftSplitUpFractions, TiltOnlyWhereIndependentDrawsOverfill) {
  // One or two collisions: the fractions' untilted means leave room, no tilt.
  EXPECT_EQ(0., Sampler::ChooseTilt(1, kMin100GeV, 2.5));
  EXPECT_EQ(0., Sampler::ChooseTilt(2, kMin5TeV, 2.5));
  // The written passes up to the limit, also where the room is tiny but resolved; beyond the
  // limit, or with a room the written arithmetic cannot resolve, tilted ones.
  const struct {
    int n;
    double anXmin;
    bool tilted;
  } cases[] = {{Sampler::kExactCollisions, ShrunkMinimum(kMin100GeV, 6), false},
               {4, 0.9999 / 8, false},
               {Sampler::kExactCollisions + 1, ShrunkMinimum(kMin100GeV, 7), true},
               {3, (1. - 1e-12) / 6, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(c.tilted, Sampler::ForCollisions(c.n, c.anXmin, 2.5).IsTilted());
  }
}

TEST(SoftSplitUpFractions, NoRoomLeftStillSumsToOneAboveTheMinimum) {
  // 2n anXmin just below 1: the room L is 1e-12 or smaller, far below what 1 - x - ... can
  // resolve; every pass must still end, its fractions at least anXmin and adding up to 1.
  CLHEP::MTwistEngine engine(3);
  for (int n : {1, 3, 10, 100}) { // n = 1 needs no tilt
    for (double gap : {1e-12, 1e-15}) {
      SCOPED_TRACE(std::to_string(n) + " " + std::to_string(gap));
      double anXmin = (1. - gap) / (2 * n);
      while (!(anXmin < 1. - (2 * n - 1) * anXmin)) {
        anXmin = std::nextafter(anXmin, 0.);
      }
      const Sampler sampler = Sampler::ForCollisions(n, anXmin, 2.5);
      std::vector<double> x;
      for (int event = 0; event < 20; ++event) {
        while (!sampler.TrySampleFractions(engine, x)) {
        }
        double sum = 0.;
        for (double fraction : x) {
          ASSERT_GE(fraction, anXmin);
          sum += fraction;
        }
        ASSERT_NEAR(1., sum, 1e-13);
      }
    }
  }
}

TEST(SoftFractionSamplerCache, KeptSamplersDrawTheNumbersOfFreshOnes) {
  // Written (n = 3) and tilted (n = 12) samplers, asked for twice: the second time from the
  // cache, with the passes, draw for draw, of one made anew.
  HxSoftFractionSamplerCache cache;
  for (int n : {3, 12}) {
    SCOPED_TRACE(n);
    const double anXmin = ShrunkMinimum(kMin100GeV, n);
    const Sampler* first = &cache.ForCollisions(n, anXmin, 2.5);
    const Sampler& kept = cache.ForCollisions(n, anXmin, 2.5);
    EXPECT_EQ(first, &kept);
    const Sampler fresh = Sampler::ForCollisions(n, anXmin, 2.5);
    EXPECT_EQ(fresh.IsTilted(), kept.IsTilted());
    CLHEP::MTwistEngine e1(7);
    CLHEP::MTwistEngine e2(7);
    std::vector<double> a;
    std::vector<double> b;
    for (int pass = 0; pass < 200; ++pass) {
      const bool keptA = kept.TrySampleFractions(e1, a);
      ASSERT_EQ(keptA, fresh.TrySampleFractions(e2, b));
      if (keptA) {
        ASSERT_EQ(a, b);
      }
    }
    EXPECT_EQ(e1.flat(), e2.flat());
  }
}

TEST(SoftFractionSamplerCache, OneOffEnergiesDoNotPushOutTheBeamsSamplers) {
  // The beam's samplers, used twice each, then many more one-off minimum fractions than the
  // cache holds: the beam's are still the ones kept.
  HxSoftFractionSamplerCache cache;
  const double beam = ShrunkMinimum(kMin100GeV, 8);
  std::vector<const Sampler*> kept;
  for (int n = 1; n <= 8; ++n) {
    kept.push_back(&cache.ForCollisions(n, beam, 2.5));
    cache.ForCollisions(n, beam, 2.5);
  }
  for (int i = 0; i < 200; ++i) {
    cache.ForCollisions(1 + i % 8, beam * (1.0 - 1e-4 * (i + 1)), 2.5);
  }
  for (int n = 1; n <= 8; ++n) {
    // Still in its place, not overwritten by another.
    EXPECT_EQ(beam, kept[n - 1]->MinimumFraction()) << n;
    EXPECT_EQ(2 * n - 1, kept[n - 1]->Draws()) << n;
    EXPECT_EQ(kept[n - 1], &cache.ForCollisions(n, beam, 2.5)) << n;
  }
}

} // namespace
