// The run of one request over the samples.
#include "Evaluation.hh"

#include "FinalState.hh"
#include "HadronLevel.hh"
#include "Observable.hh"
#include "ParameterJson.hh"
#include "SampleDiagnostics.hh"

#include <chrono>
#include <cmath>

namespace hxtune {

namespace {

// The projectile must match exactly and the energy to a relative 1e-9, so a rounded decimal still
// finds its beam: at a sqrtS of 7000 the two may differ by 7e-6.
bool SameBeam(const nlohmann::json& row, const StringSample::Beam& beam) {
  return row.at("projectile").get<std::string>() == beam.projectile &&
         std::fabs(row.at("sqrt_s").get<double>() - beam.sqrtS) <= 1e-9 * beam.sqrtS;
}

} // namespace

nlohmann::json Evaluation::RunSample(const StringSample& sample, const HxLundParameters& parameters,
                                     const nlohmann::json& rows, bool diagnostics) const {
  std::vector<Observable> observables;
  // Rows for other beams are passed over before an Observable is built from them, so they are
  // absent from this sample's answer and their quantity and class are not checked here.
  for (const nlohmann::json& row : rows) {
    if (SameBeam(row, sample.GetBeam())) {
      observables.emplace_back(row);
    }
  }
  HadronLevel level(parameters, seed);
  // Held to the end of the function so that random draws outside Make also use this level's
  // engine. It is declared after level and so destroyed before the engine it refers to.
  const HxScopedEngine installed = level.InstallEngine();
  FinalState final;
  SampleDiagnostics diagnosed;
  double fragmented = 0.0;
  for (const StringSample::Event& e : sample.GetEvents()) {
    // An event whose model step failed is not fragmented. The outcome given here only fills the
    // variable, since the kind is passed to AddFailure beside it.
    const HadronLevel::Outcome outcome = e.kind == StringSample::Kind::Failed
                                             ? HadronLevel::Outcome::FragmentationFailed
                                             : level.Make(e.index, sample.GetStrings(e), e.count);
    if (e.kind == StringSample::Kind::Failed || outcome != HadronLevel::Outcome::Done) {
      diagnosed.AddFailure(e.kind, outcome);
      continue;
    }
    // Reached only after both fragmentation and decays succeeded, so failed events enter neither
    // this count nor the observables.
    fragmented += 1.0;
    final.Fill(level.GetResult().hadrons);
    for (Observable& o : observables) {
      o.Add(final, e.kind);
    }
    if (diagnostics) {
      diagnosed.Add(sample, e, level, final);
    }
  }
  const StringSample::Beam& beam = sample.GetBeam();
  nlohmann::json out = {{"projectile", beam.projectile},  {"sqrt_s", beam.sqrtS},
                        {"first_event", beam.firstEvent}, {"events", beam.events},
                        {"fragmented", fragmented},       {"rows", nlohmann::json::array()}};
  for (const Observable& o : observables) {
    out["rows"].push_back(o.ToJson());
  }
  // Needed even without diagnostics, because the failure counts below are taken from it.
  const nlohmann::json d = diagnosed.ToJson();
  out["failed"] = {{"model", d["failed_model"]},
                   {"fragmentation", d["failed_fragmentation"]},
                   {"decay", d["failed_decay"]}};
  out["first_failure"] = level.GetFirstFailure();
  const HxFragmentationStatistics& f = level.GetFragmentation().GetStatistics();
  out["fragmentation"] = {{"strings", f.strings},       {"two_hadron", f.twoHadron},
                          {"restarts", f.restarts},     {"fallbacks", f.fallbacks},
                          {"unsaved", f.unsaved},       {"light_with_string", f.lightWithString},
                          {"light_pairs", f.lightPairs}};
  if (diagnostics) {
    out["diagnostics"] = d;
  }
  return out;
}

nlohmann::json Evaluation::Run(const nlohmann::json& request) const {
  const auto start = std::chrono::steady_clock::now();
  // Without "lund" an empty object is read, which leaves the default parameters in force.
  const HxLundParameters parameters =
      ParameterJson::Lund(request.value("lund", nlohmann::json::object()));
  const nlohmann::json rows = request.value("rows", nlohmann::json::array());
  const bool diagnostics = request.value("diagnostics", false);
  nlohmann::json out = {{"lund", ParameterJson::ToJson(parameters)},
                        {"samples", nlohmann::json::array()},
                        {"strings", nlohmann::json::array()}};
  // Each sample gets a new HadronLevel with the same seed, so its result does not depend on the
  // samples run before it.
  for (const StringSample& s : samples) {
    out["samples"].push_back(RunSample(s, parameters, rows, diagnostics));
  }
  for (const SingleStrings& s : strings) {
    out["strings"].push_back(s.Run(parameters, seed));
  }
  out["seconds"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return out;
}

} // namespace hxtune
