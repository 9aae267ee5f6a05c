// Element symbols and the mass numbers taken for them.
#include "options/ElementTable.hh"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace hxqgs {

namespace {

// Expected row of the table: the symbol, its charge number and the mass number the lookup must
// give for it.
struct Case {
  const char* symbol;
  int Z;
  int A;
};

TEST(ElementTable, CommonTargetsAndElementsWithoutStableIsotopes) {
  const Case cases[] = {{"H", 1, 1},    {"He", 2, 4},    {"C", 6, 12},    {"Al", 13, 27},
                        {"Cu", 29, 63}, {"Ag", 47, 107}, {"Tc", 43, 98},  {"Pm", 61, 145},
                        {"W", 74, 184}, {"Au", 79, 197}, {"Pb", 82, 208}, {"U", 92, 238}};
  for (const Case& c : cases) {
    const ElementTable::Element* e = ElementTable::FindBySymbol(c.symbol);
    // Stops the test on a failed lookup, since the lines below read through e.
    ASSERT_NE(e, nullptr) << c.symbol;
    EXPECT_EQ(e->Z, c.Z) << c.symbol;
    EXPECT_EQ(e->A, c.A) << c.symbol;
    // Compares addresses, so both lookups must return the same table entry and not merely equal
    // ones.
    EXPECT_EQ(ElementTable::FindByZ(c.Z), e) << c.symbol;
  }
}

TEST(ElementTable, SymbolsIgnoreCaseButMustMatchWhole) {
  EXPECT_EQ(ElementTable::FindBySymbol("pb"), ElementTable::FindBySymbol("Pb"));
  EXPECT_EQ(ElementTable::FindBySymbol("PB"), ElementTable::FindBySymbol("Pb"));
  // Np is a real element, but its charge 93 lies just past the last one accepted, as FindByZ(93)
  // confirms below.
  for (const char* bad : {"", "P b", "Pbb", "Xx", "Uuo", "Np", "208"}) {
    EXPECT_EQ(ElementTable::FindBySymbol(bad), nullptr) << bad;
  }
  EXPECT_EQ(ElementTable::FindByZ(0), nullptr);
  EXPECT_EQ(ElementTable::FindByZ(93), nullptr);
}

TEST(ElementTable, EveryChargeOnceWithAPlausibleMassNumber) {
  std::set<std::string> symbols;
  for (int z = 1; z <= ElementTable::MaxZ; ++z) {
    const ElementTable::Element* e = ElementTable::FindByZ(z);
    ASSERT_NE(e, nullptr) << z;
    EXPECT_EQ(e->Z, z);
    // insert() gives false for a symbol already seen, so two charges sharing a symbol fail here.
    EXPECT_TRUE(symbols.insert(e->symbol).second) << e->symbol;
    EXPECT_EQ(ElementTable::FindBySymbol(e->symbol), e);
    // Between the proton-rich edge (A = Z for H) and the neutron-rich one of stable nuclei.
    EXPECT_GE(e->A, z == 1 ? 1 : 2 * z - 1) << e->symbol;
    // For He the two bounds allow 3 to 6 and the table has 4; for U they allow 183 to 276 and it
    // has 238.
    EXPECT_LE(e->A, 3 * z) << e->symbol;
  }
}

} // namespace

} // namespace hxqgs
