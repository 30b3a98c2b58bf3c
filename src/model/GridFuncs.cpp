#include "model/GridFuncs.h"

#include <algorithm>
#include <vector>

#include "platform/FileUtil.h"

namespace vantrosk {

namespace {

constexpr char kTab = '\t';

bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Positions of the separating tabs: a tab in the last position does not separate.
std::vector<std::size_t> SeparatorPositions(const std::string& line) {
  std::vector<std::size_t> tabs;
  for (std::size_t i = 0; i + 1 < line.size(); ++i)
    if (line[i] == kTab) tabs.push_back(i);
  return tabs;
}

// Field k of a line with separators `tabs` (k <= tabs.size()).
std::string RawField(const std::string& line, const std::vector<std::size_t>& tabs, std::size_t k) {
  const std::size_t begin = k == 0 ? 0 : tabs[k - 1] + 1;
  const std::size_t end = k < tabs.size() ? tabs[k] : line.size();
  return line.substr(begin, end - begin);
}

// Trims, removes surrounding quotes (first and last character) and trims again.
std::string CleanField(const std::string& raw, bool cutAtTab) {
  if (raw.empty()) return raw;
  std::string field = Trim(raw);
  if (!field.empty() && field.front() == '"') {
    field = field.size() >= 2 ? field.substr(1, field.size() - 2) : std::string();
    field = Trim(field);
  }
  if (cutAtTab) {
    const auto tab = field.find(kTab);
    if (tab != std::string::npos) field.erase(tab);
  }
  return field;
}

}  // namespace

void TGridFuncs::UnpackDelimitedText(const std::string& line, TStringList& fields, int fieldLimit) {
  fields.Clear();
  const std::vector<std::size_t> tabs = SeparatorPositions(line);
  if (tabs.empty()) {
    fields.Add(line);
    return;
  }
  const std::size_t m = std::min(tabs.size(), static_cast<std::size_t>(std::max(fieldLimit, 0)));
  for (std::size_t k = 0; k <= m; ++k) fields.Add(CleanField(RawField(line, tabs, k), true));
}

std::string TGridFuncs::getdelimited(const std::string& line, int index) {
  const std::vector<std::size_t> tabs = SeparatorPositions(line);
  if (tabs.empty() || index < 0 || static_cast<std::size_t>(index) > tabs.size()) return {};
  return CleanField(RawField(line, tabs, static_cast<std::size_t>(index)), false);
}

void TGridFuncs::UnpackTabToGrid(const std::filesystem::path& fileName, TStringGrid& grid) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fileName, ec)) return;
  TStringList lines;
  try {
    lines.LoadFromFile(fileName);
  } catch (const EFileError&) {
    return;  // unreadable: the grid stays as it was
  }
  ClearGrid(grid);
  grid.SetRowCount(lines.Count());
  TStringList fields;
  for (int r = 0; r < lines.Count(); ++r) {
    UnpackDelimitedText(lines[r], fields);
    for (int k = 0; k < fields.Count(); ++k) {
      if (k >= grid.ColCount()) grid.SetColCount(k + 1);
      grid.SetCell(k, r, fields[k]);
    }
  }
}

void TGridFuncs::SaveGridToFile(const std::filesystem::path& fileName) const {
  TStringList lines;
  for (int r = 0; r < grid_.RowCount(); ++r) {
    std::string row;
    for (int c = 0; c < grid_.ColCount(); ++c) {
      if (c > 0) row += kTab;
      row += grid_.Cell(c, r);
    }
    lines.Add(std::move(row));
  }
  lines.SaveToFile(fileName);
}

void TGridFuncs::ClearGrid(TStringGrid& grid) {
  if (grid.RowCount() > 1000) grid.SetRowCount(1000);
  grid.ClearCells();
  grid.SetColCount(2);
  grid.SetRowCount(2);
}

}  // namespace vantrosk
