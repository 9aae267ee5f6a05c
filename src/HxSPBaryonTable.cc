// Deleting function object for the baryon splitter's list of quark-diquark tables.
#include "HxSPBaryonTable.hh"

#include "HxSPBaryon.hh"

namespace HxSPBaryonTable {

void DeleteSPBaryon::operator()(HxSPBaryon* baryon) const {
  delete baryon;
}

} // namespace HxSPBaryonTable
