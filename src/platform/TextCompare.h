#pragma once
// Text comparisons of the data-file readers: keys and area names match ignoring case, and
// stored paths may come from Windows with "\" separators.

#include <string>
#include <string_view>

namespace vantrosk {

class TStringList;

// Equal ignoring the case of ASCII and Windows-1252 letters.
bool SameText(std::string_view a, std::string_view b);
// Index of the first line from `from` on that equals text ignoring case; -1 when none does.
int IndexOfText(const TStringList& lines, std::string_view text, int from = 0);
// The name after the last "/" or "\" of a stored path.
std::string StoredFileName(const std::string& storedPath);

}  // namespace vantrosk
