#include "platform/TextCompare.h"

#include "platform/StringList.h"

namespace vantrosk {
namespace {

// Lower case of an ASCII or Windows-1252 letter byte.
unsigned char FoldCase(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<unsigned char>(c + 16);  // Š Œ Ž
  if (c == 0x9F) return 0xFF;                                                          // Ÿ
  return c;
}

}  // namespace

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldCase(static_cast<unsigned char>(a[i])) != FoldCase(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

int IndexOfText(const TStringList& lines, std::string_view text, int from) {
  for (int i = from < 0 ? 0 : from; i < lines.Count(); ++i)
    if (SameText(lines[i], text)) return i;
  return -1;
}

std::string StoredFileName(const std::string& storedPath) {
  const size_t cut = storedPath.find_last_of("/\\");
  return cut == std::string::npos ? storedPath : storedPath.substr(cut + 1);
}

}  // namespace vantrosk
