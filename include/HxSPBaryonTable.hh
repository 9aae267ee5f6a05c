// Helpers for the baryon splitter's list of quark-diquark tables.
#ifndef HxSPBaryonTable_hh
#define HxSPBaryonTable_hh

class HxSPBaryon;

namespace HxSPBaryonTable {
// Deletes the table it is given, unless null.
struct DeleteSPBaryon {
  void operator()(HxSPBaryon* baryon) const;
};
} // namespace HxSPBaryonTable

#endif
