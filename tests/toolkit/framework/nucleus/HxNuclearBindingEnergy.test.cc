// Tests of the binding energy per nucleon: measured table and mass formula.
#include "HxNuclearBindingEnergy.hh"

#include <CLHEP/Units/SystemOfUnits.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Reference energies below are bare numbers in MeV; this factor puts them in the same units as the
// class's results.
const double MeV = CLHEP::MeV;

TEST(HxNuclearBindingEnergy, MeasuredValuesForCommonTargets) {
  struct Case {
    int A, Z;
    double perNucleon; // MeV, AME2020
  };
  const Case cases[] = {{2, 1, 1.112},    {4, 2, 7.074},    {7, 3, 5.606},    {9, 4, 6.463},
                        {12, 6, 7.680},   {14, 7, 7.476},   {16, 8, 7.976},   {27, 13, 8.332},
                        {28, 14, 8.448},  {40, 20, 8.551},  {56, 26, 8.790},  {63, 29, 8.752},
                        {107, 47, 8.554}, {120, 50, 8.504}, {184, 74, 8.005}, {197, 79, 7.916},
                        {208, 82, 7.867}, {238, 92, 7.570}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "A=" << c.A << " Z=" << c.Z);
    EXPECT_TRUE(HxNuclearBindingEnergy::IsTabulated(c.A, c.Z));
    // The tolerance is one unit of the last quoted digit. For carbon, 1 % of 7.680 MeV is about
    // 0.077 MeV, so a value merely as good as the mass formula would normally miss it.
    EXPECT_NEAR(HxNuclearBindingEnergy::GetBindingEnergyPerNucleon(c.A, c.Z), c.perNucleon * MeV,
                0.001 * MeV);
  }
}

TEST(HxNuclearBindingEnergy, MassFormulaForOtherNuclei) {
  // Measured values (AME2020) of nuclei outside the table; the formula is good to ~1 %.
  struct Case {
    int A, Z;
    double perNucleon; // MeV
  };
  const Case cases[] = {{58, 28, 8.732}, {90, 40, 8.710}, {132, 54, 8.428}, {181, 73, 8.023}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "A=" << c.A << " Z=" << c.Z);
    // Guards the premise of the test: a nucleus later added to the table fails here and must be
    // replaced by one that still reaches the formula.
    EXPECT_FALSE(HxNuclearBindingEnergy::IsTabulated(c.A, c.Z));
    const double b = HxNuclearBindingEnergy::GetBindingEnergyPerNucleon(c.A, c.Z);
    // A relative bound: for A=58 it allows about 0.13 MeV either side of 8.732 MeV.
    EXPECT_NEAR(b / (c.perNucleon * MeV), 1.0, 0.015);
    // The formula returns the binding of the whole nucleus, hence the division by A.
    EXPECT_DOUBLE_EQ(b, HxNuclearBindingEnergy::GetMassFormulaBindingEnergy(c.A, c.Z) / c.A);
  }
}

TEST(HxNuclearBindingEnergy, FreeAndUnboundSystemsHaveNoBinding) {
  EXPECT_EQ(HxNuclearBindingEnergy::GetBindingEnergyPerNucleon(1, 1), 0.0);
  EXPECT_EQ(HxNuclearBindingEnergy::GetBindingEnergyPerNucleon(1, 0), 0.0);
  // The formula gives negative binding for the dineutron: clamped at zero.
  EXPECT_LT(HxNuclearBindingEnergy::GetMassFormulaBindingEnergy(2, 0), 0.0);
  // Only the per-nucleon value is clamped; the formula itself keeps its negative sign, as the line
  // before checks.
  EXPECT_EQ(HxNuclearBindingEnergy::GetBindingEnergyPerNucleon(2, 0), 0.0);
}

// Covers zero and negative A, negative Z and Z above A; even the table lookup throws instead of
// answering false.
TEST(HxNuclearBindingEnergy, RejectsBadNuclei) {
  EXPECT_THROW(HxNuclearBindingEnergy::GetBindingEnergyPerNucleon(0, 0), std::invalid_argument);
  EXPECT_THROW(HxNuclearBindingEnergy::GetBindingEnergyPerNucleon(4, -1), std::invalid_argument);
  EXPECT_THROW(HxNuclearBindingEnergy::GetMassFormulaBindingEnergy(4, 5), std::invalid_argument);
  EXPECT_THROW(HxNuclearBindingEnergy::IsTabulated(-2, 0), std::invalid_argument);
}

} // namespace
