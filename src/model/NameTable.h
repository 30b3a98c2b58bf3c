#pragma once
// Read-only name tables indexed by an enumeration value. Values come from data files, so an
// index outside the table gives empty text instead of reading past the end.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace vantrosk {

template <std::size_t N>
std::string NameAt(const std::array<std::string_view, N>& table, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= N) return {};
  return std::string(table[static_cast<std::size_t>(index)]);
}

// Position of the exact (case-sensitive) text in the table, -1 when absent.
template <std::size_t N>
int IndexOfName(const std::array<std::string_view, N>& table, std::string_view text) {
  for (std::size_t i = 0; i < N; ++i)
    if (table[i] == text) return static_cast<int>(i);
  return -1;
}

}  // namespace vantrosk
