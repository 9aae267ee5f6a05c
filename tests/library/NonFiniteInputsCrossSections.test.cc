// What the annihilation cross-sections do with NaN and infinite energies: a table of cases,
// each with the outcome its header states.
#include "HxASCCrossSection.hh"
#include "HxAnnihilationCrossSection.hh"
#include "HxGammaAnnCrossSection.hh"
#include "NonFiniteCases.hh"
#include "NonFiniteValues.hh"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace hxtest::nonfinite;

// Pairs each non-finite energy with two cases: one calls the single-channel sections and the
// combined one together, the other asks for a pair with no channel.
TEST_F(NonFiniteInputs, AnnihilationCrossSections) {
  const HxASCCrossSection pionProton(211, 2212, 13.7, 27.8, 0.45, 0.079);
  const HxGammaAnnCrossSection photon;
  const HxAnnihilationCrossSection all;
  std::vector<Case> cases;
  for (const NonFinite& v : kNonFinite) {
    const double x = v.value;
    // A NaN must come out as NaN from all four calls. Both infinities, -inf included, must give
    // +inf.
    const Expectation e = std::isnan(x) ? Kind(Expect::AllNaN) : Exactly({kInf, kInf, kInf, kInf});
    cases.push_back({std::string("x = ") + v.name,
                     [&, x] {
                       return One({pionProton.GetXsec(x), photon.GetXsec(x),
                                   all.GetXsec(211, 2212, x), all.GetXsec(22, 2212, x)});
                     },
                     e});
    // A pair without a channel gives exactly zero, even for a NaN energy.
    cases.push_back({std::string("no channel, x = ") + v.name,
                     [&, x] { return One({all.GetXsec(1, 1, x)}); }, Exactly({0.})});
  }
  Check(cases);
}

} // namespace
