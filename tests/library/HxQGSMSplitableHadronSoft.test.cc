// Tests of the soft split-up of a splitable hadron into valence and sea partons, and of the
// momentum-fraction sampler behind it.
#include "HxQGSMSplitableHadron.hh"

#include "HxAntiProton.hh"
#include "HxGamma.hh"
#include "HxHadronicException.hh"
#include "HxKaonMinus.hh"
#include "HxKaonPlus.hh"
#include "HxLambda.hh"
#include "HxParticleDefinition.hh"
#include "HxParticleTable.hh"
#include "HxParton.hh"
#include "HxPionMinus.hh"
#include "HxPionPlus.hh"
#include "HxPionZero.hh"
#include "HxProton.hh"
#include "HxReactionProduct.hh"
#include "ScriptedEngine.hh"

#include <CLHEP/Random/Random.h>
#include <CLHEP/Units/SystemOfUnits.h>
#include <CLHEP/Vector/LorentzVector.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using CLHEP::GeV;
using CLHEP::Hep3Vector;
using CLHEP::HepLorentzVector;
using CLHEP::MeV;
using Hadron = HxQGSMSplitableHadron;

constexpr double kSmallX = -0.5; // exponent a of the fraction density

const HxParticleDefinition* Find(int code) {
  return HxParticleTable::GetParticleTable()->FindParticle(code);
}

std::unique_ptr<Hadron> MakeHadron(const HxParticleDefinition* type, const Hep3Vector& p,
                                   bool isForward, int collisions) {
  HxReactionProduct primary(type);
  primary.SetMomentum(p);
  auto hadron = std::make_unique<Hadron>(primary, isForward);
  hadron->SetCollisionCount(collisions);
  return hadron;
}

// The smallest fraction of a soft split-up into 2n partons, written out independently.
double MinimumFraction(const Hadron& hadron) {
  const double m = hadron.GetDefinition()->GetPDGMass();
  double x = 0.5 * HxPionMinus::PionMinus()->GetPDGMass() / (hadron.Get4Momentum().e() - m);
  const int n = hadron.GetSoftCollisionCount();
  while (2 * n * x >= 1.) {
    x *= 0.95;
  }
  return x;
}

using Partons = std::vector<std::unique_ptr<HxParton>>;

