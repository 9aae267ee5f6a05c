// One hadron-nucleon annihilation channel of the two-term power-law form A x^eps + B x^-eta.
#ifndef HxASCCrossSection_hh
#define HxASCCrossSection_hh

#include "HxVAnnihilationCrossSection.hh"

#include <cstdint>

class HxASCCrossSection : public HxVAnnihilationCrossSection {
public:
  HxASCCrossSection(int code1, int code2, double A, double B, double eta, double epsilon);

  // The pair in either order, each code exactly (with its sign).
  bool InCharge(int code1, int code2) const override;
  // A pow(x, epsilon) + B pow(x, -eta), without a guard on x: NaN for a NaN x, +inf for
  // x = +-inf (positive coefficients and exponents).
  double GetXsec(double x) const override;

  int GetFirstCode() const { return theCode1; }
  int GetSecondCode() const { return theCode2; }

private:
  std::int32_t theCode1;
  std::int32_t theCode2;
  double theA;
  double theB;
  double theEta;
  double theEpsilon;
};

#endif
