// Tests of the pomeron cross section: agreement with the hadron-proton reference data,
// probability properties, the distribution of cut pomerons, the inelastic reach, consistency of
// probabilities and integrated cross sections, the choice of parameter set by species and
// constants given in its place.
#include "HxPomeronCrossSection.hh"

#include "HxParticleDefinition.hh"
#include "HxParticleTable.hh"
#include "ReferenceCsv.hh"

#include <CLHEP/Units/PhysicalConstants.h>
#include <CLHEP/Units/SystemOfUnits.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

const double GeV2 = CLHEP::GeV * CLHEP::GeV;
const double mb = CLHEP::millibarn;
const double fm2 = CLHEP::fermi * CLHEP::fermi;

const HxParticleDefinition* Particle(int code) {
  const HxParticleDefinition* p = HxParticleTable::GetParticleTable()->FindParticle(code);
  if (p == nullptr) {
    throw std::runtime_error("particle " + std::to_string(code) + " missing in the catalogue");
  }
  return p;
}

// Rows of a reference CSV as column name -> text; '#' lines are returned as the header.
struct Table {
  std::vector<std::string> comments;
  std::vector<std::map<std::string, std::string>> rows;
};

Table ReadTable(const std::string& name) {
  Table t;
  t.rows = hxtest::ReadReferenceCsv(name, &t.comments);
  return t;
}

// The number that follows key in text.
double Number(const std::string& text, const std::string& key) {
  const std::size_t at = text.find(key);
  if (at == std::string::npos) {
    throw std::runtime_error("'" + key + "' not found in reference header");
  }
  return std::stod(text.substr(at + key.size()));
}

// The PDG fit formula of the total pp cross section as its CSV header states it (mb).
struct PdgFit {
  double m, b, eta1, eta2, z, y1, y2;
  static PdgFit FromHeader(const std::vector<std::string>& comments) {
    std::string header;
    for (const std::string& c : comments) {
      header += c + "\n";
    }
    PdgFit fit{Number(header, ", M="),
               Number(header, ", B="),
               Number(header, "eta1="),
               Number(header, "eta2="),
               0.,
               0.,
               0.};
    // "Z/Y1/Y2 (mb): pp 34.41/13.07/7.394, ..."
    const std::size_t list = header.find("Z/Y1/Y2");
    const std::size_t pp = header.find(" pp ", list);
    if (list == std::string::npos || pp == std::string::npos) {
      throw std::runtime_error("pp coefficients not found in reference header");
    }
    std::istringstream in(header.substr(pp + 4));
    char slash1 = 0, slash2 = 0;
    in >> fit.z >> slash1 >> fit.y1 >> slash2 >> fit.y2;
    if (!in || slash1 != '/' || slash2 != '/') {
      throw std::runtime_error("cannot read the pp coefficients of the reference header");
    }
    return fit;
  }
  double PPTotal(double sGeV2) const {
    const double mp = 0.938272;
    const double sm = std::pow(2. * mp + m, 2);
    return z + b * std::pow(std::log(sGeV2 / sm), 2) + y1 * std::pow(sm / sGeV2, eta1) -
           y2 * std::pow(sm / sGeV2, eta2);
  }
};

double Relative(double model, double data) {
  return model / data - 1.;
}

TEST(HxPomeronCrossSection, ProtonProtonTotalFollowsThePdgFitFrom10GeVTo13TeV) {
  const Table t = ReadTable("hadron-proton-total-pdg-fit.csv");
  const PdgFit fit = PdgFit::FromHeader(t.comments);
  const HxPomeronCrossSection pp(Particle(2212));
  for (const auto& row : t.rows) {
    const double sqrtS = std::stod(row.at("sqrt_s_GeV"));
    if (row.at("reaction") != "pp" || sqrtS < 9.7) {
      continue;
    }
    // the formula read from the header reproduces the tabulated values
    EXPECT_NEAR(fit.PPTotal(sqrtS * sqrtS), std::stod(row.at("sigma_tot_mb")), 0.02);
  }
  for (double sqrtS = 10.; sqrtS < 13001.; sqrtS *= 1.35) {
    const double data = fit.PPTotal(sqrtS * sqrtS);
    const double model = pp.GetTotalCrossSection(sqrtS * sqrtS * GeV2) / mb;
    EXPECT_LT(std::abs(Relative(model, data)), 0.025)
        << "sqrt(s) = " << sqrtS << " GeV: model " << model << " mb, PDG fit " << data << " mb";
  }
  const double at13TeV = pp.GetTotalCrossSection(13000. * 13000. * GeV2) / mb;
  EXPECT_LT(std::abs(Relative(at13TeV, fit.PPTotal(13000. * 13000.))), 0.025);
}