struct Taken {
  Partons partons;     // in the order the queue gives them
  Partons antiPartons; // likewise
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

// The fraction density f(x) and its envelope F, term by term as the model defines them.
double Density(double x, double xMin, int nSea, int totalSea, double b) {
  const double y = 1. - x - totalSea * xMin;
  return std::pow(x, kSmallX) *
         std::pow(std::pow(y, kSmallX + 1.) - std::pow(xMin, kSmallX + 1.), nSea) *
         (std::pow(y, b + 1.) - std::pow(xMin, b + 1.));
}

double Envelope(double xMin, int nSea, int totalSea, double b) {
  const double room = 1. - xMin - xMin * totalSea;
  double envelope = 0.;
  for (int i = 1; i <= 99; ++i) {
    envelope = std::max(
        envelope, std::pow(1. / i, kSmallX) *
                      std::pow(std::pow(room, kSmallX + 1.) - std::pow(xMin, kSmallX + 1.), nSea) *
                      (std::pow(room, b + 1.) - std::pow(xMin, b + 1.)));
  }
  return envelope;
}

// Draws that make one SampleX call return the candidate s only if it computes exactly this
// f(x) / F: the candidate is first offered with r just above the ratio (to be rejected), then
// with r just below it (to be accepted). Returns the x that the call must give.
double PinSample(std::vector<double>& script, double s, double xMin, int nSea, int totalSea,
                 double b) {
  const double x = xMin + s * (1. - (totalSea + 1) * xMin - xMin);
  const double ratio = Density(x, xMin, nSea, totalSea, b) / Envelope(xMin, nSea, totalSea, b);
  EXPECT_GT(ratio, 0.);
  script.insert(script.end(), {s, ratio * (1. + 1e-9), s, ratio * (1. - 1e-9)});
  return x;
}

// Draws of one HxParton: colour, then spin projection.
void AddParton(std::vector<double>& script, double colour, double spin) {
  script.insert(script.end(), {colour, spin});
}

// Draws of one sea pair: flavour, quark, its pt, antiquark, its pt.
void AddSeaPair(std::vector<double>& script, double flavour, double colour, double spin) {
  script.push_back(flavour);
  AddParton(script, colour, spin);
  script.insert(script.end(), {0.5, 0.25});
  AddParton(script, 0.5, 0.5);
  script.insert(script.end(), {0.5, 0.25});
}

class SoftSplitUpTest : public hxtest::ScriptedEngineTest {};

TEST_F(SoftSplitUpTest, OneCollisionGivesTheValencePairWithComplementaryFractions) {
  const auto hadron = MakeHadron(HxProton::Proton(), Hep3Vector(0., 0., -20. * GeV), false, 1);
  const double xMin = MinimumFraction(*hadron);
  std::vector<double> script = {0.9}; // (u, (ud)0)
  AddParton(script, 0.1, 0.7);
  AddParton(script, 0.5, 0.5);
  script.insert(script.end(), {0.5, 0.5}); // valence pt magnitude and angle
  const double x0 = PinSample(script, 0.4, xMin, 0, 0, 2.5);
  Script(script);
  hadron->SplitUp();
  EXPECT_EQ(script.size(), Draws());

  const Taken taken = TakeAll(*hadron);
  ASSERT_EQ(1u, taken.partons.size());
  ASSERT_EQ(1u, taken.antiPartons.size());
  const HxParton& quark = *taken.partons[0];
  const HxParton& diquark = *taken.antiPartons[0];
  EXPECT_EQ(2, quark.GetPDGcode());
  EXPECT_EQ(2101, diquark.GetPDGcode());
  EXPECT_EQ(-quark.GetColour(), diquark.GetColour());
  EXPECT_EQ(x0, quark.GetX());
  EXPECT_EQ(1. - x0, diquark.GetX());
  // A backward hadron shares its E - pz; its partons move backward too.
  const HepLorentzVector& p = hadron->Get4Momentum();
  const HepLorentzVector sum = quark.Get4Momentum() + diquark.Get4Momentum();
  EXPECT_NEAR(p.e() - p.pz(), sum.e() - sum.pz(), 1e-9 * p.e());
  EXPECT_NEAR(x0 * (p.e() - p.pz()), quark.Get4Momentum().e() - quark.Get4Momentum().pz(),
              1e-9 * p.e());
  EXPECT_LT(quark.Get4Momentum().pz(), 0.);
  EXPECT_LT(diquark.Get4Momentum().pz(), 0.);
}

TEST_F(SoftSplitUpTest, ThreeCollisionsQueueOrderAndFractionArguments) {
  const auto hadron = MakeHadron(HxProton::Proton(), Hep3Vector(0., 0., 100. * GeV), true, 3);
  const double xMin = MinimumFraction(*hadron);
  std::vector<double> script;
  AddSeaPair(script, 0.1, 0.1, 0.7);  // d d-bar, colours 1 and -1, spins +1/2 and -1/2
  AddSeaPair(script, 0.97, 0.9, 0.2); // s s-bar, colours 3 and -3, spins -1/2 and +1/2
  script.push_back(0.9);              // valence (u, (ud)0)
  AddParton(script, 0.5, 0.7);
  AddParton(script, 0.1, 0.5);
  script.insert(script.end(), {0.5, 0.5});
  // valence quark, sea quark 1, sea antiquark 1, sea quark 2, sea antiquark 2
  const int nSea[5] = {4, 3, 2, 1, 0};
  const double s[5] = {0.3, 0.2, 0.1, 0.15, 0.05};
  double x[5];
  for (int i = 0; i < 5; ++i) {
    x[i] = PinSample(script, s[i], xMin, nSea[i], 4, 2.5);
  }
  Script(script);
  hadron->SplitUp();
  EXPECT_EQ(script.size(), Draws());

  const Taken taken = TakeAll(*hadron);
  ASSERT_EQ(3u, taken.partons.size());
  ASSERT_EQ(3u, taken.antiPartons.size());
  // Partons come last made first, antipartons first made first.
  const int partonCodes[3] = {2, 3, 1};
  const int antiPartonCodes[3] = {-1, -3, 2101};
  const double partonX[3] = {x[0], x[3], x[1]};
  const double antiPartonX[3] = {x[2], x[4], 1. - (x[0] + x[1] + x[2] + x[3] + x[4])};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(partonCodes[i], taken.partons[i]->GetPDGcode());
    EXPECT_EQ(antiPartonCodes[i], taken.antiPartons[i]->GetPDGcode());
    EXPECT_EQ(partonX[i], taken.partons[i]->GetX());
    EXPECT_NEAR(antiPartonX[i], taken.antiPartons[i]->GetX(), 1e-15);
  }
  // Sea pairs: opposite colours and spin projections.
  for (int pair = 0; pair < 2; ++pair) {
    const HxParton& quark = *taken.partons[2 - pair];
    const HxParton& antiQuark = *taken.antiPartons[pair];
    EXPECT_EQ(-quark.GetColour(), antiQuark.GetColour());
    EXPECT_EQ(-quark.GetSpinZ(), antiQuark.GetSpinZ());
  }
  EXPECT_EQ(1, taken.partons[2]->GetColour());
  EXPECT_EQ(0.5, taken.partons[2]->GetSpinZ());
  EXPECT_EQ(3, taken.partons[1]->GetColour());
  EXPECT_EQ(-0.5, taken.partons[1]->GetSpinZ());
  // A forward hadron shares its E + pz.
  HepLorentzVector sum;
  for (const Partons* side : {&taken.partons, &taken.antiPartons}) {
    for (const auto& parton : *side) {
      sum += parton->Get4Momentum();
      EXPECT_GT(parton->Get4Momentum().pz(), 0.);
    }
  }
  const HepLorentzVector& p = hadron->Get4Momentum();
  EXPECT_NEAR(p.e() + p.pz(), sum.e() + sum.pz(), 1e-9 * p.e());
  // Once split, the hadron stays empty.
  hadron->SplitUp();
  EXPECT_EQ(nullptr, hadron->GetNextParton());
  EXPECT_EQ(script.size(), Draws());
}

