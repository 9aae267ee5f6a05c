// What the strings of a sample turn into, for the question why the model's multiplicities are
// what they are: strings per event by kind, event types, cut pomerons, the charged particles per
// string and near eta = 0 by the string's mass, the central density by the number of strings,
// the light strings made one hadron or left unsaved, and the failed events.
#ifndef hxtune_SampleDiagnostics_hh
#define hxtune_SampleDiagnostics_hh

#include "FinalState.hh"
#include "HadronLevel.hh"
#include "StringSample.hh"

#include <nlohmann/json.hpp>

#include <array>
#include <vector>

namespace hxtune {

class SampleDiagnostics {
public:
  // String masses (GeV) of the bins' lower edges; the last bin is open.
  static constexpr std::array<double, 9> MassEdges = {0.,   2.,   5.,    10.,  30.,
                                                      100., 300., 1000., 3000.};
  static constexpr int MaxStrings = 40; // strings per event of the last bin of that count

  // An event that fragmented and decayed.
  void Add(const StringSample& sample, const StringSample::Event& e, const HadronLevel& level,
           const FinalState& final);
  void AddFailure(StringSample::Kind kind, HadronLevel::Outcome outcome);
  nlohmann::json ToJson() const;

private:
  struct Sums {
    double n = 0.0, charged = 0.0, central = 0.0, primaries = 0.0;
  };
  static int MassBin(double massGeV);
  void AddStrings(const StringSample& sample, const StringSample::Event& e,
                  const HadronLevel& level);

  double events = 0.0;
  std::array<double, StringSample::NumberOfKinds> kinds{};
  std::array<double, 3> stringsByKind{}; // soft, diffractive projectile, diffractive target
  double cutPomerons = 0.0;
  std::array<Sums, MassEdges.size()> byMass{};
  std::array<Sums, MaxStrings + 1> byCount{};
  double oneHadron = 0.0, unsaved = 0.0;
  double fragmentationFailed = 0.0, decayFailed = 0.0, modelFailed = 0.0;
  std::vector<int> stringOf; // scratch: the string of every hadron of the event
};

} // namespace hxtune

#endif
