// All annihilation channels: fourteen hadron-nucleon channels and the photon channel, and the
// cross section of a pair through the first channel in charge of it.
#ifndef HxAnnihilationCrossSection_hh
#define HxAnnihilationCrossSection_hh

#include <vector>

class HxVAnnihilationCrossSection;

class HxAnnihilationCrossSection {
public:
  HxAnnihilationCrossSection();
  ~HxAnnihilationCrossSection();
  HxAnnihilationCrossSection(const HxAnnihilationCrossSection&) = delete;
  HxAnnihilationCrossSection& operator=(const HxAnnihilationCrossSection&) = delete;

  // The cross section at x of the first channel in charge of (code1, code2); 0 when none is,
  // whatever x. A channel gives NaN for a NaN x and +inf for x = +-inf.
  double GetXsec(int code1, int code2, double x) const;

  // The channels in lookup order (owned by this object).
  const std::vector<HxVAnnihilationCrossSection*>& GetChannels() const { return theChannels; }

private:
  std::vector<HxVAnnihilationCrossSection*> theChannels; // owned
};

#endif
