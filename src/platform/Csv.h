#pragma once
// Comma-separated text as R, pandas and spreadsheets read it (RFC 4180): fields with a comma,
// a quote or a line break are quoted, quotes inside doubled.

#include <string>
#include <vector>

namespace vantrosk {

// One field, quoted when needed.
std::string CsvField(const std::string& text);
// Fields joined by commas, each quoted when needed, ended by "\n".
std::string CsvLine(const std::vector<std::string>& fields);

struct TCsvRecord {
  int line = 0;  // 1-based line where the record starts
  std::vector<std::string> fields;
};
// The records of a text; a quoted field may span lines; CR LF and LF both end a record; empty
// lines are skipped. False with `error` ("line <n>: ...") on an unterminated quote.
bool ParseCsv(const std::string& text, std::vector<TCsvRecord>& records, std::string& error);

}  // namespace vantrosk
