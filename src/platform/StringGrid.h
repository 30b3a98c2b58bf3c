#pragma once
// A table of text cells addressed by (column, row), the core's stand-in for a screen grid.
// Result grids may also keep the full-precision number behind a cell's rounded text.

#include <optional>
#include <string>
#include <vector>

namespace vantrosk {

class TStringGrid {
 public:
  explicit TStringGrid(int colCount = 5, int rowCount = 5);

  int ColCount() const { return colCount_; }
  int RowCount() const { return rowCount_; }
  // Resizing keeps the cells that stay inside the grid; new cells are empty.
  void SetColCount(int n);
  void SetRowCount(int n);

  // Empty text outside the grid.
  const std::string& Cell(int col, int row) const;
  // Ignored outside the grid. Setting a text forgets the cell's value.
  void SetCell(int col, int row, std::string text);
  // Sets the text and remembers the exact value it was formatted from.
  void SetCellValue(int col, int row, std::string text, double value);
  // The exact value behind the cell, if one was set with SetCellValue.
  std::optional<double> CellValue(int col, int row) const;

  int ColWidth(int col) const;
  void SetColWidth(int col, int width);
  int DefaultColWidth() const { return defaultColWidth_; }
  int FontSize() const { return fontSize_; }
  void SetFontSize(int size) { fontSize_ = size; }

  // Empties every cell (the size stays).
  void ClearCells();

 private:
  struct TCell {
    std::string text;
    std::optional<double> value;
  };
  bool Inside(int col, int row) const { return col >= 0 && row >= 0 && col < colCount_ && row < rowCount_; }

  int colCount_;
  int rowCount_;
  int defaultColWidth_ = 64;
  int fontSize_ = 8;
  std::vector<std::vector<TCell>> cells_;  // [col][row]
  std::vector<int> colWidths_;
};

}  // namespace vantrosk
