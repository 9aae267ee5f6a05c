// The p+C production cross section at 31 GeV/c from sampled carbon configurations and the
// pomeron inelastic probability, against the NA61/SHINE measurement.
#include "HxPomeronCrossSection.hh"
#include "HxProton.hh"
#include "HxSampledNucleus.hh"
#include "ScriptedEngine.hh"

#include <CLHEP/Random/Random.h>
#include <CLHEP/Units/PhysicalConstants.h>
#include <CLHEP/Units/SystemOfUnits.h>
#include <CLHEP/Vector/LorentzVector.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Measurement {
  double pLab = 0.;  // GeV/c
  double value = 0.; // mb
  double error = 0.; // mb
};

// The production cross section row of proton-carbon.csv.
Measurement ReadProduction() {
  std::ifstream in(std::string(HX_REFERENCE_DIR) + "/proton-carbon.csv");
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    if (header) {
      header = false; // reaction,p_lab_GeV,sigma_prod_mb,sigma_prod_err_mb,...
      continue;
    }
    std::stringstream ss(line);
    std::string reaction, pLab, prod, prodErr;
    std::getline(ss, reaction, ',');
    std::getline(ss, pLab, ',');
    std::getline(ss, prod, ',');
    std::getline(ss, prodErr, ',');
    if (reaction == "p+C") {
      return {std::stod(pLab), std::stod(prod), std::stod(prodErr)};
    }
  }
  ADD_FAILURE() << "no p+C row in proton-carbon.csv";
  return {};
}

using HxProtonCarbonProduction = hxtest::SeededEngineTest;

TEST_F(HxProtonCarbonProduction, AgreesWithTheMeasurementAt31GeV) {
  const Measurement na61 = ReadProduction();
  ASSERT_GT(na61.pLab, 0.);

  const HxParticleDefinition* proton = HxProton::Proton();
  const HxPomeronCrossSection xs(proton);
  const double mp = proton->GetPDGMass();
  const double p = na61.pLab * CLHEP::GeV;
  const CLHEP::HepLorentzVector beam(0., 0., p, std::sqrt(p * p + mp * mp));
  const double margin = 1.5 * CLHEP::fermi; // the selection's impact-parameter margin

  HxSampledNucleus carbon;
  CLHEP::HepRandomEngine* engine = CLHEP::HepRandom::getTheEngine();
  // One impact parameter per configuration, b^2 stratified over the disc: configuration n
  // takes b^2 / rMax^2 uniformly in [n, n + 1) / N. Most of the plain Monte Carlo's variance
  // comes from whether b falls inside the nucleus; stratifying removes it and halves the
  // error.
  constexpr int configurations = 80000;
  static_assert(configurations % 2 == 0, "strata are paired for the error");
  double sum = 0., pairSpread2 = 0., previous = 0.;
  for (int n = 0; n < configurations; ++n) {
    carbon.Init(12, 6);
    const double rMax = carbon.GetOuterRadius() + margin;
    const double b = rMax * std::sqrt((n + engine->flat()) / configurations);
    const double phi = CLHEP::twopi * engine->flat();
    const double x = b * std::cos(phi);
    const double y = b * std::sin(phi);
    double survival = 1.;
    carbon.StartLoop();
    while (const HxNucleon* nucleon = carbon.GetNextNucleon()) {
      const double s = (beam + nucleon->GetBoundMomentum(carbon.GetVelocity())).m2();
      const double dx = x - nucleon->GetPosition().x();
      const double dy = y - nucleon->GetPosition().y();
      survival *= 1. - xs.GetInelasticProbability(s, dx * dx + dy * dy);
    }
    // every configuration weighs its own disc, should the outer radius vary
    const double value = CLHEP::pi * rMax * rMax * (1. - survival);
    sum += value;
    if (n % 2 == 1) {
      pairSpread2 += std::pow(value - previous, 2);
    }
    previous = value;
  }
  const double mean = sum / configurations / CLHEP::millibarn;
  // Variance of the stratified mean from neighbouring strata taken in pairs (slightly
  // conservative): sum over pairs of (x_2k+1 - x_2k)^2, over N^2.
  const double statError = std::sqrt(pairSpread2) / configurations / CLHEP::millibarn;
  RecordProperty("sigma_prod_mb", std::to_string(mean));
  RecordProperty("sigma_prod_stat_error_mb", std::to_string(statError));
  EXPECT_LT(statError, 0.25 * na61.error);
  // Agreement within the measurement's quoted uncertainty, widened in quadrature by the
  // sampling error. The result depends on the nuclear size, about 5 mb per 0.1 fm of rms
  // radius of carbon: sampling the charge density (0.15 fm wider) instead of the nucleon
  // centres counts the proton's size twice, the pomeron profile already holding it, and gives
  // 244 mb.
  const double allowed = std::hypot(na61.error, statError);
  EXPECT_LE(std::abs(mean - na61.value), allowed)
      << "model " << mean << " +- " << statError << " mb, NA61 " << na61.value << " +- "
      << na61.error << " mb";
}

} // namespace
