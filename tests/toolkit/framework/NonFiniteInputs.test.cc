// What the framework's operations do with NaN and infinite energies, momenta, s, b^2 and
// boosts: one table of cases per class, each with the outcome its header states. None of
// them raises; they proceed, and the table says with what kind of result.
#include "HxExcitedString.hh"
#include "HxNucleon.hh"
#include "HxParton.hh"
#include "HxPomeronCrossSection.hh"
#include "HxProton.hh"
#include "HxReactionProduct.hh"
#include "HxSampledNucleus.hh"
#include "NonFiniteCases.hh"

#include <CLHEP/Units/SystemOfUnits.h>
#include <CLHEP/Vector/LorentzVector.h>
#include <CLHEP/Vector/ThreeVector.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace hxtest::nonfinite;

// Covers which inputs of DefineMomentumInZ reach pz and E. The rows vary x, lightConePlus,
// lightConeMinus or the transverse momentum, and expect lightConeMinus to leave no trace in either
// direction of motion.
TEST_F(NonFiniteInputs, PartonDefineMomentumInZ) {
  // pz and E of a u quark with x = 0.3 and pt = (100, 50) MeV.
  const auto define = [](double x, double px, double plus, double minus, bool forward) {
    // Captured by value because the parameters are gone by the time Check runs the stored
    // function.
    return [=] {
      HxParton parton(2);
      // The starting pz = 7 MeV and E = 9 MeV match no stated outcome, so a call that left them in
      // place fails the NaN, non-finite and Exactly rows.
      parton.Set4Momentum(HepLorentzVector(px, 50. * MeV, 7. * MeV, 9. * MeV));
      parton.SetX(x);
      parton.DefineMomentumInZ(plus, minus, forward);
      return Groups{{parton.Get4Momentum().pz(), parton.Get4Momentum().e()}};
    };
  };
  const double px = 100. * MeV;
  const double plus = 5000. * MeV;
  const double minus = 3000. * MeV;
  // The energy left when nothing is added along z: sqrt(100^2 + 50^2) = 111.8 MeV. Exactly
  // compares with no tolerance, so it is computed here rather than written as a rounded number.
  const double pt = std::sqrt(px * px + 50. * MeV * 50. * MeV);
  const Expectation nan = Kind(Expect::AllNaN);
  // Weaker than nan: one non-finite value among pz and E is enough, so these rows don't fix which
  // of the two goes bad.
  const Expectation notFinite = Kind(Expect::EachNotFinite);
  // With x = 0 and lightConePlus = +inf the product 0 * inf is NaN, while x = 0.3 keeps it
  // infinite and the direction flag gives pz its sign. An infinitely negative product is expected
  // to end at pz = 0 and E = pt. The lightConeMinus rows are compared bit for bit with the same
  // call on finite input.
  Check({
      {"lightConePlus = NaN", define(0.3, px, kNaN, minus, true), nan},
      {"x = NaN", define(kNaN, px, plus, minus, false), nan},
      {"x = 0 of lightConePlus = +inf", define(0., px, kInf, minus, true), nan},
      {"lightConePlus = +inf, forward", define(0.3, px, kInf, minus, true), Exactly({kInf, kInf})},
      {"lightConePlus = +inf, backward", define(0.3, px, kInf, minus, false),
       Exactly({-kInf, kInf})},
      {"lightConePlus = -inf", define(0.3, px, -kInf, minus, true), Exactly({0., pt})},
      {"x = -inf", define(-kInf, px, plus, minus, false), Exactly({0., pt})},
      {"lightConeMinus = NaN", define(0.3, px, plus, kNaN, true),
       AsReference(define(0.3, px, plus, minus, true))},
      {"lightConeMinus = +inf", define(0.3, px, plus, kInf, false),
       AsReference(define(0.3, px, plus, minus, false))},
      {"pt = NaN", define(0.3, kNaN, plus, minus, true), notFinite},
      {"pt = +inf", define(0.3, kInf, plus, minus, true), notFinite},
      {"pt = NaN, no light-cone momentum", define(0., kNaN, plus, minus, true), notFinite},
  });
}

