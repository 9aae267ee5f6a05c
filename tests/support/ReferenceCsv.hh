// Test helper: the rows of a CSV file of data/reference, as column name -> text.
#ifndef HxTest_ReferenceCsv_hh
#define HxTest_ReferenceCsv_hh

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace hxtest {

using CsvRow = std::map<std::string, std::string>;

// Skips '#' comment lines (kept in comments when given) and empty ones; the first other line
// names the columns. The files' fields hold no commas, so none is quoted.
inline std::vector<CsvRow> ReadReferenceCsv(const std::string& file,
                                            std::vector<std::string>* comments = nullptr) {
  std::ifstream in(std::string(HX_REFERENCE_DIR) + "/" + file);
  if (!in) {
    throw std::runtime_error("cannot open reference file " + file);
  }
  std::vector<CsvRow> rows;
  std::vector<std::string> columns;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) {
      continue;
    }
    if (line[0] == '#') {
      if (comments != nullptr) {
        comments->push_back(line);
      }
      continue;
    }
    std::vector<std::string> fields;
    std::stringstream ss(line);
    std::string field;
    while (std::getline(ss, field, ',')) {
      fields.push_back(field);
    }
    if (columns.empty()) {
      columns = fields;
      continue;
    }
    CsvRow row;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      row[columns[i]] = i < fields.size() ? fields[i] : "";
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

} // namespace hxtest

#endif
