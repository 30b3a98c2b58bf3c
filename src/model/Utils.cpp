#include "model/Utils.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "platform/StringGrid.h"

namespace vantrosk::Utils {

namespace {

// Skips leading white space and a "+" (from_chars takes only "-"); false when nothing is left
// or the sign is doubled.
bool StripLead(const std::string& text, const char*& first, const char*& last) {
  first = text.data();
  last = text.data() + text.size();
  while (first < last && std::isspace(static_cast<unsigned char>(*first))) ++first;
  if (first < last && *first == '+') {
    ++first;
    if (first < last && (*first == '-' || *first == '+')) return false;
  }
  return first < last;
}

}  // namespace

bool isInteger(const std::string& text) {
  const char *first, *last;
  if (!StripLead(text, first, last)) return false;
  std::int64_t value = 0;
  const auto [ptr, ec] = std::from_chars(first, last, value, 10);
  return ec == std::errc() && ptr == last;
}

bool isFloat(const std::string& text) {
  const char *first, *last;
  if (!StripLead(text, first, last)) return false;
  long double value = 0;
  const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  return ec == std::errc() && ptr == last;
}

bool isNumeric(const std::string& text) {
  return isInteger(text) || isFloat(text);
}

std::vector<std::string> splitString(const std::string& text, const std::string& delimiter,
                                     bool removeEmpty) {
  if (delimiter.empty()) return {std::string()};
  std::vector<std::string> pieces;
  std::string::size_type start = 0;
  for (;;) {
    const auto at = text.find(delimiter, start);
    if (at == std::string::npos) {
      pieces.push_back(text.substr(start));
      break;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + delimiter.size();
  }
  if (removeEmpty)
    pieces.erase(std::remove_if(pieces.begin(), pieces.end(), [](const std::string& p) { return p.empty(); }),
                 pieces.end());
  return pieces;
}

void stringReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return;  // every position would match: nothing sensible to replace
  std::string result;
  std::string::size_type start = 0;
  for (;;) {
    const auto at = text.find(from, start);
    if (at == std::string::npos) break;
    result.append(text, start, at - start);
    result += to;
    start = at + from.size();
  }
  result.append(text, start, std::string::npos);
  text = std::move(result);
}

std::string FindRfaFile(const std::string& folder) {
  namespace fs = std::filesystem;
  std::string last;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_directory(ec)) continue;
    std::string ext = it->path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext != ".rfa") continue;
    const std::string name = it->path().filename().string();
    if (last.empty() || name > last) last = name;
  }
  return last.empty() ? std::string("null") : folder + "/" + last;
}

int EstimateTextWidth(const std::string& text, int fontSize) {
  return static_cast<int>(text.size()) * fontSize * 3 / 4;
}

void adjustStringGrid(TStringGrid* grid, const TTextWidthFunc& textWidth) {
  if (grid == nullptr) return;
  const int fontSize = grid->FontSize();
  for (int c = 0; c < grid->ColCount(); ++c) {
    int width = 0;
    for (int r = 0; r < grid->RowCount(); ++r)
      width = std::max(width, (textWidth(grid->Cell(c, r), fontSize) + 20) * fontSize / 8);
    grid->SetColWidth(c, width);
  }
}

}  // namespace vantrosk::Utils
