// Tests of the pomeron cross section: agreement with the hadron-proton reference data,
// probability properties, consistency of probabilities and integrated cross sections, and
// the choice of parameter set by projectile species.
#include "HxPomeronCrossSection.hh"

#include "HxParticleDefinition.hh"
#include "HxParticleTable.hh"

#include <CLHEP/Units/PhysicalConstants.h>
#include <CLHEP/Units/SystemOfUnits.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Energies squared and areas are written below as plain GeV^2, fm^2 and mb; these factors convert
// arguments on the way into the model and divide results on the way out.
const double GeV2 = CLHEP::GeV * CLHEP::GeV;
const double mb = CLHEP::millibarn;
const double fm2 = CLHEP::fermi * CLHEP::fermi;

// Throws with the missing code in the message, so that a gap in the catalogue is not mistaken for
// the invalid_argument the cross section raises on a null particle.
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

// The first line that is neither empty nor a '#' line names the columns, and each later one
// becomes a row. Fields are split at plain commas, with no quoting and no trimming of blanks.
Table ReadTable(const std::string& name) {
  std::ifstream in(std::string(HX_REFERENCE_DIR) + "/" + name);
  if (!in) {
    throw std::runtime_error("cannot open reference file " + name);
  }
  Table t;
  std::vector<std::string> columns;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) {
      continue;
    }
    if (line[0] == '#') {
      t.comments.push_back(line);
      continue;
    }
    std::vector<std::string> fields;
    std::stringstream ss(line);
    std::string field;
    while (std::getline(ss, field, ',')) {
      fields.push_back(field);
    }
    if (columns.empty()) {
      columns = fields;
      continue;
    }
    std::map<std::string, std::string> row;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      // A short line is padded with empty text, so that row.at() finds each named column. getline
      // yields no field after a trailing comma: "a,b," under three columns gives two fields and an
      // empty third. Fields beyond the last column are dropped.
      row[columns[i]] = i < fields.size() ? fields[i] : "";
    }
    t.rows.push_back(row);
  }
  return t;
}

// The number that follows key in text.
double Number(const std::string& text, const std::string& key) {
  const std::size_t at = text.find(key);
  if (at == std::string::npos) {
    throw std::runtime_error("'" + key + "' not found in reference header");
  }
  // stod skips leading blanks and stops at the first character that cannot continue a number, so
  // the rest of the header may follow directly. Only the first occurrence of key counts, which is
  // why some keys carry a leading comma and blank.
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
    // The last three members are placeholders here; the stream extraction below fills them from
    // the coefficient list.
    PdgFit fit{Number(header, ", M="),
               Number(header, ", B="),
               Number(header, "eta1="),
               Number(header, "eta2="),
               0.,
               0.,
               0.};
    // "Z/Y1/Y2 (mb): pp 34.41/13.07/7.394, ..."
    const std::size_t list = header.find("Z/Y1/Y2");
    // Searching from the list heading passes over earlier mentions of pp. If the heading is
    // missing, the search starts at npos and also returns npos, so one test afterwards covers both
    // failures.
    const std::size_t pp = header.find(" pp ", list);
    if (list == std::string::npos || pp == std::string::npos) {
      throw std::runtime_error("pp coefficients not found in reference header");
    }
    // The 4 skips " pp " itself. From "34.41/13.07/7.394, ..." the stream then takes 34.41, a
    // slash, 13.07, a slash and 7.394, and stops at the comma. Checking both separators catches a
    // list laid out differently.
    std::istringstream in(header.substr(pp + 4));
    char slash1 = 0, slash2 = 0;
    in >> fit.z >> slash1 >> fit.y1 >> slash2 >> fit.y2;
    if (!in || slash1 != '/' || slash2 != '/') {
      throw std::runtime_error("cannot read the pp coefficients of the reference header");
    }
    return fit;
  }
  // Takes s in GeV^2, which must be positive for the logarithm, and returns mb. At s = sm the
  // logarithm vanishes and both powers are 1, leaving z + y1 - y2; with the coefficients quoted
  // above that is 34.41 + 13.07 - 7.394 = 40.086 mb. The y2 term is subtracted because this is pp;
  // for antiproton-proton it would be added.
  double PPTotal(double sGeV2) const {
    const double mp = 0.938272;
    const double sm = std::pow(2. * mp + m, 2);
    return z + b * std::pow(std::log(sGeV2 / sm), 2) + y1 * std::pow(sm / sGeV2, eta1) -
           y2 * std::pow(sm / sGeV2, eta2);
  }
};

