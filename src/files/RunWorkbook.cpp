#include "files/RunWorkbook.h"

#include <algorithm>
#include <cctype>

#include "files/XmlText.h"
#include "platform/FileUtil.h"
#include "platform/StringList.h"

namespace vantrosk::VRAL::Excel {

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
    fields.push_back(line.substr(start, tab - start));
  fields.push_back(line.substr(start));
  return fields;
}

std::string CellText(const std::string& field) {
  const std::size_t first = field.find_first_not_of(' ');
  if (first == std::string::npos) return field;
  const std::string trimmed = field.substr(first, field.find_last_not_of(' ') - first + 1);
  return IsNumberText(trimmed) ? trimmed : field;
}

}  // namespace

std::string ValidSheetName(const std::string& wanted, const std::vector<std::string>& taken) {
  std::string base = wanted;
  for (char& c : base)
    if (std::string_view("[]:*?/\\").find(c) != std::string_view::npos) c = '_';
  if (!base.empty() && base.front() == '\'') base.front() = '_';
  if (!base.empty() && base.back() == '\'') base.back() = '_';
  if (base.empty()) base = "Sheet";
  base = base.substr(0, 31);
  auto isTaken = [&](const std::string& name) {
    return std::any_of(taken.begin(), taken.end(),
                       [&](const std::string& t) { return Lower(t) == Lower(name); });
  };
  std::string name = base;
  for (int n = 2; isTaken(name); ++n) {
    const std::string suffix = " (" + std::to_string(n) + ")";
    name = base.substr(0, 31 - suffix.size()) + suffix;
  }
  return name;
}

File RunFolderToWorkbook(const std::filesystem::path& folder) {
  if (!std::filesystem::is_directory(folder))
    throw EFileError("Run folder " + folder.string() + " does not exist");
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string ext = Lower(entry.path().extension().string());
    if (entry.is_regular_file() && (ext == ".txt" || ext == ".nhf")) files.push_back(entry.path());
  }
  if (files.empty()) throw EFileError("Run folder " + folder.string() + " holds no text result files");
  std::sort(files.begin(), files.end());

  File book;
  std::vector<std::string> names;
  for (const auto& path : files) {
    TStringList lines;
    lines.LoadFromFile(path);
    std::vector<std::vector<std::string>> rows;
    std::size_t width = 1;
    for (const auto& line : lines) {
      rows.push_back(SplitTabs(line));
      width = std::max(width, rows.back().size());
    }
    names.push_back(ValidSheetName(path.stem().string(), names));
    Worksheet sheet(static_cast<int>(width), std::max(1, static_cast<int>(rows.size())), names.back());
    for (std::size_t y = 0; y < rows.size(); ++y)
      for (std::size_t x = 0; x < rows[y].size(); ++x) {
        Cell& cell = sheet[x][y];
        cell = CellText(rows[y][x]);
        if (y == 0) cell.setBackground(kFixedLabelFill.r, kFixedLabelFill.g, kFixedLabelFill.b);
      }
    book.addSheet(sheet);
  }
  return book;
}

std::string WorkbookToText(const File& book) {
  std::string text;
  for (std::size_t i = 0; i < book.numberOfWorksheets(); ++i) {
    const Worksheet& sheet = book[i];
    text += "# " + sheet.getName() + "\n";
    for (int y = 0; y < sheet.getRowSize(); ++y) {
      int last = sheet.getColSize() - 1;
      while (last >= 0 && sheet[last][y].empty()) --last;
      for (int x = 0; x <= last; ++x) text += (x ? "\t" : "") + sheet[x][y].text();
      text += "\n";
    }
    text += "\n";
  }
  return text;
}

}  // namespace vantrosk::VRAL::Excel