TEST(HxPomeronCrossSection, MesonProtonTotalsFollowTheChargeAveragedPdgFit) {
  const Table t = ReadTable("hadron-proton-total-pdg-fit.csv");
  // reaction pairs averaged, and the projectile that stands for them
  const std::vector<std::tuple<std::string, std::string, int>> pairs = {{"pi+p", "pi-p", 211},
                                                                        {"K+p", "K-p", 321}};
  for (const auto& [plus, minus, code] : pairs) {
    const HxPomeronCrossSection xs(Particle(code));
    std::map<std::string, double> sum;
    std::map<std::string, int> count;
    std::map<std::string, double> sqrtS;
    for (const auto& row : t.rows) {
      if (row.at("reaction") != plus && row.at("reaction") != minus) {
        continue;
      }
      const std::string p = row.at("p_lab_GeV");
      sum[p] += std::stod(row.at("sigma_tot_mb"));
      ++count[p];
      sqrtS[p] = std::stod(row.at("sqrt_s_GeV"));
    }
    int checked = 0;
    for (const auto& [p, total] : sum) {
      const double pLab = std::stod(p);
      if (pLab < 20. || pLab > 1000. || count[p] != 2) {
        continue;
      }
      const double data = total / 2.;
      const double model = xs.GetTotalCrossSection(sqrtS[p] * sqrtS[p] * GeV2) / mb;
      EXPECT_LT(std::abs(Relative(model, data)), 0.02)
          << plus << "/" << minus << " at " << p << " GeV/c: model " << model << " mb, data "
          << data << " mb";
      ++checked;
    }
    EXPECT_EQ(checked, 6) << plus; // 20, 50, 100, 200, 400, 1000 GeV/c
  }
}

// The mean of the measurements of one quantity ("tot", "inel", "el") at sqrt(s), of the sources
// that contain `source` (all when empty); NaN if none.
double MeasuredMean(const Table& t, double sqrtS, const std::string& quantity,
                    const std::string& source = "") {
  double sum = 0.;
  int n = 0;
  for (const auto& row : t.rows) {
    const std::string& value = row.at("sigma_" + quantity + "_mb");
    if (!value.empty() && std::stod(row.at("sqrt_s_GeV")) == sqrtS &&
        row.at("source").find(source) != std::string::npos) {
      sum += std::stod(value);
      ++n;
    }
  }
  return n > 0 ? sum / n : std::nan("");
}

TEST(HxPomeronCrossSection, ProtonProtonCrossSectionsMatchMeasurements) {
  // Where TOTEM and ATLAS both measured (7 and 13 TeV) they differ by more than their errors
  // (5.5 % in the total at 13 TeV); the model is held to their mean, and to ATLAS alone within
  // 3 % (total, inelastic) and 10 % (elastic). STAR's total and inelastic at 200 GeV lie 6 %
  // above the PDG fit, which the total follows within 2.5 %, and CDF's total at 1.8 TeV 7 %
  // above it; their tolerances allow for that. The elastic cross section is low at the LHC and
  // at 1.8 TeV because the pomeron intercept and C are held inside the ranges of published
  // quasi-eikonal fits, which keeps the number of cut pomerons near what multiplicities need
  // (docs/pomeron-fit.md, Notes); the elastic cross section enters no event.
  struct Case {
    double sqrtS; // GeV
    const char* quantity;
    double tolerance;   // relative
    const char* source; // a part of the data's source, or "" for the mean of all
  };
  const std::vector<Case> cases = {
      {23.5, "tot", 0.02, ""},        {23.5, "el", 0.10, ""},
      {52.8, "tot", 0.02, ""},        {52.8, "el", 0.11, ""},
      {200., "tot", 0.06, ""},        {200., "inel", 0.07, ""},
      {200., "el", 0.05, ""},         {546., "tot", 0.03, ""},
      {546., "el", 0.07, ""},         {1800., "tot", 0.06, ""},
      {1800., "el", 0.14, ""},        {2760., "inel", 0.03, ""},
      {7000., "tot", 0.03, ""},       {7000., "inel", 0.03, ""},
      {7000., "el", 0.10, ""},        {8000., "tot", 0.05, ""},
      {8000., "inel", 0.03, ""},      {8000., "el", 0.16, ""},
      {13000., "tot", 0.03, ""},      {13000., "inel", 0.03, ""},
      {13000., "el", 0.14, ""},       {7000., "tot", 0.03, "ATLAS"},
      {7000., "inel", 0.03, "ATLAS"}, {7000., "el", 0.10, "ATLAS"},
      {13000., "tot", 0.03, "ATLAS"}, {13000., "inel", 0.03, "ATLAS"},
      {13000., "el", 0.10, "ATLAS"},
  };
  const Table t = ReadTable("pp-measured.csv");
  const HxPomeronCrossSection pp(Particle(2212));
  for (const Case& c : cases) {
    const double s = c.sqrtS * c.sqrtS * GeV2;
    const std::string quantity = c.quantity;
    const double data = MeasuredMean(t, c.sqrtS, quantity, c.source);
    ASSERT_FALSE(std::isnan(data)) << c.sqrtS << " " << quantity << " " << c.source;
    const double model = (quantity == "tot"    ? pp.GetTotalCrossSection(s)
                          : quantity == "inel" ? pp.GetInelasticCrossSection(s)
                                               : pp.GetElasticCrossSection(s)) /
                         mb;
    EXPECT_LT(std::abs(Relative(model, data)), c.tolerance)
        << quantity << " at " << c.sqrtS << " GeV: model " << model << " mb, data " << data
        << " mb " << c.source;
  }
}

