// Base of the parametrised annihilation cross-section channels: a channel says which pairs
// of particle codes it serves and gives its cross section at an energy variable x.
#ifndef HxVAnnihilationCrossSection_hh
#define HxVAnnihilationCrossSection_hh

class HxVAnnihilationCrossSection {
public:
  HxVAnnihilationCrossSection() = default;

  virtual bool InCharge(int code1, int code2) const = 0;
  // x and the result in the caller's units; no conversion is applied. Channels do not
  // validate x: a NaN x gives NaN, an infinite one whatever the formula gives.
  virtual double GetXsec(double x) const = 0;
  // Channels are owned and deleted through this base.
  virtual ~HxVAnnihilationCrossSection();

protected:
  HxVAnnihilationCrossSection(const HxVAnnihilationCrossSection&) = default;
  HxVAnnihilationCrossSection& operator=(const HxVAnnihilationCrossSection&) = default;
};

#endif