TEST_F(SoftSplitUpTest, AbandonedPassDrawsAllFractionsAgain) {
  const auto hadron = MakeHadron(HxPionMinus::PionMinus(), Hep3Vector(0., 0., 50. * GeV), true, 2);
  const double xMin = MinimumFraction(*hadron);
  const double upper = 1. - 3. * xMin;
  std::vector<double> script;
  AddSeaPair(script, 0.5, 0.1, 0.7); // u u-bar
  AddParton(script, 0.1, 0.7);       // valence d
  AddParton(script, 0.5, 0.5);       // valence u-bar
  script.insert(script.end(), {0.5, 0.5});
  // r = 0 accepts every candidate. First pass: 0.5 + 0.4 + 0.2 leaves no room.
  script.insert(script.end(), {0.5, 0., 0.4, 0., 0.2, 0.});
  script.insert(script.end(), {0.1, 0., 0.2, 0., 0.3, 0.});
  Script(script);
  hadron->SplitUp();
  EXPECT_EQ(script.size(), Draws());
  const Taken taken = TakeAll(*hadron);
  const auto at = [&](double s) { return xMin + s * (upper - xMin); };
  EXPECT_EQ(at(0.1), taken.partons[0]->GetX());
  EXPECT_EQ(at(0.2), taken.partons[1]->GetX());
  EXPECT_EQ(at(0.3), taken.antiPartons[0]->GetX());
  EXPECT_NEAR(1. - at(0.1) - at(0.2) - at(0.3), taken.antiPartons[1]->GetX(), 1e-15);
}

TEST_F(SoftSplitUpTest, MinimumFractionShrinksUntilAllPartonsFit) {
  // Kinetic energy chosen for a first minimum of 0.2: with six partons it shrinks four times.
  const double m = HxProton::Proton()->GetPDGMass();
  const double e = m + 0.5 * HxPionMinus::PionMinus()->GetPDGMass() / 0.2;
  const auto hadron =
      MakeHadron(HxProton::Proton(), Hep3Vector(0., 0., std::sqrt(e * e - m * m)), true, 3);
  std::vector<double> script;
  AddSeaPair(script, 0.1, 0.1, 0.7);
  AddSeaPair(script, 0.1, 0.1, 0.7);
  script.push_back(0.9);
  AddParton(script, 0.1, 0.7);
  AddParton(script, 0.1, 0.5);
  script.insert(script.end(), {0.5, 0.5});
  for (int i = 0; i < 5; ++i) {
    script.insert(script.end(), {0., 0.}); // every fraction at the minimum
  }
  Script(script);
  hadron->SplitUp();
  EXPECT_EQ(script.size(), Draws());
  const Taken taken = TakeAll(*hadron);
  for (const auto& parton : taken.partons) {
    EXPECT_NEAR(0.16290125, parton->GetX(), 1e-12);
  }
  EXPECT_NEAR(0.16290125, taken.antiPartons[0]->GetX(), 1e-12);
  EXPECT_NEAR(1. - 5. * 0.16290125, taken.antiPartons[2]->GetX(), 1e-12);
}

