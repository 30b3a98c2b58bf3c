#include "platform/ValueListEditor.h"

namespace vantrosk {
void TValueListEditor::LoadFromFile(const std::filesystem::path& path) {
  TStringList lines;
  lines.LoadFromFile(path);
  SetStrings(lines);
}

void TValueListEditor::SaveToFile(const std::filesystem::path& path) const {
  Strings().SaveToFile(path);
}

TStringList TValueListEditor::Strings() const {
  TStringList lines;
  for (const auto& row : rows_) lines.Add(row.line);
  return lines;
}

void TValueListEditor::SetStrings(const TStringList& lines) {
  rows_.clear();
  for (const auto& line : lines) rows_.push_back({line, {}});
}

std::string TValueListEditor::Key(int row) const {
  const std::string& line = Line(row);
  return line.substr(0, line.find('='));
}

std::string TValueListEditor::Value(int row) const {
  const std::string& line = Line(row);
  size_t eq = line.find('=');
  return eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

void TValueListEditor::SetValue(int row, const std::string& value) {
  rows_.at(static_cast<size_t>(row)).line = Key(row) + "=" + value;
}

int TValueListEditor::FindRow(std::string_view key) const {
  for (int row = 0; row < RowCount(); ++row)
    if (SameText(Key(row), key)) return row;
  return -1;
}

std::string TValueListEditor::Values(std::string_view key) const {
  int row = FindRow(key);
  return row < 0 ? std::string() : Value(row);
}

void TValueListEditor::SetValues(const std::string& key, const std::string& value) {
  int row = FindRow(key);
  if (row < 0)
    rows_.push_back({key + "=" + value, {}});
  else
    SetValue(row, value);
}

}  // namespace vantrosk
