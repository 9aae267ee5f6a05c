// The values that are not finite, by name, for tables of cases over every input that a NaN or
// an infinity can reach, and the comparisons those tables need.
#ifndef HxTest_NonFiniteValues_hh
#define HxTest_NonFiniteValues_hh

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

// A table of cases imports the whole namespace: using namespace hxtest::nonfinite.
namespace hxtest::nonfinite {

inline const double kNaN = std::numeric_limits<double>::quiet_NaN();
inline const double kInf = std::numeric_limits<double>::infinity();

struct NonFinite {
  const char* name;
  double value;
};
inline const std::vector<NonFinite> kNonFinite = {{"NaN", kNaN}, {"+inf", kInf}, {"-inf", -kInf}};

inline bool SameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}
// Equal, or both NaN.
inline bool SameValue(double a, double b) {
  return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace hxtest::nonfinite

#endif