TEST(HxPomeronCrossSection, FixedTargetInelasticIsThirtyOneToThirtyTwoMillibarn) {
  // commonly quoted: 31-32 mb at 100-200 GeV/c; the model is held to that within 0.5 mb
  const HxPomeronCrossSection pp(Particle(2212));
  const double mp = Particle(2212)->GetPDGMass();
  for (double pLab : {100. * CLHEP::GeV, 200. * CLHEP::GeV}) {
    const double s = 2. * mp * mp + 2. * mp * std::sqrt(pLab * pLab + mp * mp);
    const double inel = pp.GetInelasticCrossSection(s) / mb;
    EXPECT_GT(inel, 30.5) << pLab / CLHEP::GeV;
    EXPECT_LT(inel, 32.5) << pLab / CLHEP::GeV;
  }
}

TEST(HxPomeronCrossSection, LowMassDiffractionIsFifteenToTwentyPercentOfInelastic) {
  const HxPomeronCrossSection pp(Particle(2212));
  for (double sqrtS : {20., 62., 200., 546., 1800., 7000.}) {
    const double s = sqrtS * sqrtS * GeV2;
    const double fraction = pp.GetDiffractiveCrossSection(s) / pp.GetInelasticCrossSection(s);
    EXPECT_GE(fraction, 0.15) << sqrtS;
    EXPECT_LE(fraction, 0.20) << sqrtS;
  }
}

// A grid from below the frozen energy dependence and threshold to beyond the LHC, and from
// head-on to far outside.
const std::vector<double> sGrid = {0.,  0.5, 3.52, 10.,    60., 400.,
                                   4e3, 4e4, 4e6,  1.69e8, 1e10};                          // GeV^2
const std::vector<double> b2Grid = {0., 0.01, 0.1, 0.3, 0.7, 1.5, 3., 6., 12., 30., 100.}; // fm^2
const std::vector<int> speciesCodes = {2212, 211, 321};

TEST(HxPomeronCrossSection, ProbabilitiesAreOrderedAndBounded) {
  for (int code : speciesCodes) {
    const HxPomeronCrossSection xs(Particle(code));
    for (double s : sGrid) {
      for (double b2 : b2Grid) {
        const double pInel = xs.GetInelasticProbability(s * GeV2, b2 * fm2);
        const double pDiff = xs.GetDiffractiveProbability(s * GeV2, b2 * fm2);
        const double pSoft = xs.GetNonDiffractiveProbability(s * GeV2, b2 * fm2);
        SCOPED_TRACE(::testing::Message() << code << " s=" << s << " b2=" << b2);
        EXPECT_GE(pDiff, 0.);
        EXPECT_LE(pDiff, pInel);
        EXPECT_LE(pInel, 1.);
        EXPECT_NEAR(pSoft, pInel - pDiff, 4e-16);
      }
    }
    // the profile falls off with b and is essentially zero far outside the hadron
    EXPECT_GT(xs.GetInelasticProbability(400. * GeV2, 0.),
              xs.GetInelasticProbability(400. * GeV2, 1. * fm2));
    EXPECT_LT(xs.GetInelasticProbability(400. * GeV2, 100. * fm2), 1e-6);
  }
}

TEST(HxPomeronCrossSection, ProfileFormsGiveTheSameBitsAsTheDirectForms) {
  for (int code : speciesCodes) {
    const HxPomeronCrossSection xs(Particle(code));
    for (double s : sGrid) {
      for (double b2 : b2Grid) {
        SCOPED_TRACE(::testing::Message() << code << " s=" << s << " b2=" << b2);
        const HxPomeronCrossSection::Profile profile = xs.GetProfile(s * GeV2, b2 * fm2);
        EXPECT_EQ(xs.GetInelasticProbability(profile),
                  xs.GetInelasticProbability(s * GeV2, b2 * fm2));
        EXPECT_EQ(xs.GetDiffractiveProbability(profile),
                  xs.GetDiffractiveProbability(s * GeV2, b2 * fm2));
        EXPECT_EQ(xs.GetNonDiffractiveProbability(profile),
                  xs.GetNonDiffractiveProbability(s * GeV2, b2 * fm2));
        const HxPomeronCrossSection::Probabilities both = xs.GetInelasticAndDiffractive(profile);
        EXPECT_EQ(both.inelastic, xs.GetInelasticProbability(profile));
        EXPECT_EQ(both.diffractive, xs.GetDiffractiveProbability(profile));
        for (int k : {0, 1, 2, 7, 40}) {
          EXPECT_EQ(xs.GetCutPomeronProbability(profile, k),
                    xs.GetCutPomeronProbability(s * GeV2, b2 * fm2, k))
              << k;
        }
      }
    }
  }
}

