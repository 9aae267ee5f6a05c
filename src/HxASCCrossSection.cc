// One hadron-nucleon annihilation channel. The form A x^eps + B x^-eta, a pomeron term and a
// reggeon term, is that of A. Donnachie and P.V. Landshoff, Phys. Lett. B 296 (1992) 227.
#include "HxASCCrossSection.hh"

#include <cmath>

HxASCCrossSection::HxASCCrossSection(int code1, int code2, double A, double B, double eta,
                                     double epsilon)
    : theCode1(code1), theCode2(code2), theA(A), theB(B), theEta(eta), theEpsilon(epsilon) {}

bool HxASCCrossSection::InCharge(int code1, int code2) const {
  return (theCode1 == code1 && theCode2 == code2) || (theCode2 == code1 && theCode1 == code2);
}

double HxASCCrossSection::GetXsec(double x) const {
  return theA * std::pow(x, theEpsilon) + theB * std::pow(x, -theEta);
}
