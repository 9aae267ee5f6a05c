// One quantity a measurement gives, accumulated over the events of its class as the ratio of
// two per-event sums, R = sum X / sum Y, with the sums the caller needs for its statistical
// error (delta method: var R = sum (X - R Y)^2 / (sum Y)^2).
//   dnch_deta     X = charged particles with |eta| < eta_max over 2 eta_max, Y = 1
//   nch           X = charged particles with |eta| < eta_max (default all), Y = 1
//   species_mean  X = particles of the codes pdg with |y| < y_max (default all), Y = 1
//   ratio         X, Y = particles of the codes pdg, of the codes denominator, |y| < y_max
//   mean_pt       X = sum of pT (GeV) of charged particles with |eta| < eta_max, Y = their number
#ifndef hxtune_Observable_hh
#define hxtune_Observable_hh

#include "EventClass.hh"
#include "FinalState.hh"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace hxtune {

class Observable {
public:
  // From a request's row: id, quantity, class and the quantity's fields; std::invalid_argument
  // (or nlohmann's exceptions) for anything else.
  explicit Observable(const nlohmann::json& row);

  void Add(const FinalState& final, StringSample::Kind kind);
  // id, events (of the class), sx, sy, sxx, syy, sxy.
  nlohmann::json ToJson() const;

private:
  enum class Quantity { DnchDeta, Nch, SpeciesMean, Ratio, MeanPt };
  double CountCodes(const FinalState& final, const std::vector<int>& codes) const;

  std::string id;
  Quantity quantity;
  EventClass eventClass;
  double etaMax;
  double yMax;
  std::vector<int> codes;
  std::vector<int> denominator;
  double events = 0.0;
  double sx = 0.0, sy = 0.0, sxx = 0.0, syy = 0.0, sxy = 0.0;
};

} // namespace hxtune

#endif
