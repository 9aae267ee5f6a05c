// Tests of the parameter sets' JSON form: the members by name in GeV units, the defaults of
// keys not given, unknown keys and values out of range.
#include "ParameterJson.hh"

#include "HxHadronicException.hh"
#include "HxParticleTable.hh"

#include <CLHEP/Units/PhysicalConstants.h>
#include <CLHEP/Units/SystemOfUnits.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using hxtune::ParameterJson;
using nlohmann::json;

TEST(ParameterJson, LundMembersInGeVUnitsAndDefaultsForTheRest) {
  const HxLundParameters p = ParameterJson::Lund({{"b", 2.0}, {"sigmaPt", 0.4}, {"a", 0.3}});
  // CLHEP counts energy in MeV, so GeV is 1000 and b = 2 per GeV squared is stored as 2e-6.
  EXPECT_DOUBLE_EQ(p.b, 2.0 / (CLHEP::GeV * CLHEP::GeV));
  EXPECT_DOUBLE_EQ(p.sigmaPt, 400. * CLHEP::MeV);
  EXPECT_EQ(p.a, 0.3);
  EXPECT_EQ(p.stopMass, HxLundParameters().stopMass);
  // The round trip fails if ToJson writes internal units, since Lund would convert them a second
  // time.
  const HxLundParameters back = ParameterJson::Lund(ParameterJson::ToJson(p));
  EXPECT_DOUBLE_EQ(back.b, p.b);
  EXPECT_DOUBLE_EQ(back.stopMass, p.stopMass);
  EXPECT_THROW(ParameterJson::Lund({{"bee", 1.0}}), std::invalid_argument);
  // A known key with a value out of range raises the models' own exception, unlike the unknown key
  // above.
  EXPECT_THROW(ParameterJson::Lund({{"a", -1.0}}), HxHadronicException);
}

TEST(ParameterJson, PomeronMembersInGeVUnitsOverTheNucleonFit) {
  const auto fitted = HxPomeronCrossSection::GetFittedParameters(
      HxParticleTable::GetParticleTable()->FindParticle(2212));
  // An empty object overrides nothing, so the result must equal the fit for code 2212, the proton,
  // bit for bit.
  const auto same = ParameterJson::Pomeron(json::object());
  EXPECT_EQ(same.gamma, fitted.gamma);
  EXPECT_EQ(same.strength[1], fitted.strength[1]);
  const auto p = ParameterJson::Pomeron({{"delta", 0.18}, {"r2", 2.0}, {"weak_weight", 0.4}});
  EXPECT_EQ(p.delta, 0.18);
  // r2 is given per GeV squared but held as a length squared, hence the factor hbarc squared.
  EXPECT_DOUBLE_EQ(p.r2, 2.0 * CLHEP::hbarc_squared / (CLHEP::GeV * CLHEP::GeV));
  // The weights share a total of one: a weak weight of 0.4 leaves 1 - 0.4 = 0.6 here.
  EXPECT_DOUBLE_EQ(p.weight[1], 0.6);
  EXPECT_EQ(p.alphaPrime, fitted.alphaPrime);
  const auto back = ParameterJson::Pomeron(ParameterJson::ToJson(p));
  EXPECT_DOUBLE_EQ(back.r2, p.r2);
  // A weak weight of 1.5 would leave -0.5 for the other.
  EXPECT_THROW(ParameterJson::Pomeron({{"weak_weight", 1.5}}), std::invalid_argument);
  EXPECT_THROW(ParameterJson::Pomeron({{"intercept", 1.1}}), std::invalid_argument);
}

} // namespace
