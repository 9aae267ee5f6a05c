// The members of the parameter sets by name, with the unit of each.
#include "ParameterJson.hh"

#include "HxParticleTable.hh"

#include <CLHEP/Units/PhysicalConstants.h>
#include <CLHEP/Units/SystemOfUnits.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace hxtune {

namespace {

// Ties a JSON name to a member through a pointer to member, so that one table serves both reading
// and writing.
template <class P> struct Member {
  const char* name;
  double P::*field;
  double unit; // the member in CLHEP units is the JSON number times this
};

// CLHEP counts energy in MeV, so GeV is 1000 and this is 1e-6; a "b" of 0.5 is stored as 5e-7.
const double kPerGeV2 = 1.0 / (CLHEP::GeV * CLHEP::GeV);
// 1 GeV^-2 as an area: (hbar c)^2 / GeV^2.
const double kAreaPerGeV2 = CLHEP::hbarc_squared / (CLHEP::GeV * CLHEP::GeV);

const std::vector<Member<HxLundParameters>>& LundMembers() {
  using L = HxLundParameters;
  // Built once, on the first call. A parameter added here is both accepted by Lund and written by
  // ToJson; one left out is refused as unknown.
  static const std::vector<Member<L>> members = {
      {"a", &L::a, 1.0},
      {"aDiquark", &L::aDiquark, 1.0},
      {"b", &L::b, kPerGeV2},
      {"sigmaPt", &L::sigmaPt, CLHEP::GeV},
      {"strangeSuppression", &L::strangeSuppression, 1.0},
      {"diquarkSuppression", &L::diquarkSuppression, 1.0},
      {"strangeDiquark", &L::strangeDiquark, 1.0},
      {"spinOneDiquark", &L::spinOneDiquark, 1.0},
      {"vectorLight", &L::vectorLight, 1.0},
      {"vectorStrange", &L::vectorStrange, 1.0},
      {"etaSuppression", &L::etaSuppression, 1.0},
      {"etaPrimeSuppression", &L::etaPrimeSuppression, 1.0},
      {"constituentUD", &L::constituentUD, CLHEP::GeV},
      {"constituentS", &L::constituentS, CLHEP::GeV},
      {"stopMass", &L::stopMass, CLHEP::GeV},
      {"stopSmear", &L::stopSmear, 1.0}};
  return members;
}

using PP = HxPomeronCrossSection::Parameters;
// Uses functions in place of a member pointer because some entries reach into arrays, and one sets
// two elements at once. Each get must undo the conversion of its set.
struct PomeronMember {
  const char* name;
  double (*get)(const PP&);
  void (*set)(PP&, double);
};

const std::vector<PomeronMember>& PomeronMembers() {
  static const std::vector<PomeronMember> members = {
      {"delta", [](const PP& p) { return p.delta; }, [](PP& p, double v) { p.delta = v; }},
      {"alpha_prime", [](const PP& p) { return p.alphaPrime / kAreaPerGeV2; },
       [](PP& p, double v) { p.alphaPrime = v * kAreaPerGeV2; }},
      {"gamma", [](const PP& p) { return p.gamma / kAreaPerGeV2; },
       [](PP& p, double v) { p.gamma = v * kAreaPerGeV2; }},
      {"r2", [](const PP& p) { return p.r2 / kAreaPerGeV2; },
       [](PP& p, double v) { p.r2 = v * kAreaPerGeV2; }},
      {"reggeon_gamma", [](const PP& p) { return p.reggeonGamma / kAreaPerGeV2; },
       [](PP& p, double v) { p.reggeonGamma = v * kAreaPerGeV2; }},
      {"weak_weight", [](const PP& p) { return p.weight[0]; },
       [](PP& p, double v) {
         // Keeps the two weights summing to 1: a value of 0.3 stores {0.3, 0.7}. Only the first is
         // written back, as the second follows from it.
         p.weight = {v, 1.0 - v};
       }},
      {"weak_strength", [](const PP& p) { return p.strength[0]; },
       [](PP& p, double v) { p.strength[0] = v; }},
      {"strong_strength", [](const PP& p) { return p.strength[1]; },
       [](PP& p, double v) { p.strength[1] = v; }}};
  return members;
}

// The returned reference points into a static table and so stays valid. Throwing on an unknown key
// keeps a misspelt parameter from silently leaving its default in place.
template <class M> const M& Find(const std::vector<M>& members, const std::string& key) {
  for (const M& m : members) {
    if (key == m.name) {
      return m;
    }
  }
  throw std::invalid_argument("unknown parameter \"" + key + "\"");
}

} // namespace

HxLundParameters ParameterJson::Lund(const nlohmann::json& j) {
  // Starts from the default set, so the JSON needs to name only the parameters it changes.
  HxLundParameters p;
  for (const auto& [key, value] : j.items()) {
    const Member<HxLundParameters>& m = Find(LundMembers(), key);
    p.*m.field = value.get<double>() * m.unit;
  }
  // Checked after all keys are applied, so the set is judged as a whole and not in an intermediate
  // state.
  p.Validate();
  return p;
}

nlohmann::json ParameterJson::ToJson(const HxLundParameters& p) {
  nlohmann::json j;
  for (const Member<HxLundParameters>& m : LundMembers()) {
    // Divides by the unit that Lund multiplied by, so the output can be given back as a request.
    j[m.name] = p.*m.field / m.unit;
  }
  return j;
}

HxPomeronCrossSection::Parameters ParameterJson::Pomeron(const nlohmann::json& j) {
  // The base is the set fitted for the proton, code 2212; keys in the JSON override single values
  // of it.
  PP p = HxPomeronCrossSection::GetFittedParameters(
      HxParticleTable::GetParticleTable()->FindParticle(2212));
  for (const auto& [key, value] : j.items()) {
    // No two keys write the same field, so the order of the keys does not matter.
    Find(PomeronMembers(), key).set(p, value.get<double>());
  }
  // Built only for its constructor's range check; the caller gets p itself.
  HxPomeronCrossSection check(p); // throws std::invalid_argument out of range
  return p;
}

nlohmann::json ParameterJson::ToJson(const HxPomeronCrossSection::Parameters& p) {
  nlohmann::json j;
  for (const PomeronMember& m : PomeronMembers()) {
    j[m.name] = m.get(p);
  }
  return j;
}

} // namespace hxtune