struct SpeciesCase {
  const HxParticleDefinition* type;
  int splitterDraws; // baryons and the photon draw their valence flavours
  double largeXPower;
};

TEST_F(SoftSplitUpTest, LargeXPowerPerSpecies) {
  const std::vector<SpeciesCase> cases = {
      {HxKaonPlus::KaonPlus(), 0, 0.},
      {HxKaonMinus::KaonMinus(), 0, 0.},
      {HxPionPlus::PionPlus(), 0, 1.},
      {HxPionMinus::PionMinus(), 0, 1.},
      {HxPionZero::PionZero(), 0, 1.},
      {HxGamma::Gamma(), 1, 1.},
      {Find(311), 0, 2.5},
      {Find(-311), 0, 2.5},
      {Find(221), 0, 2.5},
      {HxProton::Proton(), 1, 2.5},
      {HxAntiProton::AntiProton(), 1, 2.5},
      {HxLambda::Lambda(), 1, 2.5},
  };
  for (const SpeciesCase& c : cases) {
    ASSERT_NE(nullptr, c.type);
    SCOPED_TRACE(c.type->GetParticleName());
    const auto hadron = MakeHadron(c.type, Hep3Vector(0., 0., 10. * GeV), true, 1);
    const double xMin = MinimumFraction(*hadron);
    std::vector<double> script(c.splitterDraws, 0.3);
    AddParton(script, 0.1, 0.7);
    AddParton(script, 0.5, 0.7);
    script.insert(script.end(), {0.5, 0.5});
    const double x0 = PinSample(script, 0.35, xMin, 0, 0, c.largeXPower);
    Script(script);
    hadron->SplitUp();
    EXPECT_EQ(script.size(), Draws());
    std::unique_ptr<HxParton> parton(hadron->GetNextParton());
    std::unique_ptr<HxParton> antiParton(hadron->GetNextAntiParton());
    EXPECT_EQ(x0, parton->GetX());
  }
}

struct NoEnergyCase {
  const char* what;
  double energy; // relative to the mass, or a non-finite value
};

TEST_F(SoftSplitUpTest, HadronWithoutKineticEnergyRaisesBeforeDrawing) {
  const double m = HxProton::Proton()->GetPDGMass();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<NoEnergyCase> cases = {
      {"at rest", m}, {"below its mass", m - 1. * MeV}, {"NaN", nan}, {"infinite", inf}};
  for (const NoEnergyCase& c : cases) {
    SCOPED_TRACE(c.what);
    HxReactionProduct primary(HxProton::Proton());
    primary.SetTotalEnergy(c.energy);
    Hadron hadron(primary, false);
    hadron.SetCollisionCount(2);
    Script({});
    hxtest::HxcoutCapture capture;
    try {
      hadron.SplitUp();
      ADD_FAILURE() << "no exception";
    } catch (const HxHadronicException& e) {
      std::ostringstream energy;
      energy << c.energy;
      EXPECT_EQ("src/HxQGSMSplitableHadron", e.GetFile());
      EXPECT_EQ(330, e.GetLine());
      EXPECT_NE(std::string::npos, e.GetMessage().find("proton")) << e.GetMessage();
      EXPECT_NE(std::string::npos, e.GetMessage().find(energy.str())) << e.GetMessage();
    }
    EXPECT_EQ(0u, Draws());
    EXPECT_EQ(nullptr, hadron.GetNextParton());
    EXPECT_EQ(nullptr, hadron.GetNextAntiParton());
  }
}

// Keeps DumpCoreOnHadronicException unset while a test raises, and restores it afterwards.
class DumpCoreUnset {
public:
  DumpCoreUnset() {
    if (const char* value = std::getenv(kName)) {
      saved = std::make_unique<std::string>(value);
      unsetenv(kName);
    }
  }
  ~DumpCoreUnset() {
    if (saved) {
      setenv(kName, saved->c_str(), 1);
    }
  }
  DumpCoreUnset(const DumpCoreUnset&) = delete;
  DumpCoreUnset& operator=(const DumpCoreUnset&) = delete;

private:
  static constexpr const char* kName = "DumpCoreOnHadronicException";
  std::unique_ptr<std::string> saved;
};

class SampleXTest : public SoftSplitUpTest {
protected:
  const Hadron hadron;
};

