// Summary document and table of a run.
#include "output/RunSummary.hh"

#include "HxStringMomentumBalance.hh"
#include "analysis/HadronStatistics.hh"
#include "analysis/Histogram1D.hh"
#include "analysis/RunStatistics.hh"
#include "options/RunConfiguration.hh"
#include "options/TextEscape.hh"

#include <CLHEP/Units/SystemOfUnits.h>

#include <cmath>
#include <cstdio>

namespace hxqgs {

#ifndef HXQGS_VERSION
// Stands in when the build sets no version. The value goes into the document and into the text
// that RunId hashes, so two builds with different versions give the same run different ids.
#define HXQGS_VERSION "0.0.0"
#endif

using nlohmann::json;

namespace {

// NaN and infinities become null.
json Number(double v) {
  // A null also makes the table work: Text prints it as "-", whereas a stored NaN would reach
  // snprintf and come out as "nan".
  return std::isfinite(v) ? json(v) : json(nullptr);
}

// Mean, standard deviation and the counts of the values 0, 1, ... up to the largest filled.
json Distribution(const Histogram1D& h) {
  json d;
  d["mean"] = Number(h.GetMean());
  d["std"] = Number(h.GetStdDev());
  // One past the highest filled bin, so 0 when none is filled. Bins with entries 0, 3, 0, 2, 0, 0
  // give last = 4.
  std::size_t last = 0;
  for (std::size_t i = 0; i < h.GetNumberOfBins(); ++i) {
    if (h.GetBin(i).entries > 0) {
      last = i + 1;
    }
  }
  // An explicit array, because a default json is null and would stay null if nothing were pushed:
  // an empty histogram gives [].
  json counts = json::array();
  for (std::size_t i = 0; i < last; ++i) {
    // Empty bins below the last filled one are kept, so that the position in the array remains the
    // value: the example above is written as [0,3,0,2]. The cast makes the counts JSON integers.
    counts.push_back(static_cast<std::uint64_t>(h.GetBin(i).entries));
  }
  d["distribution"] = counts;
  d["overflow"] = static_cast<std::uint64_t>(h.GetOverflow().entries);
  return d;
}

// Unlike Distribution this gives no bin contents, only moments and counts. The mean and the
// standard deviation are passed on in the unit of the histogram's axis; a unit named in the
// caller's key has to be that one already.
json Spectrum(const Histogram1D& h) {
  const Histogram1D::Bin t = h.GetTotal();
  return {{"entries", static_cast<std::uint64_t>(t.entries)},
          {"mean", Number(h.GetMean())},
          {"std", Number(h.GetStdDev())},
          {"underflow", static_cast<std::uint64_t>(h.GetUnderflow().entries)},
          {"overflow", static_cast<std::uint64_t>(h.GetOverflow().entries)}};
}

// Turns one value of the document into a table cell. The format applies to floating-point numbers
// only and must hold exactly one conversion for a double.
std::string Text(const json& v, const char* format = "%.4g") {
  if (v.is_null()) {
    return "-";
  }
  // Tested before the general number case so that counts keep all their digits: "%.4g" would turn
  // 1234567 into 1.235e+06.
  if (v.is_number_integer() || v.is_number_unsigned()) {
    return v.dump();
  }
  if (v.is_number()) {
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), format, v.get<double>());
    return buffer;
  }
  // Returned as it is, since dump() would add quotes and escapes.
  if (v.is_string()) {
    return v.get<std::string>();
  }
  // Booleans, arrays and objects appear as their JSON text.
  return v.dump();
}

// One line of the table: two spaces, the key padded to 46 characters, a space, the value. Longer
// keys push the value to the right.
void Row(std::ostream& out, const std::string& key, const std::string& value) {
  char buffer[64];
  // Only the key passes through the fixed buffer, where snprintf would cut it after 63 characters
  // in all; the value is streamed and may have any length.
  std::snprintf(buffer, sizeof(buffer), "  %-46s ", key.c_str());
  out << buffer << value << '\n';
}

} // namespace

