// Tests of the sums a measured quantity accumulates, on final states made by hand.
#include "Observable.hh"

#include "TuneFixtures.hh"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using hxtest::DecayedHadron;
using hxtest::FinalHadron;
using Kind = hxtune::StringSample::Kind;
using nlohmann::json;

// Two events, a non-diffractive and a single-diffractive one, through rows of every quantity:
// the per-event X and Y of each, summed with their squares and product.
TEST(Observable, SumsEachQuantityOverTheEventsOfItsClass) {
  hxtune::FinalState first, second;
  first.Fill({FinalHadron(211, 0.4, 0.2), FinalHadron(-211, 0.6, -0.4), FinalHadron(111, 0.5, 0.),
              FinalHadron(321, 1.0, 0.3), FinalHadron(2212, 0.2, 3.0),
              DecayedHadron(113, 0.5, 0.1)});
  second.Fill({FinalHadron(211, 0.2, 0.1)});
  struct Case {
    json row;
    double events, sx, sy, sxx, syy, sxy;
  };
  const std::vector<Case> cases = {
      // charged in |eta| < 0.5: 3 and 1, over the width 1
      {{{"quantity", "dnch_deta"}, {"eta_max", 0.5}}, 2, 4, 2, 10, 2, 4},
      // only the non-diffractive event: one charged in |eta| < 0.25, over the width 0.5
      {{{"quantity", "dnch_deta"}, {"eta_max", 0.25}, {"class", "NSD"}}, 1, 2, 1, 4, 1, 2},
      {{{"quantity", "nch"}}, 2, 5, 2, 17, 2, 5},
      {{{"quantity", "species_mean"}, {"pdg", {211}}}, 2, 2, 2, 2, 2, 2},
      // K+ over pi+- in |y| < 0.5: 1 of 2, then 0 of 1
      {{{"quantity", "ratio"}, {"pdg", {321, -321}}, {"denominator", {211, -211}}, {"y_max", 0.5}},
       2,
       1,
       3,
       1,
       5,
       2},
      // pT of the charged in |eta| < 0.5: 0.4 + 0.6 + 1.0 of 3, then 0.2 of 1
      {{{"quantity", "mean_pt"}, {"eta_max", 0.5}}, 2, 2.2, 4, 4.04, 10, 6.2},
  };
  for (const Case& c : cases) {
    json row = c.row;
    row["id"] = "r";
    hxtune::Observable o(row);
    o.Add(first, Kind::NonDiffractive);
    o.Add(second, Kind::SingleDiffractive);
    const json out = o.ToJson();
    SCOPED_TRACE(row.dump());
    EXPECT_EQ(out["events"].get<double>(), c.events);
    EXPECT_NEAR(out["sx"].get<double>(), c.sx, 1e-12);
    EXPECT_NEAR(out["sy"].get<double>(), c.sy, 1e-12);
    EXPECT_NEAR(out["sxx"].get<double>(), c.sxx, 1e-12);
    EXPECT_NEAR(out["syy"].get<double>(), c.syy, 1e-12);
    EXPECT_NEAR(out["sxy"].get<double>(), c.sxy, 1e-12);
  }
}

TEST(Observable, RefusesRowsItCannotCompute) {
  const std::vector<json> bad = {
      {{"id", "r"}, {"quantity", "dnch_dy"}},
      {{"id", "r"}, {"quantity", "dnch_deta"}},                    // no window
      {{"id", "r"}, {"quantity", "species_mean"}},                 // no codes
      {{"id", "r"}, {"quantity", "ratio"}, {"pdg", {321}}},        // no denominator
      {{"id", "r"}, {"quantity", "nch"}, {"class", "NSD-like"}},   // no such class
      {{"id", "r"}, {"quantity", "dnch_deta"}, {"eta_max", -1.0}}, // empty window
  };
  for (const json& row : bad) {
    EXPECT_THROW(hxtune::Observable{row}, std::invalid_argument) << row.dump();
  }
}

} // namespace