bool SameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(HxPomeronCrossSection, KeptEikonalGivesTheSameBitsAsTheEnergyForms) {
  std::vector<double> energies = sGrid;
  energies.insert(energies.end(), {std::numeric_limits<double>::quiet_NaN(),
                                   std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity()});
  std::vector<double> b2s = b2Grid;
  b2s.insert(b2s.end(),
             {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()});
  for (int code : speciesCodes) {
    const HxPomeronCrossSection xs(Particle(code));
    for (double s : energies) {
      const HxPomeronCrossSection::Eikonal eikonal = xs.GetEikonal(s * GeV2);
      for (double b2 : b2s) {
        SCOPED_TRACE(::testing::Message() << code << " s=" << s << " b2=" << b2);
        const HxPomeronCrossSection::Profile kept = xs.GetProfile(eikonal, b2 * fm2);
        const HxPomeronCrossSection::Profile direct = xs.GetProfile(s * GeV2, b2 * fm2);
        EXPECT_TRUE(SameBits(kept.pomeron, direct.pomeron));
        EXPECT_TRUE(SameBits(kept.reggeon, direct.reggeon));
      }
      for (double p : {0x1p-56, 1e-9, 1e-4, 0.2, 0.9, 0., -1.}) {
        EXPECT_TRUE(SameBits(xs.GetInelasticReach2(eikonal, p), xs.GetInelasticReach2(s * GeV2, p)))
            << code << " s=" << s << " p=" << p;
      }
    }
  }
}

TEST(HxPomeronCrossSection, InelasticBoundIsNeverInsideTheReach) {
  for (int code : speciesCodes) {
    const HxPomeronCrossSection xs(Particle(code));
    for (double s : sGrid) {
      const HxPomeronCrossSection::Eikonal eikonal = xs.GetEikonal(s * GeV2);
      for (double p : {0x1p-56, 1e-12, 1e-4, 0.2, 0.9}) {
        SCOPED_TRACE(::testing::Message() << code << " s=" << s << " p=" << p);
        const double bound = xs.GetInelasticBound2(eikonal, p);
        const double reach = xs.GetInelasticReach2(eikonal, p);
        EXPECT_GE(bound, reach);
        // the selection skips a nucleon beyond it without computing its probability
        for (double factor : {1., 1.01, 3.}) {
          EXPECT_LT(xs.GetInelasticProbability(eikonal.s, factor * bound), p) << factor;
        }
        if (p < 1e-3) {
          // loose, but not by much: a few lengths of the slower falling exchange
          EXPECT_LT((bound - reach) * std::min(eikonal.pomeronFall, eikonal.reggeonFall), 4.);
        }
      }
    }
    const HxPomeronCrossSection::Eikonal eikonal = xs.GetEikonal(60. * GeV2);
    EXPECT_EQ(xs.GetInelasticBound2(eikonal, 0.), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(xs.GetInelasticBound2(eikonal, std::nan(""))));
    EXPECT_TRUE(std::isnan(xs.GetInelasticBound2(xs.GetEikonal(std::nan("")), 1e-4)));
  }
}

// The selection rejects a flat number at or above the ceiling without the nucleon's eikonal,
// so the ceiling must lie above the computed probability at every s of its range, out into the
// tail where the probability underflows; where it is small it is also close to it.
TEST(HxPomeronCrossSection, InelasticCeilingIsNeverBelowTheProbabilityOfItsRange) {
  struct Range {
    double low, high; // GeV^2
  };
  std::vector<double> b2s = b2Grid;
  b2s.insert(b2s.end(), {50., 200., 400., 1000., 3000., 1e4}); // fm^2
  for (int code : speciesCodes) {
    const HxPomeronCrossSection xs(Particle(code));
    // the s of a bound nucleon with a 100 GeV/c and a 5.02 TeV proton; one point; below and
    // across the frozen energy dependence
    for (const Range& r : {Range{140., 260.}, Range{1.9e7, 3.1e7}, Range{60., 60.}, Range{0.5, 3.},
                           Range{1e10, 1e10}}) {
      const HxPomeronCrossSection::EikonalEnvelope envelope =
          xs.GetEikonalEnvelope(r.low * GeV2, r.high * GeV2);
      for (int i = 0; i <= 40; ++i) {
        const double s = (r.low + (r.high - r.low) * i / 40.) * GeV2;
        ASSERT_TRUE(envelope.Covers(s));
        const HxPomeronCrossSection::Eikonal eikonal = xs.GetEikonal(s);
        for (double b2 : b2s) {
          SCOPED_TRACE(::testing::Message() << code << " s=" << s << " b2=" << b2);
          const double p = xs.GetInelasticProbability(xs.GetProfile(eikonal, b2 * fm2));
          const double ceiling = HxPomeronCrossSection::GetInelasticCeiling(envelope, b2 * fm2);
          EXPECT_GE(ceiling, p);
          if (r.low == r.high && p > 1e-200 && p < 1e-3) {
            EXPECT_LT(ceiling, 1.25 * p); // only the quarter steps of 2^-x are given away
          }
          if (b2 * fm2 >= envelope.farImpactParameter2) {
            EXPECT_LE(ceiling, envelope.farCeiling);
          }
        }
      }
      // the one comparison of b^2 that decides far nucleons
      EXPECT_LT(envelope.farCeiling, 0x1p-58);
      for (double factor : {1., 1. + 1e-15, 1.001, 2.}) {
        EXPECT_LE(HxPomeronCrossSection::GetInelasticCeiling(envelope,
                                                             factor * envelope.farImpactParameter2),
                  envelope.farCeiling);
      }
    }
    // Ranges that it cannot bound cover nothing.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const Range& r : {Range{nan, 10.}, Range{10., nan}, Range{20., 10.}, Range{10., inf}}) {
      const HxPomeronCrossSection::EikonalEnvelope envelope =
          xs.GetEikonalEnvelope(r.low * GeV2, r.high * GeV2);
      EXPECT_FALSE(envelope.Covers(10. * GeV2));
      EXPECT_FALSE(envelope.Covers(15. * GeV2));
      EXPECT_GE(HxPomeronCrossSection::GetInelasticCeiling(envelope, 1. * fm2), 1.);
    }
    const HxPomeronCrossSection::EikonalEnvelope envelope = xs.GetEikonalEnvelope(10., 20.);
    EXPECT_TRUE(std::isnan(HxPomeronCrossSection::GetInelasticCeiling(envelope, nan)));
  }
}

