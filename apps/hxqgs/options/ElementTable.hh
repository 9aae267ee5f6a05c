// Chemical elements hydrogen to uranium: symbol and the mass number of the target nucleus
// taken for that element (its most abundant isotope, or its longest-lived one when it has no
// stable isotope).
#ifndef hxqgs_ElementTable_hh
#define hxqgs_ElementTable_hh

#include <string>

namespace hxqgs {

class ElementTable {
public:
  static constexpr int MaxZ = 92;

  struct Element {
    const char* symbol;
    int Z;
    int A;
  };

  // The element of that symbol, case-insensitive ("Pb", "pb", "PB"); null when unknown.
  static const Element* FindBySymbol(const std::string& symbol);
  // The element of charge Z (1..92); null otherwise.
  static const Element* FindByZ(int Z);
};

} // namespace hxqgs

#endif
