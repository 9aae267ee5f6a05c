// Quark-diquark tables of the 36 supported baryons and antibaryons, found by PDG code.
//
// The tables never change once built, so all splitters share one set of them, built when the
// first splitter is constructed (thread-safe) and deleted at program exit. A splitter behaves
// exactly as if it built and owned its own tables: the same tables in the same order, the
// same lookups, the same draws and results. Only the cost differs: a splitable hadron's
// splitter costs nothing to build instead of 36 tables.
#ifndef HxBaryonSplitter_hh
#define HxBaryonSplitter_hh

#include <vector>

class HxSPBaryon;

class HxBaryonSplitter {
public:
  HxBaryonSplitter();
  ~HxBaryonSplitter() = default;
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
  // The shared tables, built on the first call.
  static const std::vector<HxSPBaryon*>& SharedTables();

  const std::vector<HxSPBaryon*>& theBaryons;
};

#endif