// The selection rejects a flat number at or above the table's step without the nucleon's
// eikonal: each step must lie above the computed probability at every s of the range and every
// b^2 of its cell, right up to the cell's edges and beyond the last cell; at one s it is the
// probability at the cell's inner edge, so within one cell's fall of it.
TEST(HxPomeronCrossSection, InelasticCeilingTableIsNeverBelowTheProbabilityOfItsRange) {
  using Table = HxPomeronCrossSection::InelasticCeilingTable;
  struct Range {
    double low, high; // GeV^2
    double tightness; // at one s, the largest fall of the probability over half a cell (0: not
                      // checked); each step is the probability at its cell's inner edge
  };
  for (int code : speciesCodes) {
    const HxPomeronCrossSection xs(Particle(code));
    // a 100 GeV/c and a 5.02 TeV proton on bound nucleons; one point; across the frozen
    // energy dependence; far beyond the LHC
    for (const Range& r : {Range{140., 260., 0.}, Range{1.9e7, 3.1e7, 0.}, Range{200., 200., 1.2},
                           Range{0.5, 3., 0.}, Range{1e10, 1e10, 1.35}}) {
      SCOPED_TRACE(::testing::Message() << code << " s in [" << r.low << ", " << r.high << "]");
      const Table table(xs, r.low * GeV2, r.high * GeV2);
      ASSERT_TRUE(table.Covers(r.low * GeV2));
      ASSERT_TRUE(table.Covers(r.high * GeV2));
      const double far = xs.GetEikonalEnvelope(r.low * GeV2, r.high * GeV2).farImpactParameter2;
      // every cell's edges and middle, a few ulps either side, and the far tail
      std::vector<double> b2s;
      for (std::size_t k = 0; k <= Table::Cells; ++k) {
        const double edge = far * static_cast<double>(k) / Table::Cells;
        for (double b2 :
             {edge, std::nextafter(edge, 0.), std::nextafter(edge, 1.), edge * (1. - 1e-15),
              edge * (1. + 1e-15), edge + 0.5 * far / Table::Cells}) {
          b2s.push_back(b2);
        }
      }
      for (double factor : {1.5, 4., 100.}) {
        b2s.push_back(factor * far);
      }
      b2s.push_back(std::numeric_limits<double>::infinity());
      for (int i = 0; i <= 12; ++i) {
        const double s = (r.low + (r.high - r.low) * i / 12.) * GeV2;
        const HxPomeronCrossSection::Eikonal eikonal = xs.GetEikonal(s);
        for (double b2 : b2s) {
          const double p = xs.GetInelasticProbability(xs.GetProfile(eikonal, b2));
          ASSERT_GE(table.At(b2), p) << "s=" << s << " b2=" << b2 / fm2 << " fm^2";
        }
      }
      // Tight where the selection meets it: in the middle of each cell out to the last, no more
      // than the cell's fall (the probability at its inner edge) above the probability.
      const HxPomeronCrossSection::Eikonal middle = xs.GetEikonal(r.low * GeV2);
      for (std::size_t k = 0; r.tightness > 0. && k < Table::Cells; ++k) {
        const double b2 = far * (k + 0.5) / Table::Cells;
        const double p = xs.GetInelasticProbability(xs.GetProfile(middle, b2));
        const double inner =
            xs.GetInelasticProbability(xs.GetProfile(middle, far * k / Table::Cells));
        if (p > 1e-15 && p < 0.9) {
          EXPECT_LT(table.At(b2), (1. + 1e-6) * inner) << "b2=" << b2 / fm2 << " fm^2";
          EXPECT_LT(inner, r.tightness * p) << "b2=" << b2 / fm2 << " fm^2";
        }
      }
      // beyond the cells a single step of about 2^-60
      EXPECT_LT(table.At(far), 0x1p-58);
      EXPECT_EQ(table.At(std::numeric_limits<double>::infinity()), table.At(2. * far));
    }
    // No decision for b^2 that no nucleon has; nothing covered where the envelope has no bound.
    const Table table(xs, 140. * GeV2, 260. * GeV2);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(table.At(nan), inf);
    EXPECT_EQ(table.At(-1. * fm2), inf);
    for (const Range& r :
         {Range{nan, 10., 0.}, Range{10., nan, 0.}, Range{20., 10., 0.}, Range{10., inf, 0.}}) {
      const Table uncovered(xs, r.low * GeV2, r.high * GeV2);
      EXPECT_FALSE(uncovered.Covers(10. * GeV2));
      EXPECT_FALSE(uncovered.Covers(15. * GeV2));
      EXPECT_EQ(uncovered.At(1. * fm2), inf);
    }
    EXPECT_FALSE(Table().Covers(10. * GeV2));
    EXPECT_EQ(Table().At(1. * fm2), inf);
  }
}

