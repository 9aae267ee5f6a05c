// Quark-diquark tables of the 36 supported baryons and antibaryons, found by PDG code.
#ifndef HxBaryonSplitter_hh
#define HxBaryonSplitter_hh

#include <vector>

class HxSPBaryon;

class HxBaryonSplitter {
public:
  HxBaryonSplitter();
  ~HxBaryonSplitter();
  HxBaryonSplitter(const HxBaryonSplitter&) = delete;
  HxBaryonSplitter& operator=(const HxBaryonSplitter&) = delete;

  const HxSPBaryon* GetSPBaryon(int pdgCode) const;
  // false (output unchanged) when the code has no table.
  bool FindDiquark(int pdgCode, int quark, int* diQuark) const;
  // Baryon: quark, diquark; antibaryon: anti-diquark, antiquark. false (outputs unchanged)
  // when the code has no table.
  bool SplitBarion(int pdgCode, int* first, int* second) const;

  // The 36 tables in the order in which lookups walk them.
  const std::vector<HxSPBaryon*>& GetSPBaryons() const { return theBaryons; }

private:
  std::vector<HxSPBaryon*> theBaryons;
};

#endif
