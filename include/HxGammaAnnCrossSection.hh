// The photon's annihilation channel: the light vector mesons' proton channels, summed.
#ifndef HxGammaAnnCrossSection_hh
#define HxGammaAnnCrossSection_hh

#include "HxVAnnihilationCrossSection.hh"

#include <vector>

class HxASCCrossSection;

class HxGammaAnnCrossSection : public HxVAnnihilationCrossSection {
public:
  HxGammaAnnCrossSection();

  // True when either code is the photon's, whatever the other one is.
  bool InCharge(int code1, int code2) const override;
  // Sum of the rho0, omega and phi channels at x, divided by 0.78: NaN for a NaN x, +inf for
  // x = +-inf.
  double GetXsec(double x) const override;
  ~HxGammaAnnCrossSection() override;

  HxGammaAnnCrossSection(const HxGammaAnnCrossSection&) = delete;
  HxGammaAnnCrossSection& operator=(const HxGammaAnnCrossSection&) = delete;

private:
  std::vector<HxASCCrossSection*> theChannels; // owned
};

#endif