// The series replaces the per-k probabilities in the cut-pomeron draw: it must give their
// bits, through the change from products to logarithms at large k or large means.
TEST(HxPomeronCrossSection, CutPomeronSeriesGivesTheBitsOfEachProbability) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<HxPomeronCrossSection::Profile> profiles = {
      {0., 0.},   {1e-300, 1e-300}, {1e-3, 2e-4}, {0.4, 0.1}, {3., 0.5}, {40., 2.},
      {160., 1.}, {300., 0.},       {nan, 0.1},   {inf, 0.},  {0.2, inf}};
  for (int code : speciesCodes) {
    const HxPomeronCrossSection xs(Particle(code));
    for (double s : {10., 400., 4e4, 2.5e7}) {
      for (double b2 : {0., 0.3, 1.5, 6.}) {
        profiles.push_back(xs.GetProfile(s * GeV2, b2 * fm2));
      }
    }
    for (const HxPomeronCrossSection::Profile& profile : profiles) {
      HxPomeronCrossSection::CutPomeronSeries series(xs, profile);
      for (int k = 1; k <= 80; ++k) {
        const double next = series.Next();
        EXPECT_TRUE(SameBits(next, xs.GetCutPomeronProbability(profile, k)))
            << code << " chi_P=" << profile.pomeron << " chi_R=" << profile.reggeon << " k=" << k
            << ": " << next;
      }
    }
  }
}

// Near threshold the eikonal of the strongly absorbed state is large head-on (2 lambda chi_P of
// some tens, more beyond the LHC), so the sums run far enough that the Poisson tail is below the
// tolerances.
double SumOfCutPomerons(const HxPomeronCrossSection& xs, const HxPomeronCrossSection::Profile& p,
                        int kMax) {
  double sum = 0.;
  for (int k = 1; k <= kMax; ++k) {
    sum += xs.GetCutPomeronProbability(p, k);
  }
  return sum;
}

TEST(HxPomeronCrossSection, CutPomeronProbabilitiesSumToTheNonDiffractivePart) {
  for (int code : speciesCodes) {
    const HxPomeronCrossSection xs(Particle(code));
    for (double s : sGrid) {
      for (double b2 : b2Grid) {
        const HxPomeronCrossSection::Profile profile = xs.GetProfile(s * GeV2, b2 * fm2);
        EXPECT_NEAR(SumOfCutPomerons(xs, profile, 1000), xs.GetNonDiffractiveProbability(profile),
                    1e-12)
            << code << " s=" << s << " b2=" << b2;
      }
    }
    EXPECT_EQ(xs.GetCutPomeronProbability(400. * GeV2, 0., 0), 0.);
    EXPECT_EQ(xs.GetCutPomeronProbability(400. * GeV2, 0., -3), 0.);
  }
}

TEST(HxPomeronCrossSection, CutReggeonsAddNoPomeronButCountAsOneCollision) {
  // A cut reggeon changes only the probability of k = 1: with the pomeron part of the profile
  // fixed, P(k >= 2) stays the same bit for bit and P(1) takes up all that the reggeon adds to
  // the non-diffractive probability.
  const HxPomeronCrossSection xs(Particle(2212));
  using Profile = HxPomeronCrossSection::Profile;
  for (double chiP : {0., 1e-3, 0.2, 1., 5.}) {
    for (double chiR : {1e-3, 0.1, 1., 10.}) {
      SCOPED_TRACE(::testing::Message() << "chi_P=" << chiP << " chi_R=" << chiR);
      const Profile pomeronOnly{chiP, 0.};
      const Profile both{chiP, chiR};
      for (int k : {2, 3, 6}) {
        EXPECT_EQ(xs.GetCutPomeronProbability(both, k),
                  xs.GetCutPomeronProbability(pomeronOnly, k));
      }
      const double added =
          xs.GetNonDiffractiveProbability(both) - xs.GetNonDiffractiveProbability(pomeronOnly);
      EXPECT_GT(added, 0.);
      EXPECT_NEAR(xs.GetCutPomeronProbability(both, 1) -
                      xs.GetCutPomeronProbability(pomeronOnly, 1),
                  added, 1e-15);
    }
  }
  // no pomeron at all: every non-diffractive interaction has k = 1
  const Profile reggeonOnly{0., 0.7};
  EXPECT_NEAR(xs.GetCutPomeronProbability(reggeonOnly, 1),
              xs.GetNonDiffractiveProbability(reggeonOnly), 1e-16);
  EXPECT_EQ(xs.GetCutPomeronProbability(reggeonOnly, 2), 0.);
}

