#pragma once
// Tab-delimited text and grids: splitting a line into fields, filling a grid from a file and
// saving a grid back.

#include <climits>
#include <filesystem>
#include <string>

#include "platform/StringGrid.h"
#include "platform/StringList.h"

namespace vantrosk {

class TGridFuncs {
 public:
  // Binds to a grid owned elsewhere.
  explicit TGridFuncs(TStringGrid& grid) : grid_(grid) {}

  // Clears fields and fills it with the tab-separated fields of line. A tab that is the last
  // character is not a separator; at most fieldLimit separators are honoured. Fields are
  // trimmed and lose surrounding double quotes; empty fields are kept.
  static void UnpackDelimitedText(const std::string& line, TStringList& fields, int fieldLimit = INT_MAX);
  // Field index (0-based) of line, cleaned the same way; empty text when the line has no
  // separator or fewer fields.
  static std::string getdelimited(const std::string& line, int index);
  // Fills grid from a tab-delimited file, one row per line; a missing or unreadable file
  // leaves the grid unchanged.
  static void UnpackTabToGrid(const std::filesystem::path& fileName, TStringGrid& grid);
  // Writes the bound grid, cells joined by tabs, one line per row (CR LF).
  // Throws EFileError when the file cannot be written.
  void SaveGridToFile(const std::filesystem::path& fileName) const;
  // Cuts the grid to 1000 rows, empties every cell, then leaves 2 columns and 2 rows.
  static void ClearGrid(TStringGrid& grid);

 private:
  TStringGrid& grid_;
};

}  // namespace vantrosk