// Signed relative deviation: a model value of 42 against data of 40 gives 0.05, so callers take
// the absolute value before comparing with a tolerance.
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
  // Geometric steps spread the points evenly in log(s). The 24th and last point lies near 9.9 TeV,
  // since the next step would pass 13001, and so 13 TeV is checked separately after the loop.
  for (double sqrtS = 10.; sqrtS < 13001.; sqrtS *= 1.35) {
    const double data = fit.PPTotal(sqrtS * sqrtS);
    const double model = pp.GetTotalCrossSection(sqrtS * sqrtS * GeV2) / mb;
    EXPECT_LT(std::abs(Relative(model, data)), 0.05)
        << "sqrt(s) = " << sqrtS << " GeV: model " << model << " mb, PDG fit " << data << " mb";
  }
  const double at13TeV = pp.GetTotalCrossSection(13000. * 13000. * GeV2) / mb;
  EXPECT_LT(std::abs(Relative(at13TeV, fit.PPTotal(13000. * 13000.))), 0.05);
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
      // The momentum is kept as text and used as the map key, so the two charges pair up only if
      // the table writes their momentum identically. No floating-point comparison is involved.
      sum[p] += std::stod(row.at("sigma_tot_mb"));
      ++count[p];
      sqrtS[p] = std::stod(row.at("sqrt_s_GeV"));
    }
    int checked = 0;
    for (const auto& [p, total] : sum) {
      const double pLab = std::stod(p);
      // Halving the sum is an average only when both charges contributed, so a momentum tabulated
      // for one charge is skipped. The limits themselves, 20 and 1000 GeV/c, are included.
      if (pLab < 20. || pLab > 1000. || count[p] != 2) {
        continue;
      }
      const double data = total / 2.;
      const double model = xs.GetTotalCrossSection(sqrtS[p] * sqrtS[p] * GeV2) / mb;
      EXPECT_LT(std::abs(Relative(model, data)), 0.05)
          << plus << "/" << minus << " at " << p << " GeV/c: model " << model << " mb, data "
          << data << " mb";
      ++checked;
    }
    // Guards against a filter or key mismatch that would skip rows and let the loop pass with
    // nothing compared.
    EXPECT_EQ(checked, 6) << plus; // 20, 50, 100, 200, 400, 1000 GeV/c
  }
}