// Simpson rule of 2 pi b f(b^2) db in b, independent of the model's own quadrature.
template <class F> double IntegrateOverImpactParameter(F probability, int n = 2000) {
  const double bMax = 15. * CLHEP::fermi;
  const double h = bMax / n; // n even
  double sum = 0.;
  for (int i = 0; i <= n; ++i) {
    const double b = i * h;
    const double w = (i == 0 || i == n) ? 1. : (i % 2 == 1 ? 4. : 2.);
    sum += w * 2. * CLHEP::pi * b * probability(b * b);
  }
  return sum * h / 3.;
}

TEST(HxPomeronCrossSection, MeanNumberOfCutPomeronsRisesWithEnergy) {
  // pp, non-diffractive, integrated over b; the sums over k end where the tail is negligible
  const HxPomeronCrossSection pp(Particle(2212));
  double previous = 0.;
  for (double sqrtS : {5., 6.3, 10., 20., 50., 100., 200., 546., 1800., 7000., 13000.}) {
    const double s = sqrtS * sqrtS * GeV2;
    double tail = 0.;
    auto momentAndNorm = [&](bool moment) {
      return IntegrateOverImpactParameter(
          [&](double b2) {
            const HxPomeronCrossSection::Profile profile = pp.GetProfile(s, b2);
            const double nonDiffractive = pp.GetNonDiffractiveProbability(profile);
            double sum = 0., weighted = 0.;
            for (int k = 1; k <= 1000 && sum < (1. - 1e-13) * nonDiffractive; ++k) {
              const double pk = pp.GetCutPomeronProbability(profile, k);
              sum += pk;
              weighted += k * pk;
            }
            tail = std::max(tail, nonDiffractive - sum);
            return moment ? weighted : sum;
          },
          400);
    };
    const double mean = momentAndNorm(true) / momentAndNorm(false);
    EXPECT_LT(tail, 1e-12) << sqrtS;
    EXPECT_GT(mean, previous) << "sqrt(s) = " << sqrtS << " GeV";
    EXPECT_GE(mean, 1.);
    previous = mean;
  }
}

TEST(HxPomeronCrossSection, IntegratedProbabilitiesGiveTheCrossSections) {
  for (int code : speciesCodes) {
    const HxPomeronCrossSection xs(Particle(code));
    for (double sqrtS : {2.5, 7.7, 20., 200., 13000.}) {
      const double s = sqrtS * sqrtS * GeV2;
      SCOPED_TRACE(::testing::Message() << code << " sqrt(s)=" << sqrtS);
      const double inel = IntegrateOverImpactParameter(
          [&](double b2) { return xs.GetInelasticProbability(s, b2); });
      const double diff = IntegrateOverImpactParameter(
          [&](double b2) { return xs.GetDiffractiveProbability(s, b2); });
      const double soft = IntegrateOverImpactParameter(
          [&](double b2) { return xs.GetNonDiffractiveProbability(s, b2); });
      const double total = xs.GetTotalCrossSection(s);
      const double elastic = xs.GetElasticCrossSection(s);
      EXPECT_NEAR(xs.GetInelasticCrossSection(s) / inel, 1., 1e-6);
      EXPECT_NEAR(xs.GetDiffractiveCrossSection(s) / diff, 1., 1e-6);
      EXPECT_NEAR((total - elastic) / inel, 1., 1e-6);
      EXPECT_NEAR((soft + diff) / inel, 1., 1e-6);
      EXPECT_GT(elastic, 0.);
      EXPECT_GT(total, 0.);
    }
  }
}

TEST(HxPomeronCrossSection, InelasticReachIsWhereTheProbabilityFallsToTheRequestedOne) {
  for (int code : speciesCodes) {
    const HxPomeronCrossSection xs(Particle(code));
    for (double sGeV2 : {3.52, 60., 4e4, 1.69e8}) {
      const double s = sGeV2 * GeV2;
      const double headOn = xs.GetInelasticProbability(s, 0.);
      double previous = std::numeric_limits<double>::infinity();
      for (double fraction : {1e-12, 1e-6, 1e-3, 0.05, 0.3, 0.6, 0.9, 0.999, 1.}) {
        const double p = fraction * headOn;
        SCOPED_TRACE(::testing::Message() << code << " s=" << sGeV2 << " p=" << p);
        const double reach = xs.GetInelasticReach2(s, p);
        EXPECT_NEAR(xs.GetInelasticProbability(s, reach), p, 1e-10 * p);
        EXPECT_LT(reach, previous); // monotone: a larger probability is reached less far out
        previous = reach;
      }
      EXPECT_LT(xs.GetInelasticReach2(s, 1e-9), 100. * fm2); // the model's own range, no further
      EXPECT_EQ(xs.GetInelasticReach2(s, std::nextafter(headOn, 2.)), 0.);
      EXPECT_EQ(xs.GetInelasticReach2(s, 1.), 0.);
      EXPECT_EQ(xs.GetInelasticReach2(s, 0.), std::numeric_limits<double>::infinity());
    }
  }
}