TEST_F(SampleXTest, BoundariesOfTheRange) {
  for (double b : {0., 1., 2.5}) {
    SCOPED_TRACE(b);
    // U = 1 - 3 * 0.25 = 0.25: the range holds one value.
    Script({0.7, 0.9});
    EXPECT_EQ(0.25, hadron.SampleX(0.25, 0, 2, b));
    EXPECT_EQ(2u, Draws());
    // s = 0 gives the minimum itself.
    Script({0., 0.});
    EXPECT_EQ(0.1, hadron.SampleX(0.1, 1, 3, b));
    // The candidate comes from RandFlat first, its acceptance from the engine second.
    std::vector<double> script;
    const double x = PinSample(script, 0.6, 0.05, 2, 3, b);
    Script(script);
    EXPECT_EQ(x, hadron.SampleX(0.05, 2, 3, b));
    EXPECT_EQ(4u, Draws());
  }
}

TEST_F(SampleXTest, ImpossibleRangeReportsAndRaises) {
  const DumpCoreUnset unset;
  Script({});
  hxtest::HxcoutCapture capture;
  try {
    hadron.SampleX(0.3, 2, 2, 2.5);
    ADD_FAILURE() << "no exception";
  } catch (const HxHadronicException& e) {
    EXPECT_EQ("src/HxQGSMSplitableHadron", e.GetFile());
    EXPECT_EQ(417, e.GetLine());
    EXPECT_EQ("HxQGSMSplitableHadron - Fatal: Cannot sample parton densities under these "
              "constraints.",
              e.GetMessage());
  }
  EXPECT_EQ("anXmin = 0.3 nSea = 2 totalSea = 2\n"
            "In src/HxQGSMSplitableHadron, line 417: \n"
            "===> HxQGSMSplitableHadron - Fatal: Cannot sample parton densities under these "
            "constraints.\n",
            capture.str());
  EXPECT_EQ(0u, Draws());
}

class SeededSplitTest : public hxtest::SeededEngineTest {};

struct DensityCase {
  double xMin;
  int nSea;
  int totalSea;
  double b;
};

TEST_F(SeededSplitTest, SampleXFollowsTheCappedDensity) {
  // The accepted x follow min(f, F) on [anXmin, U): compare a histogram with the integral of
  // that shape in each bin. The first case has f above F near anXmin (anXmin < 1/99).
  const std::vector<DensityCase> cases = {
      {0.001, 3, 4, 2.5}, {0.02, 0, 0, 2.5}, {0.05, 2, 2, 0.}, {0.01, 1, 6, 1.}};
  const Hadron hadron;
  constexpr int kBins = 20;
  constexpr int kSamples = 40000;
  for (const DensityCase& c : cases) {
    SCOPED_TRACE(c.xMin);
    const double upper = 1. - (c.totalSea + 1) * c.xMin;
    const double width = (upper - c.xMin) / kBins;
    const double envelope = Envelope(c.xMin, c.nSea, c.totalSea, c.b);
    std::vector<double> expected(kBins, 0.);
    double total = 0.;
    constexpr int kSteps = 2000; // midpoint rule per bin
    for (int bin = 0; bin < kBins; ++bin) {
      for (int k = 0; k < kSteps; ++k) {
        const double x = c.xMin + (bin + (k + 0.5) / kSteps) * width;
        expected[bin] += std::min(Density(x, c.xMin, c.nSea, c.totalSea, c.b), envelope);
      }
      total += expected[bin];
    }
    std::vector<int> counts(kBins, 0);
    for (int i = 0; i < kSamples; ++i) {
      const double x = hadron.SampleX(c.xMin, c.nSea, c.totalSea, c.b);
      ASSERT_GE(x, c.xMin);
      ASSERT_LT(x, upper);
      ++counts[std::min(kBins - 1, static_cast<int>((x - c.xMin) / width))];
    }
    double chi2 = 0.;
    for (int bin = 0; bin < kBins; ++bin) {
      const double mean = kSamples * expected[bin] / total;
      chi2 += (counts[bin] - mean) * (counts[bin] - mean) / mean;
    }
    // 19 degrees of freedom: a chi2 above 55 has a probability of 2e-5.
    EXPECT_LT(chi2, 55.) << "chi2 = " << chi2;
  }
}

struct SoftCase {
  const HxParticleDefinition* type;
  int collisions;
  double momentum; // along +z for the forward hadron, -z otherwise
  bool isForward;
};

