// Fragmentation and pomeron constants to and from JSON, in GeV units: the keys are the members'
// names (HxLundParameters: a, b in GeV^-2, sigmaPt in GeV, ...; the pomeron's as the fit script
// writes them: delta, alpha_prime, gamma, r2, reggeon_gamma in GeV^-2, weak_weight,
// weak_strength, strong_strength). A key not given keeps the default (the fitted constants of a
// nucleon for the pomeron); an unknown key is an error (std::invalid_argument).
#ifndef hxtune_ParameterJson_hh
#define hxtune_ParameterJson_hh

#include "HxLundParameters.hh"
#include "HxPomeronCrossSection.hh"

#include <nlohmann/json.hpp>

namespace hxtune {

class ParameterJson {
public:
  static HxLundParameters Lund(const nlohmann::json& j);
  static nlohmann::json ToJson(const HxLundParameters& p);
  static HxPomeronCrossSection::Parameters Pomeron(const nlohmann::json& j);
  static nlohmann::json ToJson(const HxPomeronCrossSection::Parameters& p);
};

} // namespace hxtune

#endif
