// Binding energies per nucleon: AME2020 values for common targets and the Bethe-Weizsaecker
// formula elsewhere.
#include "HxNuclearBindingEnergy.hh"

#include <CLHEP/Units/SystemOfUnits.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

struct MeasuredBinding {
  int A;
  int Z;
  double perNucleon; // MeV
};

// Binding energy per nucleon from the 2020 Atomic Mass Evaluation (W. J. Huang et al.,
// Chin. Phys. C 45 (2021) 030002; M. Wang et al., Chin. Phys. C 45 (2021) 030003), rounded
// to 1 keV (Sn-120 to 0.5 keV).
constexpr MeasuredBinding kMeasured[] = {
    {2, 1, 1.112},    {3, 1, 2.827},     {3, 2, 2.573},    {4, 2, 7.074},    {6, 3, 5.332},
    {7, 3, 5.606},    {9, 4, 6.463},     {12, 6, 7.680},   {14, 7, 7.476},   {16, 8, 7.976},
    {27, 13, 8.332},  {28, 14, 8.448},   {40, 20, 8.551},  {56, 26, 8.790},  {63, 29, 8.752},
    {107, 47, 8.554}, {120, 50, 8.5045}, {184, 74, 8.005}, {197, 79, 7.916}, {208, 82, 7.867},
    {238, 92, 7.570},
};

// Bethe-Weizsaecker coefficients (MeV) from J. W. Rohlf, Modern Physics from alpha to Z0
// (Wiley, 1994): volume, surface, Coulomb, asymmetry and pairing (delta = aP / sqrt(A)).
constexpr double kVolume = 15.75;
constexpr double kSurface = 17.8;
constexpr double kCoulomb = 0.711;
constexpr double kAsymmetry = 23.7;
constexpr double kPairing = 11.18;

void CheckNucleus(int A, int Z) {
  if (A < 1 || Z < 0 || Z > A) {
    throw std::invalid_argument("HxNuclearBindingEnergy: need A >= 1 and 0 <= Z <= A");
  }
}

const MeasuredBinding* FindMeasured(int A, int Z) {
  for (const MeasuredBinding& m : kMeasured) {
    if (m.A == A && m.Z == Z) {
      return &m;
    }
  }
  return nullptr;
}

} // namespace

bool HxNuclearBindingEnergy::IsTabulated(int A, int Z) {
  CheckNucleus(A, Z);
  return FindMeasured(A, Z) != nullptr;
}

double HxNuclearBindingEnergy::GetMassFormulaBindingEnergy(int A, int Z) {
  CheckNucleus(A, Z);
  const double a = A;
  const double z = Z;
  const double cbrtA = std::cbrt(a);
  const double n = a - z;
  double pairing = 0.0;
  if (A % 2 == 0) {
    pairing = (Z % 2 == 0 ? 1.0 : -1.0) * kPairing / std::sqrt(a);
  }
  const double b = kVolume * a - kSurface * cbrtA * cbrtA - kCoulomb * z * (z - 1.0) / cbrtA -
                   kAsymmetry * (n - z) * (n - z) / a + pairing;
  return b * CLHEP::MeV;
}

double HxNuclearBindingEnergy::GetBindingEnergyPerNucleon(int A, int Z) {
  CheckNucleus(A, Z);
  if (A == 1) {
    return 0.0;
  }
  if (const MeasuredBinding* m = FindMeasured(A, Z)) {
    return m->perNucleon * CLHEP::MeV;
  }
  return std::max(0.0, GetMassFormulaBindingEnergy(A, Z) / A);
}
