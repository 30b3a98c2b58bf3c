#include "platform/Csv.h"

namespace vantrosk {

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string CsvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) line += (i ? "," : "") + CsvField(fields[i]);
  return line + "\n";
}

bool ParseCsv(const std::string& text, std::vector<TCsvRecord>& records, std::string& error) {
  records.clear();
  TCsvRecord record;
  std::string field;
  bool quoted = false, fieldStarted = false;
  int line = 1;
  int quoteLine = 0;
  auto endField = [&] {
    record.fields.push_back(field);
    field.clear();
    fieldStarted = false;
  };
  auto endRecord = [&] {
    if (fieldStarted || !record.fields.empty()) {
      endField();
      records.push_back(record);
    }
    record = TCsvRecord{};
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (record.fields.empty() && !fieldStarted && record.line == 0) record.line = line;
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        if (c == '\n') ++line;
        field += c;
      }
      continue;
    }
    if (c == '"') {
      quoted = true;
      fieldStarted = true;
      quoteLine = line;
    } else if (c == ',') {
      endField();
      fieldStarted = true;  // a comma always opens a next field, even an empty one
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      continue;
    } else if (c == '\n') {
      endRecord();
      ++line;
    } else {
      field += c;
      fieldStarted = true;
    }
  }
  if (quoted) {
    error = "line " + std::to_string(quoteLine) + ": a quoted field is not closed";
    return false;
  }
  endRecord();
  return true;
}

}  // namespace vantrosk