TEST(HxPomeronCrossSection, ProtonProtonInelasticMatchesMeasurements) {
  const Table t = ReadTable("pp-measured.csv");
  const HxPomeronCrossSection pp(Particle(2212));
  int checked = 0;
  for (const auto& row : t.rows) {
    // An empty field marks a row without an inelastic value, and stod would throw on it. The count
    // after the loop makes sure that four rows were really compared.
    if (row.at("sigma_inel_mb").empty()) {
      continue;
    }
    const double sqrtS = std::stod(row.at("sqrt_s_GeV"));
    const double data = std::stod(row.at("sigma_inel_mb"));
    const double model = pp.GetInelasticCrossSection(sqrtS * sqrtS * GeV2) / mb;
    EXPECT_LT(std::abs(Relative(model, data)), 0.05)
        << row.at("source") << ": model " << model << " mb, data " << data << " mb";
    ++checked;
  }
  EXPECT_EQ(checked, 4);

  // commonly quoted fixed-target value: 31-32 mb at 100-200 GeV/c
  const double mp = Particle(2212)->GetPDGMass();
  for (double pLab : {100. * CLHEP::GeV, 200. * CLHEP::GeV}) {
    // Invariant s for a proton beam on a proton at rest, 2 m^2 + 2 m E. At 100 GeV/c this is about
    // 189 GeV^2, or sqrt(s) near 13.8 GeV. The momentum and mass already carry CLHEP units, so no
    // GeV2 factor is applied.
    const double s = 2. * mp * mp + 2. * mp * std::sqrt(pLab * pLab + mp * mp);
    const double inel = pp.GetInelasticCrossSection(s) / mb;
    EXPECT_GT(inel, 31.) << pLab / CLHEP::GeV;
    EXPECT_LT(inel, 32.) << pLab / CLHEP::GeV;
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

// A grid from below s0 and threshold to beyond the LHC, and from head-on to far outside.
const std::vector<double> sGrid = {0.,  0.5, 3.52, 10.,    60., 400.,
                                   4e3, 4e4, 4e6,  1.69e8, 1e10};                          // GeV^2
const std::vector<double> b2Grid = {0., 0.01, 0.1, 0.3, 0.7, 1.5, 3., 6., 12., 30., 100.}; // fm^2
// One projectile from each of the three parameter groups that the species test below checks.
const std::vector<int> speciesCodes = {2212, 211, 321};

TEST(HxPomeronCrossSection, ProbabilitiesAreOrderedAndBounded) {
  for (int code : speciesCodes) {
    const HxPomeronCrossSection xs(Particle(code));
    for (double s : sGrid) {
      for (double b2 : b2Grid) {
        const double pInel = xs.GetInelasticProbability(s * GeV2, b2 * fm2);
        const double pDiff = xs.GetDiffractiveProbability(s * GeV2, b2 * fm2);
        SCOPED_TRACE(::testing::Message() << code << " s=" << s << " b2=" << b2);
        EXPECT_GE(pDiff, 0.);
        // The order of these bounds also keeps the difference pInel - pDiff, used below as the
        // non-diffractive part, from being negative.
        EXPECT_LE(pDiff, pInel);
        EXPECT_LE(pInel, 1.);
      }
    }
    // the profile falls off with b and is essentially zero far outside the hadron
    EXPECT_GT(xs.GetInelasticProbability(400. * GeV2, 0.),
              xs.GetInelasticProbability(400. * GeV2, 1. * fm2));
    EXPECT_LT(xs.GetInelasticProbability(400. * GeV2, 100. * fm2), 1e-6);
  }
}

// Near threshold and below the eikonal is large (2 chi ~ 50 head-on at the pp threshold, a few
// hundred where the energy dependence is frozen below s0), so the Poisson tail beyond 50 cut
// pomerons matters there; the sums run far enough that the tail is below the tolerances.
double SumOfCutPomerons(const HxPomeronCrossSection& xs, double s, double b2, int kMax) {
  double sum = 0.;
  for (int k = 1; k <= kMax; ++k) {
    sum += xs.GetCutPomeronProbability(s, b2, k);
  }
  return sum;
}

TEST(HxPomeronCrossSection, CutPomeronProbabilitiesSumToTheNonDiffractivePart) {
  for (int code : speciesCodes) {
    const HxPomeronCrossSection xs(Particle(code));
    for (double s : sGrid) {
      for (double b2 : b2Grid) {
        // The grid reaches below s0, where the Poisson mean is a few hundred; stopping at 150
        // terms, as the higher-energy tests do, could cut into the bulk of the distribution.
        const double sum = SumOfCutPomerons(xs, s * GeV2, b2 * fm2, 1000);
        const double nonDiffractive = xs.GetInelasticProbability(s * GeV2, b2 * fm2) -
                                      xs.GetDiffractiveProbability(s * GeV2, b2 * fm2);
        EXPECT_NEAR(sum, nonDiffractive, 1e-12) << code << " s=" << s << " b2=" << b2;
      }
    }
    // Fewer than one cut pomeron is not a cut event, so zero and negative counts must give exactly
    // 0 instead of a Poisson term.
    EXPECT_EQ(xs.GetCutPomeronProbability(400. * GeV2, 0., 0), 0.);
    EXPECT_EQ(xs.GetCutPomeronProbability(400. * GeV2, 0., -3), 0.);
    // more cut pomerons at higher energy: the mean number grows
    auto mean = [&](double s) {
      // Dividing by norm makes this the mean among events with at least one cut pomeron. With p1 =
      // 0.3 and p2 = 0.1 alone it would be 0.5 / 0.4 = 1.25.
      double n = 0., norm = 0.;
      for (int k = 1; k <= 150; ++k) {
        const double pk = xs.GetCutPomeronProbability(s, 0., k);
        n += k * pk;
        norm += pk;
      }
      return n / norm;
    };
    EXPECT_LT(mean(400. * GeV2), mean(4e6 * GeV2)) << code;
  }
}

// Simpson rule of 2 pi b f(b^2) db in b, independent of the model's own quadrature.
template <class F> double IntegrateOverImpactParameter(F probability) {
  // Simpson weights run 1, 4, 2, ..., 4, 1 over pairs of intervals, so an odd n would break the
  // pattern at the upper end. The step is 15 fm / 2000 = 0.0075 fm.
  const int n = 2000; // even
  const double bMax = 15. * CLHEP::fermi;
  const double h = bMax / n;
  double sum = 0.;
  for (int i = 0; i <= n; ++i) {
    const double b = i * h;
    const double w = (i == 0 || i == n) ? 1. : (i % 2 == 1 ? 4. : 2.);
    // The callback receives b^2, not b, to match the model's interface. The factor 2 pi b is the
    // ring's circumference, which makes the point at b = 0 contribute nothing.
    sum += w * 2. * CLHEP::pi * b * probability(b * b);
  }
  return sum * h / 3.;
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
      // 150 terms are enough at these energies: the lowest s is 6.25 GeV^2, above the frozen
      // region that needs the longer sum.
      const double cut =
          IntegrateOverImpactParameter([&](double b2) { return SumOfCutPomerons(xs, s, b2, 150); });
      const double total = xs.GetTotalCrossSection(s);
      const double elastic = xs.GetElasticCrossSection(s);
      // Ratios make the tolerance relative, so it means the same for a small diffractive and a
      // large inelastic cross section, whatever the internal area unit.
      EXPECT_NEAR(xs.GetInelasticCrossSection(s) / inel, 1., 1e-6);
      EXPECT_NEAR(xs.GetDiffractiveCrossSection(s) / diff, 1., 1e-6);
      EXPECT_NEAR((total - elastic) / inel, 1., 1e-6);
      EXPECT_NEAR((cut + diff) / inel, 1., 1e-6);
      EXPECT_GT(elastic, 0.);
      EXPECT_GT(total, 0.);
    }
  }
}