TEST_F(NonFiniteInputs, PomeronCrossSection) {
  // One object serves all the rows, so a row with NaN s is followed by rows that must still come
  // out right on the same object.
  const HxPomeronCrossSection pomeron(HxProton::Proton());
  // The reference for s = -inf: those rows must give the same bits as a call at this s.
  const double s0 = 1. * GeV * GeV;
  const double s = 400. * GeV * GeV;
  const double b2 = 0.5 * CLHEP::fermi * CLHEP::fermi;
  // every probability, from (s, b^2) and from the profile
  const auto probabilities = [&pomeron](double s, double b2) {
    return [&pomeron, s, b2] {
      const HxPomeronCrossSection::Profile profile = pomeron.GetProfile(s, b2);
      // Two groups of five, first from (s, b^2) and then from the profile. Check flattens them in
      // this order, which is why the b^2 = +inf row lists ten zeros.
      return Groups{
          {pomeron.GetInelasticProbability(s, b2), pomeron.GetDiffractiveProbability(s, b2),
           pomeron.GetNonDiffractiveProbability(s, b2), pomeron.GetCutPomeronProbability(s, b2, 1),
           pomeron.GetCutPomeronProbability(s, b2, 3)},
          {pomeron.GetInelasticProbability(profile), pomeron.GetDiffractiveProbability(profile),
           pomeron.GetNonDiffractiveProbability(profile),
           pomeron.GetCutPomeronProbability(profile, 1),
           pomeron.GetCutPomeronProbability(profile, 3)}};
    };
  };
  const auto profile = [&pomeron](double s, double b2) {
    return [&pomeron, s, b2] {
      const HxPomeronCrossSection::Profile p = pomeron.GetProfile(s, b2);
      return Groups{{p.pomeron, p.reggeon}};
    };
  };
  // Kept apart from the cut-pomeron probabilities because a case carries a single expectation: at
  // b^2 = -inf these three are exactly 1, 0 and 1, whereas the cut-pomeron ones are NaN.
  const auto inelasticAndDiffractive = [&pomeron](double s, double b2) {
    return [&pomeron, s, b2] {
      return Groups{{pomeron.GetInelasticProbability(s, b2),
                     pomeron.GetDiffractiveProbability(s, b2),
                     pomeron.GetNonDiffractiveProbability(s, b2)}};
    };
  };
  const auto cutPomeron = [&pomeron](double s, double b2) {
    return [&pomeron, s, b2] {
      return Groups{
          {pomeron.GetCutPomeronProbability(s, b2, 1), pomeron.GetCutPomeronProbability(s, b2, 2)}};
    };
  };
  const auto crossSections = [&pomeron](double s) {
    return [&pomeron, s] {
      return Groups{{pomeron.GetTotalCrossSection(s), pomeron.GetElasticCrossSection(s),
                     pomeron.GetInelasticCrossSection(s), pomeron.GetDiffractiveCrossSection(s)}};
    };
  };
  // Takes the probability as well as s, so that either can be made non-finite while the other
  // stays ordinary. A probability of +inf is expected to give 0, and -inf an infinite result.
  const auto reach = [&pomeron](double s, double probability) {
    return
        [&pomeron, s, probability] { return Groups{{pomeron.GetInelasticReach2(s, probability)}}; };
  };
  const Expectation nan = Kind(Expect::AllNaN);
  Check({
      {"probabilities, s = NaN", probabilities(kNaN, b2), nan},
      {"probabilities, s = +inf", probabilities(kInf, b2), nan},
      {"probabilities, s = -inf", probabilities(-kInf, b2), AsReference(probabilities(s0, b2))},
      {"probabilities, b^2 = NaN", probabilities(s, kNaN), nan},
      {"probabilities, b^2 = +inf", probabilities(s, kInf),
       Exactly({0., 0., 0., 0., 0., 0., 0., 0., 0., 0.})},
      {"profile, b^2 = +inf", profile(s, kInf), Exactly({0., 0.})},
      {"profile, b^2 = -inf", profile(s, -kInf), Exactly({kInf, kInf})},
      {"profile, s = NaN", profile(kNaN, b2), nan},
      {"inelastic, diffractive, non-diffractive, b^2 = -inf", inelasticAndDiffractive(s, -kInf),
       Exactly({1., 0., 1.})},
      {"cut pomerons, b^2 = -inf", cutPomeron(s, -kInf), nan},
      {"cross sections, s = NaN", crossSections(kNaN), nan},
      {"cross sections, s = +inf", crossSections(kInf), nan},
      {"cross sections, s = -inf", crossSections(-kInf), AsReference(crossSections(s0))},
      {"inelastic reach, s = NaN", reach(kNaN, 0.1), nan},
      {"inelastic reach, s = +inf", reach(kInf, 0.1), nan},
      {"inelastic reach, s = -inf", reach(-kInf, 0.1), AsReference(reach(s0, 0.1))},
      {"inelastic reach, probability NaN", reach(s, kNaN), nan},
      {"inelastic reach, probability +inf", reach(s, kInf), Exactly({0.})},
      {"inelastic reach, probability -inf", reach(s, -kInf), Exactly({kInf})},
  });
}