namespace {

// Dividing by a CLHEP unit turns an internal value into the number in that unit, which is the one
// the key's suffix names. The nested braces become JSON objects because each inner list is a pair
// that starts with a string.
void AddCollision(json& j, const RunConfiguration& c) {
  j["projectile"] = {{"name", c.projectileName},
                     {"pdg", c.projectilePdg},
                     {"mass_GeV", c.projectileMass / CLHEP::GeV}};
  j["target"] = {
      {"name", c.targetName}, {"A", c.targetA}, {"Z", c.targetZ}, {"pdg", c.TargetPdg()}};
  j["energy"] = {{"given_as", c.energyOption},
                 {"plab_GeV", c.plab / CLHEP::GeV},
                 {"elab_GeV", c.elab / CLHEP::GeV},
                 {"sqrt_snn_GeV", c.sqrtSNN / CLHEP::GeV},
                 {"nucleon_mass_GeV", c.nucleonMass / CLHEP::GeV},
                 {"rapidity_nn", c.rapidityNN}};
}

// Combines what was asked for (the configuration), what was done (the statistics) and what only
// the driver knows (the timing and the hadron-nucleon cross section in run).
void AddEvents(json& j, const RunConfiguration& c, const RunStatistics& s,
               const RunSummary::Run& run) {
  j["seed"] = c.seed;
  j["first_event"] = c.firstEvent;
  j["events_requested"] = c.events;
  j["events"] = s.GetEvents();
  j["events_failed"] = s.GetFailedEvents();
  j["failed_event_indices"] = s.GetFailedIndices();
  j["first_failure"] = s.GetFirstFailure().empty() ? json(nullptr) : json(s.GetFirstFailure());
  // 500 events in 2.5 s give 200 per second. Without a positive time the rate is set to NaN, which
  // Number writes as null, so that no infinite rate can appear.
  j["timing"] = {{"seconds", run.seconds},
                 {"events_per_second",
                  Number(run.seconds > 0.0 ? static_cast<double>(s.GetEvents()) / run.seconds
                                           : std::nan(""))}};
  // In CLHEP's internal units, where lengths are in mm, a millibarn is 1e-25 mm^2: a stored cross
  // section of 3e-24 becomes 30. A NaN, such as an inelastic cross section that was not given,
  // survives the division and becomes null.
  const double mb = CLHEP::millibarn;
  j["cross_sections_mb"] = {{"production", Number(s.GetProductionCrossSection() / mb)},
                            {"production_error", Number(s.GetProductionCrossSectionError() / mb)},
                            {"production_samples", s.GetCrossSectionSamples()},
                            {"inelastic_hadron_nucleon", Number(run.inelasticCrossSection / mb)}};
  j["wounded_nucleons"] = Distribution(s.WoundedNucleons());
  j["soft_interactions"] = Distribution(s.SoftInteractions());
  j["diffractive_interactions"] = Distribution(s.DiffractiveInteractions());
  j["cut_pomerons"] = Distribution(s.CutPomerons());
}

// How often the balance ended in each way; failed: the outcomes other than success.
json BalanceOutcomes(const RunStatistics& s, std::uint64_t& failed) {
  json outcomes;
  for (int i = 0; i < HxStringMomentumBalance::NumberOfStatuses; ++i) {
    // The cast needs the statuses to be numbered from 0 without gaps up to NumberOfStatuses.
    const auto status = static_cast<HxStringMomentumBalance::Status>(i);
    const std::uint64_t n = s.GetBalanceOutcomes(status);
    outcomes[HxStringMomentumBalance::StatusName(status)] = n;
    // Unchanged counts as a success as well as Balanced. PrintBalanceRows leaves out the same two
    // by their names, so a further successful status has to be added in both places.
    const bool success = status == HxStringMomentumBalance::Status::Unchanged ||
                         status == HxStringMomentumBalance::Status::Balanced;
    failed += success ? 0 : n;
  }
  return outcomes;
}

// The four-momentum balance of the events of one kind, at each stage.
json KindBalance(const RunStatistics& s, int k) {
  json kind = {{"events", s.GetEventsOfKind(k)}, {"balance_failed", s.GetBalanceFailures(k)}};
  for (int stage = 0; stage < RunStatistics::NumberOfStages; ++stage) {
    const RunStatistics::Balance& b = s.GetBalance(k, stage);
    // Zero when no event of this kind reached the stage. The means below then divide by zero, and
    // Number turns the result into null.
    const double n = static_cast<double>(b.events);
    // The maxima involve no division that would reveal an empty stage, so they are replaced by NaN
    // explicitly; otherwise their starting value would look like a measured one.
    kind[RunStatistics::StageName(stage)] = {
        {"mean_relative_energy", Number(b.sumEnergy / n)},
        {"max_relative_energy", Number(b.events > 0 ? b.maxEnergy : std::nan(""))},
        {"mean_relative_momentum", Number(b.sumMomentum / n)},
        {"max_relative_momentum", Number(b.events > 0 ? b.maxMomentum : std::nan(""))},
        {"mean_abs_energy_GeV", Number(b.sumAbsEnergy / n / CLHEP::GeV)},
        {"exact_energy", b.exactEnergy},
        {"exact_momentum", b.exactMomentum}};
  }
  return kind;
}

// Fills two keys from one loop over the event kinds: the plain counts in event_kinds and the
// details in energy_momentum_balance. In the latter the kinds share one object with "applied",
// "attempts", "failed" and "outcomes", so no kind may bear one of these names.
void AddBalance(json& j, const RunConfiguration& c, const RunStatistics& s) {
  json kinds;
  json balance;
  balance["applied"] = c.balance;
  balance["attempts"] = s.GetBalanceAttempts();
  std::uint64_t failed = 0;
  // Has to run before failed is stored, because the call sums it through the reference.
  const json outcomes = BalanceOutcomes(s, failed);
  balance["failed"] = failed;
  balance["outcomes"] = outcomes;
  for (int k = 0; k < RunStatistics::NumberOfEventKinds; ++k) {
    kinds[RunStatistics::EventKindName(k)] = s.GetEventsOfKind(k);
    balance[RunStatistics::EventKindName(k)] = KindBalance(s, k);
  }
  j["event_kinds"] = kinds;
  j["energy_momentum_balance"] = balance;
}

// One entry per string kind in each of three objects, under the same names, so that the numbers of
// a kind can be matched across them.
void AddStrings(json& j, const RunStatistics& s) {
  json perEvent;
  json mass;
  json rapidity;
  for (int k = 0; k < RunStatistics::NumberOfStringKinds; ++k) {
    const char* name = RunStatistics::StringKindName(k);
    perEvent[name] = Number(s.StringsPerEvent(k).GetMean());
    // No conversion is made here: the mass histogram has to be in GeV already, as the key says,
    // and likewise the impact parameter below in fm.
    mass[name] = Spectrum(s.StringMass(k));
    rapidity[name] = Spectrum(s.StringRapidity(k));
  }
  // Sits beside the kinds and is printed with them by PrintStringRows, so "total" cannot be the
  // name of a string kind.
  perEvent["total"] = Number(s.TotalStringsPerEvent().GetMean());
  j["strings_per_event"] = perEvent;
  j["string_mass_GeV"] = mass;
  j["string_rapidity_nn"] = rapidity;
  j["strings_without_rapidity"] = s.GetSpaceLikeStrings();
  j["broken_parton_pairs"] = s.GetBrokenPairs();
  const RunStatistics::DiffractiveSplits& splits = s.GetDiffractiveSplits();
  j["diffractive_split_ups"] = {{"pt_redraws", splits.ptRedraws},
                                {"collinear_pts", splits.collinearPts},
                                {"off_shell", splits.offShell}};
  j["events_at_kinetic_energy_limit"] = s.GetKineticEnergyLimitEvents();
  j["impact_parameter_fm"] = Spectrum(s.ImpactParameter());
}

// Hadron level: the frame of the densities and the stable set.
void AddFrame(json& j, const RunConfiguration& c, const HadronStatistics& h) {
  const EventKinematics& frame = h.GetRunFrame();
  // Indexed by the value of RunConfiguration::Frame, so the order has to follow the enumerators,
  // and a new enumerator needs its name here.
  const char* names[] = {"target", "nn", "beams"};
  // Stays null unless the frame is given by the two beams, since the momenta have a meaning only
  // then.
  json beams = nullptr;
  if (c.frame == RunConfiguration::Frame::Beams) {
    // Two plain numbers, not pairs starting with a string, so this list becomes an array:
    // projectile first, then target.
    beams = {c.projectileBeamMomentum / CLHEP::GeV, c.targetBeamMomentum / CLHEP::GeV};
  }
  j["frame"] = {{"name", names[static_cast<int>(c.frame)]},
                {"description", frame.GetFrameDescription()},
                {"beam_momenta_GeV", beams},
                {"rapidity_nn", frame.GetRapidityShift()}};
  j["stable_set"] = {{"base", c.decayAll ? "decay_all" : "primary"}, {"kept", c.stableCodes}};
}

// A measured number with its error and the count of events behind it. Number makes value and error
// null when they are not finite, while the count is written in any case.
json Value(double value, double error, std::uint64_t events) {
  return {{"value", Number(value)}, {"error", Number(error)}, {"events", events}};
}

// Charged particles, first as a multiplicity, then as central densities for each frame and event
// class, and after that the mean multiplicity of each species.
void AddCharged(json& j, const HadronStatistics& h) {
  const Histogram1D& n = h.ChargedMultiplicity();
  const double events = static_cast<double>(h.GetEvents());
  // These two texts only describe the cuts and apply nothing; they have to be kept in step with
  // the code that fills the densities. The frames are added to the same object below.
  json densities = {{"acceptance", "|eta| < 0.5"},
                    {"nsd_selection",
                     "at least one charged particle in 2.8 < eta < 5.1 and one in -3.7 < eta < "
                     "-1.7, in the frame of the density"}};
  for (int f = 0; f < HadronStatistics::NumberOfFrames; ++f) {
    json frame;
    for (int k = 0; k < HadronStatistics::NumberOfClasses; ++k) {
      // Each density carries its own event count, since a class such as "nsd" may hold fewer
      // events than the run.
      const HadronStatistics::Density& d = h.GetCentralDensity(f, k);
      frame[HadronStatistics::ClassName(k)] = Value(d.Mean(), d.Error(), d.events);
    }
    densities[HadronStatistics::FrameName(f)] = frame;
  }
  // The error of the mean is the standard deviation over the root of the number of events: 20 with
  // 10000 events gives 0.2. With no events the division has no finite result and the error is
  // null.
  j["charged"] = {{"multiplicity",
                   {{"mean", Number(n.GetMean())},
                    {"std", Number(n.GetStdDev())},
                    {"error", Number(n.GetStdDev() / std::sqrt(events))},
                    {"overflow", static_cast<std::uint64_t>(n.GetOverflow().entries)}}},
                  {"mean_pt_GeV", Number(h.GetMeanChargedPt() / CLHEP::GeV)},
                  {"dnch_deta", densities}};
  json species;
  for (int k = 0; k < HadronStatistics::NumberOfSpecies; ++k) {
    species[HadronStatistics::GetSpecies(k).name] = Number(h.GetMeanMultiplicity(k));
  }
  j["mean_multiplicities"] = species;
}

void AddConservation(json& j, const HadronStatistics& h) {
  const HadronStatistics::Conservation& c = h.GetConservation();
  // False when every event had unbalanced strings, or when there was none. The two maxima relative
  // to the initial state are then null instead of a number that no event supports; the other
  // maxima do not depend on it.
  const bool any = c.events > c.unbalancedEvents;
  j["final_state_conservation"] = {
      {"events", c.events},
      {"events_with_unbalanced_strings", c.unbalancedEvents},
      {"max_relative_energy", any ? Number(c.maxRelativeEnergy) : json(nullptr)},
      {"max_relative_momentum", any ? Number(c.maxRelativeMomentum) : json(nullptr)},
      {"max_relative_to_strings", Number(c.maxRelativeToStrings)},
      {"max_charge", c.maxCharge},
      {"max_baryon_number", c.maxBaryonNumber}};
}

// The string fates come from the counts in HadronStatistics, the rest from the fragmentation's own
// statistics. Only the two floating-point extremes need Number. The decays get a key of their own
// at the top level.
void AddFragmentation(json& j, const HadronStatistics& h) {
  using Fate = CollisionEvent::Fate;
  const HxFragmentationStatistics& f = h.GetFragmentation();
  j["fragmentation"] = {{"strings",
                         {{"fragmented", h.GetStringFates(Fate::Fragmented)},
                          {"one_hadron", h.GetStringFates(Fate::OneHadron)},
                          {"unsaved", h.GetStringFates(Fate::Unsaved)},
                          {"photon", h.GetStringFates(Fate::Photon)}}},
                        {"hadrons", f.hadrons},
                        {"two_hadron_strings", f.twoHadron},
                        {"restarts", f.restarts},
                        {"fallbacks", f.fallbacks},
                        {"light_strings_with_string", f.lightWithString},
                        {"light_strings_with_remnant", f.lightWithRemnant},
                        {"light_string_pairs", f.lightPairs},
                        {"light_strings_with_event", f.lightWithEvent},
                        {"light_baryon_pairs", f.lightBaryonPairs},
                        {"rescaled_events", f.rescaledEvents},
                        {"max_rescaling", Number(f.largestRescaling)},
                        {"resonance_channels_closed", f.channelsClosed},
                        {"resonance_mass_redraws", f.massRedraws},
                        {"resonance_mass_fallbacks", f.massFallbacks},
                        {"slow_z_envelopes", f.zSlowEnvelopes},
                        {"max_string_imbalance", Number(f.worstImbalance)}};
  const HxDecayer::Counts& d = h.GetDecays();
  j["decays"] = {{"decays", d.decays},
                 {"daughters", d.daughters},
                 {"closed_channel_decays", d.closedChannels},
                 {"closed_daughter_channels", d.closedDaughterChannels}};
}

// Without a hadron level none of these keys exists, not even as null; PrintHadronRows recognises
// that by the missing "charged".
void AddHadrons(json& j, const RunConfiguration& c, const RunStatistics& s) {
  const HadronStatistics* h = s.GetHadronLevel();
  if (h == nullptr) {
    return; // --strings-only: the summary of the string level alone
  }
  AddFrame(j, c, *h);
  AddCharged(j, *h);
  AddConservation(j, *h);
  AddFragmentation(j, *h);
}

void AddOutputs(json& j, const RunConfiguration& c, const RunSummary::Run& run) {
  // An output that was not written is null, not an empty string. plots_complete has three states:
  // null when no plots were asked for, otherwise true or false, and PrintOutputRows relies on the
  // difference.
  j["outputs"] = {
      {"histograms", run.histograms.empty() ? json(nullptr) : json(run.histograms)},
      {"hepmc", run.hepmc.empty() ? json(nullptr) : json(TextEscape::Lossless(run.hepmc))},
      {"plots", run.plots},
      {"plots_complete", c.plots ? json(run.plotsComplete) : json(nullptr)}};
  if (!run.hepmcInDirectory.empty()) {
    // Only then: what a later --force run into the directory takes away with it.
    j["outputs"]["hepmc_in_directory"] = TextEscape::Lossless(run.hepmcInDirectory);
  }
  // Paths given by the user may hold any bytes; JSON strings must be UTF-8.
  json warnings = json::array();
  for (const std::string& w : run.warnings) {
    // By default dump() throws on a string that is not UTF-8, so a single raw path would cost the
    // whole document.
    warnings.push_back(TextEscape::Lossless(w));
  }
  j["warnings"] = warnings;
}

} // namespace

