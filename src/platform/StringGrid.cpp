#include "platform/StringGrid.h"

#include <algorithm>

namespace vantrosk {

TStringGrid::TStringGrid(int colCount, int rowCount) : colCount_(0), rowCount_(0) {
  SetColCount(colCount);
  SetRowCount(rowCount);
}

void TStringGrid::SetColCount(int n) {
  colCount_ = std::max(n, 0);
  cells_.resize(static_cast<size_t>(colCount_), std::vector<TCell>(static_cast<size_t>(rowCount_)));
  colWidths_.resize(static_cast<size_t>(colCount_), defaultColWidth_);
}

void TStringGrid::SetRowCount(int n) {
  rowCount_ = std::max(n, 0);
  for (auto& col : cells_) col.resize(static_cast<size_t>(rowCount_));
}

const std::string& TStringGrid::Cell(int col, int row) const {
  static const std::string kEmpty;
  return Inside(col, row) ? cells_[col][row].text : kEmpty;
}

void TStringGrid::SetCell(int col, int row, std::string text) {
  if (!Inside(col, row)) return;
  cells_[col][row] = TCell{std::move(text), std::nullopt};
}

void TStringGrid::SetCellValue(int col, int row, std::string text, double value) {
  if (!Inside(col, row)) return;
  cells_[col][row] = TCell{std::move(text), value};
}

std::optional<double> TStringGrid::CellValue(int col, int row) const {
  return Inside(col, row) ? cells_[col][row].value : std::nullopt;
}

int TStringGrid::ColWidth(int col) const {
  return col >= 0 && col < colCount_ ? colWidths_[col] : defaultColWidth_;
}

void TStringGrid::SetColWidth(int col, int width) {
  if (col >= 0 && col < colCount_) colWidths_[col] = width;
}

void TStringGrid::ClearCells() {
  for (auto& col : cells_)
    for (auto& cell : col) cell = TCell{};
}

}  // namespace vantrosk
