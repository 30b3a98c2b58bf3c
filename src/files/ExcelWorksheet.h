#pragma once
// A named grid of spreadsheet cells, one sheet of a workbook.

#include <string>
#include <utility>

#include "files/ExcelCell.h"
#include "files/Grid.h"

namespace vantrosk::VRAL::Excel {

class Worksheet : public Grid<Cell> {
 public:
  // columns x rows empty cells; an empty name is written as "Sheet " + the sheet's number.
  Worksheet(int columns, int rows, std::string name = {})
      : Grid<Cell>(columns, rows), name_(std::move(name)) {}
  const std::string& getName() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

 private:
  std::string name_;
};

// 0 -> "A", 25 -> "Z", 26 -> "AA" (bijective base 26). n below 0 gives "".
std::string convertIntToLetters(int n);
// Inverse of convertIntToLetters. Throws std::runtime_error for any character outside "A".."Z",
// an empty text, or a value that does not fit an int.
int convertLettersToInt(const std::string& letters);
// A worksheet of the grid's size, empty name, each cell the text at the same place, default style.
Worksheet stringToCell(const Grid<std::string>& grid);

}  // namespace vantrosk::VRAL::Excel
