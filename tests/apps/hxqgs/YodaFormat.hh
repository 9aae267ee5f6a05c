// Test helper: checks a text against the YODA text format as the driver and the plot script
// write it (BEGIN/END blocks, annotations, then data rows of finite numbers with contiguous
// bins whose sums add up to the total).
#ifndef HxTest_YodaFormat_hh
#define HxTest_YodaFormat_hh

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace hxtest {

// The first violation found, with its line number; empty when the text is well formed.
inline std::string CheckYodaText(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  // Captures by reference, so a message carries the line being read at the moment of failure.
  auto fail = [&](const std::string& why) {
    return "line " + std::to_string(number) + ": " + why + ": '" + line + "'";
  };
  // The whole field must be consumed, so "1.5x" fails; isfinite is needed because strtod also
  // accepts "nan" and "inf".
  auto parse = [](const std::string& field, double& v) {
    char* end = nullptr;
    v = std::strtod(field.c_str(), &end);
    return !field.empty() && *end == '\0' && std::isfinite(v);
  };
  // Doubles as the parser state: empty between blocks, otherwise the type that the END line must
  // repeat.
  std::string type;
  std::string path;
  bool data = false;
  bool typed = false;
  int blocks = 0;
  std::vector<double> total;
  std::vector<double> sum;
  // NaN means no bin has been read in this block, so the first bin may start anywhere.
  double lastEdge = std::nan("");
  while (std::getline(in, line)) {
    ++number;
    if (type.empty()) {
      if (line.empty()) {
        continue;
      }
      std::istringstream words(line);
      std::string begin;
      words >> begin >> type >> path;
      if (begin != "BEGIN" || (type != "YODA_HISTO1D_V2" && type != "YODA_COUNTER_V2") ||
          path.empty() || path[0] != '/') {
        return fail("expected BEGIN YODA_<TYPE>_V2 /path");
      }
      data = typed = false;
      total.clear();
      sum.assign(5, 0.0);
      lastEdge = std::nan("");
      continue;
    }
    // Must come before the general END/BEGIN check below, which rejects every other such line
    // inside a block.
    if (line == "END " + type) {
      if (!data || !typed) {
        return fail("block without Type or data");
      }
      if (type == "YODA_HISTO1D_V2") {
        if (total.size() != 5) {
          return fail("histogram without a Total row");
        }
        for (int k = 0; k < 5; ++k) {
          // Relative tolerance with an absolute floor: a total of 0 allows 1e-9, a total of 999
          // allows 1e-6.
          if (std::abs(sum[k] - total[k]) > 1e-9 * (1.0 + std::abs(total[k]))) {
            return fail("bins, underflow and overflow do not add up to the total");
          }
        }
      }
      type.clear();
      ++blocks;
      continue;
    }
    if (line.rfind("END ", 0) == 0 || line.rfind("BEGIN ", 0) == 0) {
      return fail("unbalanced block");
    }
    if (!data) {
      if (line == "---") {
        data = true;
        continue;
      }
      // For "Path: /a" the colon is at 4, so the key is "Path" and the value starts at 6. A colon
      // without a following space does not count.
      const std::size_t colon = line.find(": ");
      if (colon == std::string::npos || colon == 0) {
        return fail("annotation is not 'Key: value'");
      }
      const std::string key = line.substr(0, colon);
      const std::string value = line.substr(colon + 2);
      if (key == "Path" && value != path) {
        return fail("Path differs from the BEGIN line");
      }
      if (key == "Type") {
        typed = true;
        // Fails when exactly one side says histogram; for a counter block any value but Histo1D
        // passes.
        if ((type == "YODA_HISTO1D_V2") != (value == "Histo1D")) {
          return fail("Type does not match the block");
        }
      }
      continue;
    }
    if (line.empty() || line[0] == '#') {
      continue;
    }
    std::istringstream fields(line);
    std::vector<std::string> f;
    for (std::string x; fields >> x;) {
      f.push_back(x);
    }
    std::vector<double> v;
    // Summary rows carry two label fields before their numbers, so 2 skips the labels and also
    // marks the row as a summary further down.
    const std::size_t first =
        (!f.empty() && (f[0] == "Total" || f[0] == "Underflow" || f[0] == "Overflow")) ? 2 : 0;
    for (std::size_t k = first; k < f.size(); ++k) {
      double x = 0.0;
      if (!parse(f[k], x)) {
        return fail("not a finite number: " + f[k]);
      }
      v.push_back(x);
    }
    if (type == "YODA_COUNTER_V2") {
      if (v.size() != 3) {
        return fail("counter row needs sumW, sumW2, numEntries");
      }
      continue;
    }
    if (first == 2) {
      // The size test comes first: five numbers after two labels guarantee that f[1] exists.
      if (v.size() != 5 || f[1] != f[0]) {
        return fail("summary row needs its label twice and five sums");
      }
      // Total is kept apart as the expected result, while Underflow and Overflow are added to the
      // bins' sums for the comparison at END.
      if (f[0] == "Total") {
        total = v;
      } else {
        for (int k = 0; k < 5; ++k) {
          sum[k] += v[k];
        }
      }
      continue;
    }
    // Edges are compared exactly, so a bin ending at 1 must be followed by one starting at 1;
    // gaps, overlaps and reordered bins fail.
    if (v.size() != 7 || !(v[1] > v[0]) || (!std::isnan(lastEdge) && v[0] != lastEdge)) {
      return fail("bin row needs xlow < xhigh contiguous with the previous bin, five sums");
    }
    lastEdge = v[1];
    for (int k = 0; k < 5; ++k) {
      // v[0] and v[1] are the edges, so the five sums start at v[2].
      sum[k] += v[2 + k];
    }
  }
  if (!type.empty()) {
    return "block " + path + " not ended";
  }
  // A text without a single complete block is an error, even when it is empty.
  return blocks > 0 ? std::string() : std::string("no blocks");
}

} // namespace hxtest

#endif
