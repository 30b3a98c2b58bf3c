#include "model/HeaderKeywords.h"

#include "model/NameTable.h"

namespace vantrosk {

std::string HeaderKindName(int kind) {
  return NameAt(kHeaderKindNames, kind);
}

std::string HeaderKeyword(int number) {
  if (number < 0 || number >= kHeaderKeywordCount) return {};
  return std::string(kHeaderKeywords[static_cast<size_t>(number)].keyword);
}

THeaderKind HeaderKeywordKind(int number) {
  if (number < 0 || number >= kHeaderKeywordCount) return OtherHeader;
  return kHeaderKeywords[static_cast<size_t>(number)].kind;
}

int FindHeaderKeyword(std::string_view keyword) {
  for (int i = 0; i < kHeaderKeywordCount; ++i)
    if (kHeaderKeywords[static_cast<size_t>(i)].keyword == keyword) return i;
  return -1;
}

}  // namespace vantrosk
