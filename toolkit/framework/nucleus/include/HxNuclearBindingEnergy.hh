// Binding energy per nucleon of a nucleus: measured values for common targets, a
// semi-empirical mass formula for the others.
#ifndef HxNuclearBindingEnergy_hh
#define HxNuclearBindingEnergy_hh

class HxNuclearBindingEnergy {
public:
  // Binding energy per nucleon (MeV, >= 0): the tabulated measured value when (A, Z) is in the
  // table, otherwise the mass formula's, clamped at 0 (unbound systems). 0 for A = 1.
  // Throws std::invalid_argument for A < 1, Z < 0 or Z > A.
  static double GetBindingEnergyPerNucleon(int A, int Z);
  // True when (A, Z) has a tabulated measured value.
  static bool IsTabulated(int A, int Z);
  // Total binding energy (MeV) of the Bethe-Weizsaecker formula; may be negative for the
  // lightest systems, where the formula does not apply.
  static double GetMassFormulaBindingEnergy(int A, int Z);
};

#endif
