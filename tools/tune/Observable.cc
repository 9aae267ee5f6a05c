// Accumulation of one measured quantity.
#include "Observable.hh"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace hxtune {

namespace {

// The default for an absent limit. The comparisons are strict, so a particle with infinite eta or
// rapidity still fails them.
constexpr double kAll = std::numeric_limits<double>::infinity();

} // namespace

// The id is read first so that the errors below can name the row. Nch is only a starting value,
// replaced once the quantity's name has been looked up.
Observable::Observable(const nlohmann::json& row)
    : id(row.at("id").get<std::string>()), quantity(Quantity::Nch),
      eventClass(EventClass::Parse(row.value("class", std::string("INEL")))),
      etaMax(row.value("eta_max", kAll)), yMax(row.value("y_max", kAll)),
      codes(row.value("pdg", std::vector<int>())),
      denominator(row.value("denominator", std::vector<int>())) {
  static const std::pair<const char*, Quantity> names[] = {{"dnch_deta", Quantity::DnchDeta},
                                                           {"nch", Quantity::Nch},
                                                           {"species_mean", Quantity::SpeciesMean},
                                                           {"ratio", Quantity::Ratio},
                                                           {"mean_pt", Quantity::MeanPt}};
  const std::string name = row.at("quantity").get<std::string>();
  const auto* found = std::find_if(std::begin(names), std::end(names),
                                   [&](const auto& n) { return name == n.first; });
  if (found == std::end(names)) {
    throw std::invalid_argument("row " + id + ": unknown quantity \"" + name + "\"");
  }
  quantity = found->second;
  // Written as negations so that NaN is refused too. DnchDeta needs a finite etaMax because Add
  // divides by its double.
  if (!(etaMax > 0.0) || !(yMax > 0.0) ||
      (quantity == Quantity::DnchDeta && !std::isfinite(etaMax)) ||
      ((quantity == Quantity::SpeciesMean || quantity == Quantity::Ratio) && codes.empty()) ||
      (quantity == Quantity::Ratio && denominator.empty())) {
    throw std::invalid_argument("row " + id + ": missing or bad acceptance or codes");
  }
}

double Observable::CountCodes(const FinalState& final, const std::vector<int>& list) const {
  double n = 0.0;
  for (const FinalState::Particle& q : final.GetParticles()) {
    // Codes are matched with their sign, so 211 does not count -211. A code listed twice still
    // counts a particle once.
    if (std::fabs(q.rapidity) < yMax && std::find(list.begin(), list.end(), q.pdg) != list.end()) {
      n += 1.0;
    }
  }
  return n;
}

void Observable::Add(const FinalState& final, StringSample::Kind kind) {
  if (!eventClass.Selects(final, kind)) {
    return;
  }
  double x = 0.0;
  // With y = 1 the sum sy equals the number of selected events, which makes sx / sy a mean per
  // event.
  double y = 1.0;
  switch (quantity) {
  case Quantity::DnchDeta:
    // The window runs from -etaMax to etaMax: 30 charged particles within 2.5 give 30 / 5 = 6.
    x = final.CountCharged(etaMax) / (2.0 * etaMax);
    break;
  case Quantity::Nch:
    x = final.CountCharged(etaMax);
    break;
  case Quantity::SpeciesMean:
    x = CountCodes(final, codes);
    break;
  case Quantity::Ratio:
    // Events with an empty denominator are kept, as the ratio is taken between sums: 1/2 and 0/3
    // give 1/5, not the mean 1/4.
    x = CountCodes(final, codes);
    y = CountCodes(final, denominator);
    break;
  case Quantity::MeanPt:
    // Here y counts particles, so the mean is over particles and not over events.
    y = 0.0;
    for (const FinalState::Particle& q : final.GetParticles()) {
      if (q.charge != 0 && std::fabs(q.eta) < etaMax) {
        x += q.pt;
        y += 1.0;
      }
    }
    break;
  }
  events += 1.0;
  sx += x;
  sy += y;
  // Plain sums can be added across samples, and the error's sum follows as sxx - 2 R sxy + R^2
  // syy. For the events (1, 2) and (0, 3), R = 0.2 and this is 1 - 0.8 + 0.52 = 0.72.
  sxx += x * x;
  syy += y * y;
  sxy += x * y;
}

nlohmann::json Observable::ToJson() const {
  return {{"id", id},   {"events", events}, {"sx", sx},  {"sy", sy},
          {"sxx", sxx}, {"syy", syy},       {"sxy", sxy}};
}

} // namespace hxtune
