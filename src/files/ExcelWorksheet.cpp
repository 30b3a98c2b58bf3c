#include "files/ExcelWorksheet.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace vantrosk::VRAL::Excel {

std::string convertIntToLetters(int n) {
  std::string letters;
  for (long long v = n; v >= 0; v = v / 26 - 1) letters += static_cast<char>('A' + v % 26);
  std::reverse(letters.begin(), letters.end());
  return letters;
}

int convertLettersToInt(const std::string& letters) {
  const char* message = "Could not convert column header in File file";
  if (letters.empty()) throw std::runtime_error(message);
  long long value = 0;
  for (char c : letters) {
    if (c < 'A' || c > 'Z') throw std::runtime_error(message);
    value = value * 26 + (c - 'A' + 1);
    if (value > std::numeric_limits<int>::max()) throw std::runtime_error(message);
  }
  return static_cast<int>(value - 1);
}

Worksheet stringToCell(const Grid<std::string>& grid) {
  Worksheet sheet(grid.getColSize(), grid.getRowSize());
  for (int x = 0; x < grid.getColSize(); ++x)
    for (int y = 0; y < grid.getRowSize(); ++y) sheet[x][y] = grid[x][y];
  return sheet;
}

}  // namespace vantrosk::VRAL::Excel