TEST(HxPomeronCrossSection, RepeatedAndAlternatingEnergiesGiveTheSameAnswers) {
  // a one-entry cache keyed on s must never hand back the numbers of another energy
  const HxPomeronCrossSection shared(Particle(2212));
  const std::vector<double> sequence = {60., 60., 61., 4e4, 60., 4e4, 61.};
  for (double s : sequence) {
    const HxPomeronCrossSection fresh(Particle(2212));
    const double b2 = 0.4 * fm2;
    EXPECT_EQ(shared.GetInelasticProbability(s * GeV2, b2),
              fresh.GetInelasticProbability(s * GeV2, b2));
    EXPECT_EQ(shared.GetCutPomeronProbability(s * GeV2, b2, 2),
              fresh.GetCutPomeronProbability(s * GeV2, b2, 2));
    EXPECT_EQ(shared.GetInelasticReach2(s * GeV2, 0.2), fresh.GetInelasticReach2(s * GeV2, 0.2));
  }
  const HxPomeronCrossSection fresh(Particle(2212));
  EXPECT_EQ(shared.GetTotalCrossSection(61. * GeV2), fresh.GetTotalCrossSection(61. * GeV2));
}

TEST(HxPomeronCrossSection, ParameterSetFollowsTheProjectileSpecies) {
  // groups of PDG codes that share one parameter set
  const std::vector<std::vector<int>> groups = {
      {2212, 2112, -2212, -2112, 3122, -3122, 3222, 3312, -3334, 2224}, // baryon number != 0
      {211, -211, 111, 22, 221, 113, 223, 333},                         // pion-like, photon
      {321, -321, 311, 130, 310},                                       // net strangeness
  };
  const double s = 400. * GeV2;
  std::vector<double> groupValue;
  for (const auto& group : groups) {
    const double first = HxPomeronCrossSection(Particle(group.front())).GetTotalCrossSection(s);
    for (int code : group) {
      EXPECT_EQ(HxPomeronCrossSection(Particle(code)).GetTotalCrossSection(s), first) << code;
    }
    groupValue.push_back(first);
  }
  // nucleon > pion > kaon, as the measured totals
  EXPECT_GT(groupValue[0], groupValue[1]);
  EXPECT_GT(groupValue[1], groupValue[2]);
  EXPECT_THROW(HxPomeronCrossSection(nullptr), std::invalid_argument);
}

// The constants of a species given back to the constructor make the same cross section bit
// for bit; a set out of range is refused.
TEST(HxPomeronCrossSection, ConstantsGivenAreTheSpeciesOnesOrRefused) {
  for (int code : {2212, 211, 321}) {
    const HxPomeronCrossSection fitted(Particle(code));
    const HxPomeronCrossSection given(HxPomeronCrossSection::GetFittedParameters(Particle(code)));
    for (double s : {1. * GeV2, 400. * GeV2, 1.69e8 * GeV2}) {
      EXPECT_EQ(given.GetTotalCrossSection(s), fitted.GetTotalCrossSection(s)) << code;
      EXPECT_EQ(given.GetCutPomeronProbability(s, 0.3 * fm2, 3),
                fitted.GetCutPomeronProbability(s, 0.3 * fm2, 3))
          << code;
    }
  }
  using P = HxPomeronCrossSection::Parameters;
  const P fit = HxPomeronCrossSection::GetFittedParameters(Particle(2212));
  const std::vector<std::pair<const char*, void (*)(P&)>> bad = {
      {"NaN delta", [](P& p) { p.delta = std::numeric_limits<double>::quiet_NaN(); }},
      {"no coupling", [](P& p) { p.gamma = 0.; }},
      {"negative reggeon coupling", [](P& p) { p.reggeonGamma = -1. * fm2; }},
      {"no pomeron width", [](P& p) { p.r2 = -p.alphaPrime * std::log(p.sFreeze / p.s0); }},
      {"weight above one",
       [](P& p) {
         p.weight = {1.2, -0.2};
       }},
      {"weights not adding up", [](P& p) { p.weight[1] += 0.1; }},
      {"weak state not absorbing", [](P& p) { p.strength[0] = 0.; }},
      {"strong state the weaker", [](P& p) { p.strength[1] = 0.5 * p.strength[0]; }},
  };
  EXPECT_NO_THROW(HxPomeronCrossSection{fit});
  for (const auto& [what, change] : bad) {
    P p = fit;
    change(p);
    EXPECT_THROW(HxPomeronCrossSection{p}, std::invalid_argument) << what;
  }
}

} // namespace
