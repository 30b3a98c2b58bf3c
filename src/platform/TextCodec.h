#pragma once
// Conversion between the 8-bit Windows-1252 text of the data files and UTF-8 for terminals,
// JSON and the GUI.

#include <string>
#include <string_view>

namespace vantrosk {

std::string Cp1252ToUtf8(std::string_view text);
// Characters without a Windows-1252 byte become "?".
std::string Utf8ToCp1252(std::string_view text);

}  // namespace vantrosk
