// Tests of a request over samples of the driver's events: the same answer every time, sums of
// event ranges that add up to the whole range's, and classes that agree with the event types.
#include "Evaluation.hh"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using nlohmann::json;

// Each sample gets the same seed, 7, and differs only in its range, so tests can cut one run of
// events into pieces: first is the number of the first event and events is a count, not an end.
hxtune::StringSample Sample(std::uint64_t first, std::uint64_t events) {
  hxtune::StringSample::Beam beam;
  beam.projectile = "pbar";
  beam.sqrtS = 200.0;
  beam.firstEvent = first;
  beam.events = events;
  return hxtune::StringSample(beam, 7, std::nullopt);
}

// The order of the rows matters: the split test finds the NSD row by its index, 1. The diagnostics
// flag is set because that test also reads the single-diffractive count.
json Request() {
  const json base = {{"projectile", "pbar"}, {"sqrt_s", 200.0}};
  json inel = base, nsd = base, pt = base;
  inel.update({{"id", "inel"}, {"quantity", "dnch_deta"}, {"eta_max", 0.5}, {"class", "INEL"}});
  nsd.update({{"id", "nsd"}, {"quantity", "nch"}, {"class", "NSD"}});
  pt.update({{"id", "pt"}, {"quantity", "mean_pt"}, {"eta_max", 2.4}});
  return {{"lund", {{"b", 1.5}}}, {"rows", {inel, nsd, pt}}, {"diagnostics", true}};
}

TEST(Evaluation, SplitRangesAddUpAndEveryRunIsTheSame) {
  const std::vector<hxtune::StringSample> whole = {Sample(0, 120)};
  // The ranges meet without gap or overlap: events 0 to 49, then 50 to 119, the same 120 as the
  // whole.
  const std::vector<hxtune::StringSample> parts = {Sample(0, 50), Sample(50, 70)};
  const std::vector<hxtune::SingleStrings> none;
  const hxtune::Evaluation one(whole, none, 7), two(parts, none, 7);
  const json a = one.Run(Request());
  EXPECT_EQ(one.Run(Request())["samples"], a["samples"]);
  const json b = two.Run(Request());
  const json& rows = a["samples"][0]["rows"];
  ASSERT_EQ(rows.size(), 3u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (const char* sum : {"events", "sx", "sy", "sxx", "syy", "sxy"}) {
      // Adding in two parts rounds differently from adding in one, so the match is not exact. The
      // tolerance is relative for large sums and stays at 1e-9 for a sum of zero.
      EXPECT_NEAR(b["samples"][0]["rows"][i][sum].get<double>() +
                      b["samples"][1]["rows"][i][sum].get<double>(),
                  rows[i][sum].get<double>(), 1e-9 * (1.0 + rows[i][sum].get<double>()))
          << rows[i]["id"] << " " << sum;
    }
  }
  // every generated event fragmented or counted; NSD is INEL without single diffraction
  const json& s = a["samples"][0];
  const json& d = s["diagnostics"];
  EXPECT_EQ(s["fragmented"].get<double>() + s["failed"]["model"].get<double>() +
                s["failed"]["fragmentation"].get<double>() + s["failed"]["decay"].get<double>(),
            120.0);
  // Row 1 is the NSD row, without an eta window, so it must count each fragmented event except the
  // single-diffractive ones.
  EXPECT_EQ(rows[1]["events"].get<double>(),
            s["fragmented"].get<double>() - d["single_diffractive"].get<double>());
  // With no single-diffractive event the check above could not tell NSD from INEL.
  EXPECT_GT(d["single_diffractive"].get<double>(), 0.0);
  EXPECT_EQ(a["lund"]["b"].get<double>(), 1.5);
}

TEST(Evaluation, BadRequestsRaise) {
  const std::vector<hxtune::StringSample> samples = {Sample(0, 5)};
  const std::vector<hxtune::SingleStrings> none;
  const hxtune::Evaluation e(samples, none, 7);
  EXPECT_THROW(e.Run({{"lund", {{"bee", 1.0}}}}), std::invalid_argument);
  // The row is complete apart from its quantity, which is not a known one, so the throw comes from
  // that name.
  json row = {{"id", "x"}, {"projectile", "pbar"}, {"sqrt_s", 200.0}, {"quantity", "eta"}};
  EXPECT_THROW(e.Run({{"rows", {row}}}), std::invalid_argument);
  hxtune::StringSample::Beam beam;
  beam.projectile = "unicorn";
  beam.sqrtS = 200.0;
  beam.events = 1;
  // An unknown projectile is refused when the sample is built, before there is an evaluation to
  // run.
  EXPECT_THROW(hxtune::StringSample(beam, 7, std::nullopt), std::invalid_argument);
}

} // namespace
