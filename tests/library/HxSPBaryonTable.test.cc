// Tests of the deleting function object of the baryon splitter's table list.
#include "HxSPBaryonTable.hh"

#include "HxProton.hh"
#include "HxSPBaryon.hh"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Under the sanitizers a missed delete shows as a leak and a double one as an error.
TEST(HxSPBaryonTableTest, DeleteSPBaryonDeletesTablesAndSkipsNull) {
  std::vector<HxSPBaryon*> tables = {new HxSPBaryon(HxProton::Proton()), nullptr,
                                     new HxSPBaryon(HxProton::Proton())};
  std::for_each(tables.begin(), tables.end(), HxSPBaryonTable::DeleteSPBaryon());
  tables.clear();
  SUCCEED();
}

} // namespace