// Splits hadrons of one case: 2n partons in each queue, fractions at least the minimum and
// adding up to 1, the hadron's own light-cone momentum shared out, no transverse momentum.
void CheckSoftSplitUps(const SoftCase& c, int events) {
  SCOPED_TRACE(c.type->GetParticleName() + " n = " + std::to_string(c.collisions));
  for (int event = 0; event < events; ++event) {
    const auto hadron =
        MakeHadron(c.type, Hep3Vector(0., 0., c.isForward ? c.momentum : -c.momentum), c.isForward,
                   c.collisions);
    const double xMin = MinimumFraction(*hadron);
    hadron->SplitUp();
    const Taken taken = TakeAll(*hadron);
    ASSERT_EQ(static_cast<std::size_t>(c.collisions), taken.partons.size());
    ASSERT_EQ(static_cast<std::size_t>(c.collisions), taken.antiPartons.size());
    // Sea pair k: the k-th antiparton given and the k-th parton from the end (the queues
    // give partons last made first, antipartons first made first), a light quark and its
    // antiquark of opposite colour.
    for (int k = 0; k + 1 < c.collisions; ++k) {
      const HxParton& quark = *taken.partons[c.collisions - 1 - k];
      const HxParton& antiQuark = *taken.antiPartons[k];
      ASSERT_TRUE(quark.GetPDGcode() >= 1 && quark.GetPDGcode() <= 3) << k;
      ASSERT_EQ(-quark.GetPDGcode(), antiQuark.GetPDGcode()) << k;
      ASSERT_EQ(-quark.GetColour(), antiQuark.GetColour()) << k;
    }
    double sumX = 0.;
    HepLorentzVector sum;
    for (const Partons* side : {&taken.partons, &taken.antiPartons}) {
      for (const auto& parton : *side) {
        const HepLorentzVector& p = parton->Get4Momentum();
        ASSERT_GE(parton->GetX(), xMin);
        sumX += parton->GetX();
        sum += p;
        // The width is zero: no parton gets transverse momentum.
        ASSERT_EQ(0., p.px());
        ASSERT_EQ(0., p.py());
        ASSERT_NEAR(0., p.e() * p.e() - p.pz() * p.pz(), 1e-9 * p.e() * p.e());
      }
    }
    ASSERT_NEAR(1., sumX, 1e-12);
    const HepLorentzVector& p = hadron->Get4Momentum();
    const double own = c.isForward ? p.e() + p.pz() : p.e() - p.pz();
    const double ownSum = c.isForward ? sum.e() + sum.pz() : sum.e() - sum.pz();
    ASSERT_NEAR(own, ownSum, 1e-9 * own);
    ASSERT_EQ(0., sum.px());
    ASSERT_EQ(0., sum.py());
  }
}

TEST_F(SeededSplitTest, SoftFractionsAddUpAboveTheMinimum) {
  // The low momenta shrink the minimum fraction and make passes fail often.
  const std::vector<SoftCase> cases = {{HxProton::Proton(), 1, 100. * GeV, true},
                                       {HxProton::Proton(), 3, 100. * GeV, false},
                                       {HxProton::Proton(), 6, 100. * GeV, true},
                                       {HxProton::Proton(), 4, 1.5 * GeV, false},
                                       {HxPionMinus::PionMinus(), 2, 1. * GeV, true},
                                       {HxKaonPlus::KaonPlus(), 5, 30. * GeV, true},
                                       {HxAntiProton::AntiProton(), 3, 8. * GeV, false},
                                       {HxProton::Proton(), 6, 0.5 * GeV, true}};
  for (const SoftCase& c : cases) {
    CheckSoftSplitUps(c, 200);
  }
}

TEST_F(SeededSplitTest, ManyCollisionsStillAddUpAboveTheMinimum) {
  // Beyond a handful of collisions the fractions come from tilted passes; at 6.9 GeV (a
  // 100 GeV/c proton in the nucleon-nucleon frame) 43 and more collisions shrink the
  // minimum until 2n of them nearly fill the hadron.
  const std::vector<SoftCase> cases = {{HxProton::Proton(), 7, 6.9 * GeV, true},
                                       {HxProton::Proton(), 20, 6.9 * GeV, false},
                                       {HxProton::Proton(), 50, 6.9 * GeV, true},
                                       {HxProton::Proton(), 100, 6.9 * GeV, false},
                                       {HxProton::Proton(), 100, 2510. * GeV, true},
                                       {HxPionMinus::PionMinus(), 30, 50. * GeV, true},
                                       {HxKaonPlus::KaonPlus(), 60, 2. * GeV, false},
                                       {HxAntiProton::AntiProton(), 12, 1.5 * GeV, true}};
  for (const SoftCase& c : cases) {
    CheckSoftSplitUps(c, 20);
  }
}

} // namespace