TEST(HxPomeronCrossSection, RepeatedAndAlternatingEnergiesGiveTheSameAnswers) {
  // a one-entry cache keyed on s must never hand back the numbers of another energy
  const HxPomeronCrossSection shared(Particle(2212));
  // The order exercises a repeated energy, a close neighbour, a distant jump and returns to
  // energies whose entry has since been replaced.
  const std::vector<double> sequence = {60., 60., 61., 4e4, 60., 4e4, 61.};
  for (double s : sequence) {
    const HxPomeronCrossSection fresh(Particle(2212));
    const double b2 = 0.4 * fm2;
    // Exact equality is intended: the same s must go through the same arithmetic whether or not
    // other energies came before it.
    EXPECT_EQ(shared.GetInelasticProbability(s * GeV2, b2),
              fresh.GetInelasticProbability(s * GeV2, b2));
    EXPECT_EQ(shared.GetCutPomeronProbability(s * GeV2, b2, 2),
              fresh.GetCutPomeronProbability(s * GeV2, b2, 2));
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
  // Baryon number decides before strangeness, so 3122 and 3312 belong with the proton, and
  // antibaryons with baryons. Hidden strangeness does not count, which puts 333 with the pions.
  // Members must agree exactly, because they share parameters and not merely similar values.
  for (const auto& group : groups) {
    const double first = HxPomeronCrossSection(Particle(group.front())).GetTotalCrossSection(s);
    for (int code : group) {
      EXPECT_EQ(HxPomeronCrossSection(Particle(code)).GetTotalCrossSection(s), first) << code;
    }
    groupValue.push_back(first);
  }
  // nucleon > pion > kaon, as the measured totals
  EXPECT_GT(groupValue[0], groupValue[1]);
  // groupValue follows the order of groups, so indices 0, 1 and 2 are baryons, pion-like and
  // strange mesons.
  EXPECT_GT(groupValue[1], groupValue[2]);
  EXPECT_THROW(HxPomeronCrossSection(nullptr), std::invalid_argument);
}

} // namespace