std::string RunSummary::RunId(const RunConfiguration& c, const RunStatistics& s) {
  char plab[40];
  std::snprintf(plab, sizeof(plab), "%a", c.plab); // every bit of it
  // The spaces, the comma and the plus sign keep neighbouring numbers apart: A = 12, Z = 6 reads
  // "12,6" and cannot be mistaken for 1 and 26. Any change of the wording, even of a space,
  // changes the id of every run.
  const std::string text =
      std::string("hxqgs ") + HXQGS_VERSION + " " + std::to_string(c.projectilePdg) + " " +
      std::to_string(c.targetA) + "," + std::to_string(c.targetZ) + " " + plab +
      (c.balance ? " balance" : " no-balance") + " seed " + std::to_string(c.seed) + " events " +
      std::to_string(c.firstEvent) + "+" + std::to_string(c.events) + " done " +
      std::to_string(s.GetEvents()) + " failed " + std::to_string(s.GetFailedEvents());
  std::uint64_t hash = 14695981039346656037ull; // FNV-1a offset basis and prime
  for (const char ch : text) {
    // XOR first, then multiply, which is the order that makes it FNV-1a; the unsigned product
    // wraps modulo 2^64 as intended. The cast matters where char is signed: a byte above 127 would
    // be sign-extended and flip the upper bits too.
    hash = (hash ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
  }
  // 16 digits and the terminating zero; the format pads small hashes with zeros so that the length
  // is fixed.
  char id[17];
  std::snprintf(id, sizeof(id), "%016llx", static_cast<unsigned long long>(hash));
  return id;
}

// The Add functions write separate top-level keys, so their order does not matter: nlohmann::json
// keeps the keys of an object sorted by name.
json RunSummary::ToJson(const RunConfiguration& c, const RunStatistics& s, const Run& run) {
  json j;
  j["program"] = "hxqgs";
  j["version"] = HXQGS_VERSION;
  j["run_id"] = RunId(c, s);
  j["complete"] = run.complete;
  j["interrupted_by"] = run.interruptedBy.empty() ? json(nullptr) : json(run.interruptedBy);
  j["stopped_by"] =
      run.stoppedBy.empty() ? json(nullptr) : json(TextEscape::Lossless(run.stoppedBy));
  // Rank 0 is a valid rank, hence the comparison with >= 0; only a negative value means none.
  j["stopped_rank"] = run.stoppedRank >= 0 ? json(run.stoppedRank) : json(nullptr);
  AddCollision(j, c);
  AddEvents(j, c, s, run);
  AddBalance(j, c, s);
  AddStrings(j, s);
  AddHadrons(j, c, s);
  AddOutputs(j, c, run);
  return j;
}

namespace {

// The collision, the events and the interactions in them.
void PrintRunRows(std::ostream& out, const json& j) {
  out << "hxqgs " << Text(j["version"]) << ": " << Text(j["projectile"]["name"]) << " + "
      << Text(j["target"]["name"]) << " at plab = " << Text(j["energy"]["plab_GeV"], "%.6g")
      << " GeV/c, sqrt(s_NN) = " << Text(j["energy"]["sqrt_snn_GeV"], "%.5g") << " GeV\n";
  Row(out, "seed, run id", Text(j["seed"]) + ", " + Text(j["run_id"]));
  // Reads, for example, "800 of 1000 from index 0  (INCOMPLETE)".
  Row(out, "events",
      Text(j["events"]) + " of " + Text(j["events_requested"]) + " from index " +
          Text(j["first_event"]) + (j["complete"].get<bool>() ? "" : "  (INCOMPLETE)"));
  if (!j["stopped_by"].is_null()) {
    Row(out, "stopped by",
        Text(j["stopped_by"]) +
            (j["stopped_rank"].is_null() ? "" : " (rank " + Text(j["stopped_rank"]) + ")"));
  }
  Row(out, "failed events", Text(j["events_failed"]));
  Row(out, "events per second", Text(j["timing"]["events_per_second"], "%.1f"));
  const json& xs = j["cross_sections_mb"];
  Row(out, "production cross section [mb]",
      Text(xs["production"], "%.1f") + " +- " + Text(xs["production_error"], "%.1f"));
  Row(out, "hadron-nucleon inelastic [mb]", Text(xs["inelastic_hadron_nucleon"], "%.2f"));
  // The keys double as labels, underscores included, so renaming one in AddEvents has to be
  // repeated here.
  for (const char* key :
       {"wounded_nucleons", "soft_interactions", "diffractive_interactions", "cut_pomerons"}) {
    Row(out, std::string("mean ") + key,
        Text(j[key]["mean"], "%.3f") + "  (std " + Text(j[key]["std"], "%.3f") + ")");
  }
}

// Events and strings by kind.
void PrintStringRows(std::ostream& out, const json& j) {
  for (const auto& [kind, n] : j["event_kinds"].items()) {
    Row(out, "events " + kind, Text(n));
  }
  for (const auto& [kind, v] : j["strings_per_event"].items()) {
    Row(out, "strings per event, " + kind, Text(v, "%.3f"));
  }
  for (const auto& [kind, v] : j["string_mass_GeV"].items()) {
    Row(out, "mean string mass [GeV], " + kind, Text(v["mean"], "%.3f"));
  }
  for (const auto& [kind, v] : j["string_rapidity_nn"].items()) {
    Row(out, "mean string rapidity, " + kind, Text(v["mean"], "%.3f"));
  }
}

// Receives the energy_momentum_balance object alone, not the whole document.
void PrintBalanceRows(std::ostream& out, const json& balance) {
  Row(out, "string balance",
      std::string(balance["applied"].get<bool>() ? "applied" : "off (--no-balance)") +
          ", failed in " + Text(balance["failed"]) + " events");
  for (const auto& [outcome, n] : balance["outcomes"].items()) {
    // Only failures that occurred get a row. The two names have to equal what StatusName gives for
    // the successful statuses, or successes would be listed as failures.
    if (outcome != "unchanged" && outcome != "balanced" && n.get<std::uint64_t>() > 0) {
      Row(out, "  balance failures: " + outcome, Text(n));
    }
  }
  // Runs over the kind names instead of items(), because the object also holds "applied",
  // "attempts", "failed" and "outcomes", which have no stages.
  for (int k = 0; k < RunStatistics::NumberOfEventKinds; ++k) {
    const char* kind = RunStatistics::EventKindName(k);
    const json& v = balance[kind];
    // Two loops over the stages, so that before and after stand next to each other for the energy
    // and then for the momentum.
    for (const char* stage : {"before", "after"}) {
      Row(out, std::string("balance ") + kind + " |dE|/E " + stage,
          "mean " + Text(v[stage]["mean_relative_energy"], "%.2e") + "  max " +
              Text(v[stage]["max_relative_energy"], "%.2e"));
    }
    for (const char* stage : {"before", "after"}) {
      Row(out, std::string("balance ") + kind + " |dp|/E " + stage,
          "mean " + Text(v[stage]["mean_relative_momentum"], "%.2e") + "  max " +
              Text(v[stage]["max_relative_momentum"], "%.2e"));
    }
  }
}

void PrintHadronRows(std::ostream& out, const json& j) {
  // Has to come before any lookup below: operator[] on a const json must not be given a key that
  // is absent.
  if (!j.contains("charged")) {
    return;
  }
  Row(out, "frame", Text(j["frame"]["description"]));
  const json& charged = j["charged"];
  Row(out, "charged particles per event",
      Text(charged["multiplicity"]["mean"], "%.3f") + "  (std " +
          Text(charged["multiplicity"]["std"], "%.3f") + ")");
  Row(out, "charged <pT> [GeV]", Text(charged["mean_pt_GeV"], "%.4f"));
  // These names have to match FrameName and ClassName, which made the keys in AddCharged.
  for (const char* frame : {"run_frame", "nn_frame"}) {
    for (const char* k : {"all", "nsd"}) {
      const json& d = charged["dnch_deta"][frame][k];
      Row(out, std::string("dNch/deta |eta|<0.5, ") + frame + ", " + k,
          Text(d["value"], "%.3f") + " +- " + Text(d["error"], "%.3f") + "  (" + Text(d["events"]) +
              " events)");
    }
  }
  std::string species;
  // Joins the species into one cell, sorted by name, with two spaces between them.
  for (const auto& [name, v] : j["mean_multiplicities"].items()) {
    species += (species.empty() ? "" : "  ") + name + " " + Text(v, "%.3g");
  }
  Row(out, "mean multiplicities", species);
  const json& c = j["final_state_conservation"];
  // Both maxima print as "-" when no event with balanced strings was there to supply them.
  Row(out, "final state |dE|/E, |dp|/E max",
      Text(c["max_relative_energy"], "%.2e") + "  " + Text(c["max_relative_momentum"], "%.2e") +
          "  (" + Text(c["events_with_unbalanced_strings"]) + " events with unbalanced strings)");
  Row(out, "final state charge, baryon number max",
      Text(c["max_charge"]) + "  " + Text(c["max_baryon_number"]));
  const json& f = j["fragmentation"];
  Row(out, "strings fragmented, one hadron, unsaved",
      Text(f["strings"]["fragmented"]) + "  " + Text(f["strings"]["one_hadron"]) + "  " +
          Text(f["strings"]["unsaved"]));
  Row(out, "fragmentation restarts, fallbacks", Text(f["restarts"]) + "  " + Text(f["fallbacks"]));
  // The values follow the order of the words in the label; the label has to change with them.
  Row(out, "light strings by string, remnant, pairs, event",
      Text(f["light_strings_with_string"]) + "  " + Text(f["light_strings_with_remnant"]) + "  " +
          Text(f["light_string_pairs"]) + "  " + Text(f["light_strings_with_event"]) + "  (" +
          Text(f["rescaled_events"]) + " events rescaled)");
  Row(out, "resonance channels closed, mass fallbacks",
      Text(f["resonance_channels_closed"]) + "  " + Text(f["resonance_mass_fallbacks"]));
  Row(out, "decays (closed channels)",
      Text(j["decays"]["decays"]) + "  (" + Text(j["decays"]["closed_channel_decays"]) + ")");
}

void PrintOutputRows(std::ostream& out, const json& outputs) {
  Row(out, "histograms", Text(outputs["histograms"]));
  Row(out, "hepmc", Text(outputs["hepmc"]));
  std::string plots;
  for (const json& p : outputs["plots"]) {
    plots += (plots.empty() ? "" : " ") + p.get<std::string>();
  }
  // Null means that no plots were asked for, which is not incomplete. The type is tested first
  // because get<bool>() throws on a null.
  const bool incomplete =
      outputs["plots_complete"].is_boolean() && !outputs["plots_complete"].get<bool>();
  Row(out, "plots", (plots.empty() ? "-" : plots) + (incomplete ? "  (INCOMPLETE)" : ""));
}

} // namespace

// Expects a document as ToJson builds it. The lookups use operator[] on a const json, which
// neither adds a missing key nor reports it in a defined way, so a key renamed or dropped in an
// Add function has to be followed in the Print functions.
void RunSummary::PrintTable(std::ostream& out, const json& j) {
  PrintRunRows(out, j);
  PrintStringRows(out, j);
  PrintBalanceRows(out, j["energy_momentum_balance"]);
  PrintHadronRows(out, j);
  PrintOutputRows(out, j["outputs"]);
}

} // namespace hxqgs