TEST_F(NonFiniteInputs, PomeronCacheRecoversAfterNaN) {
  // A NaN s is neither served from the cache of the last finite s nor left in it.
  const HxPomeronCrossSection pomeron(HxProton::Proton());
  const double s = 400. * GeV * GeV;
  // Asked for first, so that a finite s has already been evaluated when the NaN arrives.
  const double before = pomeron.GetTotalCrossSection(s);
  EXPECT_TRUE(std::isnan(pomeron.GetTotalCrossSection(kNaN)));
  // Exact equality, with the same s as before the NaN. It would also fail if both results were
  // NaN, since NaN is unequal to itself.
  EXPECT_EQ(before, pomeron.GetTotalCrossSection(s));
}

TEST_F(NonFiniteInputs, SampledNucleusDoLorentzBoost) {
  const auto boost = [](const Hep3Vector& beta) {
    return [beta] {
      // Built inside the case, so each boost acts on a new nucleus, set up after Check has
      // installed that case's engine.
      HxSampledNucleus nucleus;
      nucleus.Init(12, 6);
      nucleus.DoLorentzBoost(beta);
      Groups momenta;
      for (const HxNucleon& n : nucleus.GetNucleons()) {
        const HepLorentzVector& p = n.Get4Momentum();
        // One group per nucleon: EachNotFinite then fails if even a single nucleon keeps four
        // finite components.
        momenta.push_back({p.px(), p.py(), p.pz(), p.e()});
      }
      return momenta;
    };
  };
  std::vector<Case> cases;
  for (int c = 0; c < 3; ++c) {
    for (const NonFinite& v : kNonFinite) {
      // An ordinary boost before the replacement, with beta^2 = 0.01 + 0.04 + 0.09 = 0.14, so the
      // replaced component alone makes the case non-finite.
      Hep3Vector beta(0.1, -0.2, 0.3);
      beta[c] = v.value;
      cases.push_back({std::string("beta[") + std::to_string(c) + "] = " + v.name, boost(beta),
                       Kind(Expect::EachNotFinite)});
    }
  }
  // Finite boosts at or above the speed of light belong here too: in gamma = 1/sqrt(1 - beta^2),
  // beta^2 = 1 divides by zero, and beta = 2 takes the root of 1 - 4 = -3.
  cases.push_back({"beta = (0, 0, 1)", boost(Hep3Vector(0., 0., 1.)), Kind(Expect::EachNotFinite)});
  cases.push_back(
      {"beta = (-1, 0, 0)", boost(Hep3Vector(-1., 0., 0.)), Kind(Expect::EachNotFinite)});
  cases.push_back({"beta = (0, 2, 0)", boost(Hep3Vector(0., 2., 0.)), Kind(Expect::EachNotFinite)});
  Check(cases);
}

TEST_F(NonFiniteInputs, ReactionProductSetters) {
  const double m = HxProton::Proton()->GetPDGMass();
  std::vector<Case> cases;
  for (const NonFinite& v : kNonFinite) {
    const double value = v.value;
    const std::string name = std::string(" = ") + v.name;
    // The energy follows from the square of the momentum, so px = -inf gives +inf just as px =
    // +inf does; only NaN stays NaN.
    const Expectation derived = std::isnan(value) ? Kind(Expect::AllNaN) : Exactly({kInf});
    cases.push_back({"SetMomentum, px" + name,
                     [=] {
                       HxReactionProduct product(HxProton::Proton());
                       product.SetMomentum(Hep3Vector(value, 1. * MeV, 2. * MeV));
                       return Groups{{product.GetTotalEnergy()}};
                     },
                     derived});
    // The mass is set first so that the energy derived in SetMomentum sees it. A mass of -inf is
    // read back with its sign, but the energy is +inf.
    cases.push_back({"SetMass then SetMomentum, mass" + name,
                     [=] {
                       HxReactionProduct product(HxProton::Proton());
                       product.SetMass(value);
                       product.SetMomentum(Hep3Vector(1. * MeV, 2. * MeV, 3. * MeV));
                       return Groups{{product.GetMass(), product.GetTotalEnergy()}};
                     },
                     Exactly({value, std::isnan(value) ? kNaN : kInf})});
    // The kinetic energy is expected to be the total energy less the unchanged proton mass, so an
    // infinity keeps its sign in both values.
    cases.push_back({"SetTotalEnergy" + name,
                     [=] {
                       HxReactionProduct product(HxProton::Proton());
                       product.SetTotalEnergy(value);
                       return Groups{{product.GetTotalEnergy(), product.GetKineticEnergy()}};
                     },
                     Exactly({value, value - m})});
    cases.push_back({"SetKineticEnergy" + name,
                     [=] {
                       HxReactionProduct product(HxProton::Proton());
                       product.SetKineticEnergy(value);
                       return Groups{{product.GetTotalEnergy()}};
                     },
                     Exactly({m + value})});
  }
  Check(cases);
}

// Two partons form a string whose summed momentum and mass are read back. Most rows spoil one
// component of the second parton; the last gives the two partons opposite infinities.
TEST_F(NonFiniteInputs, ExcitedStringMomentumAndMass) {
  const HepLorentzVector first(100. * MeV, 0., 1000. * MeV, 1005. * MeV);
  const HepLorentzVector second(-100. * MeV, 0., -500. * MeV, 510. * MeV);
  const auto string = [&](int component, double a, double b) {
    return [&, component, a, b] {
      HepLorentzVector p1 = first;
      HepLorentzVector p2 = second;
      if (component >= 0) {
        p1[component] = a;
        p2[component] = b;
      }
      auto* q1 = new HxParton(2);
      auto* q2 = new HxParton(2101);
      q1->Set4Momentum(p1);
      q2->Set4Momentum(p2);
      const HxExcitedString s(q1, q2, HxExcitedString::PROJECTILE);
      const HepLorentzVector sum = s.Get4Momentum();
      // The sum is group 0 and the mass group 1, so that a row can pick the one its expectation
      // speaks of.
      return Groups{{sum.px(), sum.py(), sum.pz(), sum.e()}, {s.GetMass()}};
    };
  };
  std::vector<Case> cases;
  const char* const names[] = {"px", "py", "pz", "E"};
  for (int c = 0; c < 4; ++c) {
    for (const NonFinite& v : kNonFinite) {
      HepLorentzVector sum = first + second;
      // Only component c is replaced; the other three must still equal the plain finite sum, which
      // shows that a bad value doesn't spread between components.
      sum[c] = v.value + first[c];
      const auto both = string(c, first[c], v.value);
      cases.push_back({std::string("sum, second ") + names[c] + " = " + v.name,
                       [both] { return Groups{both()[0]}; },
                       Exactly({sum.px(), sum.py(), sum.pz(), sum.e()})});
      // The mass may come out as NaN or as an infinity depending on the component and sign, so the
      // row asks only that it isn't finite.
      cases.push_back({std::string("mass, second ") + names[c] + " = " + v.name,
                       [both] { return Groups{both()[1]}; }, Kind(Expect::EachNotFinite)});
    }
  }
  // Opposite infinities add to NaN in px, while pz = 1000 - 500 = 500 MeV and E = 1005 + 510 =
  // 1515 MeV stay exact. Both groups are kept here, so the fifth value is the mass.
  cases.push_back({"px = +inf and -inf", string(0, kInf, -kInf),
                   Exactly({kNaN, 0., 500. * MeV, 1515. * MeV, kNaN})});
  Check(cases);
}

} // namespace
