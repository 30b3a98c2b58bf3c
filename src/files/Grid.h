#pragma once
// A two-dimensional table of T held as columns of equal length: cell (x, y) is grid[x][y],
// column x and row y, both from 0. Indexing is unchecked; the resizing operations check their
// arguments and throw std::range_error naming the operation.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantrosk::VRAL {

template <typename T>
class Column {
 public:
  Column() = default;
  explicit Column(int n) : cells_(static_cast<std::size_t>(n)) {}
  std::size_t size() const { return cells_.size(); }
  void resize(std::size_t n) { cells_.resize(n); }
  T& operator[](std::size_t i) { return cells_[i]; }
  const T& operator[](std::size_t i) const { return cells_[i]; }
  // Inserts n default cells before position / erases n cells from position.
  void insert(std::size_t position, std::size_t n) { cells_.insert(cells_.begin() + position, n, T{}); }
  void erase(std::size_t position, std::size_t n) {
    cells_.erase(cells_.begin() + position, cells_.begin() + position + n);
  }

 private:
  std::vector<T> cells_;
};

template <typename T>
class Grid {
 public:
  // x columns of y cells each; x or y below 1 throws.
  Grid(int x, int y) {
    if (x <= 0 || y <= 0)
      throw std::range_error("Grid constructor: x or y is too small :: x = " + std::to_string(x) +
                             ", y = " + std::to_string(y));
    columns_.assign(static_cast<std::size_t>(x), Column<T>(y));
  }

  int getColSize() const { return static_cast<int>(columns_.size()); }
  // Length of column 0 (0 when the grid has no columns left).
  int getRowSize() const { return columns_.empty() ? 0 : static_cast<int>(columns_[0].size()); }

  Column<T>& operator[](std::size_t x) { return columns_[x]; }
  const Column<T>& operator[](std::size_t x) const { return columns_[x]; }

  // Appends n columns of the current row count.
  void addColumn(int n) {
    if (n <= 0) throw std::range_error(TooSmall("Grid::addRow(int32_t newColumns) : ", "newColumns", n));
    columns_.resize(columns_.size() + static_cast<std::size_t>(n), Column<T>(getRowSize()));
  }
  // Lengthens every column by n cells.
  void addRow(int n) {
    if (n <= 0) throw std::range_error(TooSmall("Grid::addRow(int32_t newRows) : ", "newRows", n));
    for (auto& column : columns_) column.resize(column.size() + static_cast<std::size_t>(n));
  }
  // Inserts n empty columns before column position (0..column count).
  void insertColumn(int position, int n) {
    const char* prefix = "Grid::insertColumn(int32_t position, int32_t newColumns) : ";
    CheckPosition(prefix, position, getColSize());
    if (n <= 0) throw std::range_error(TooSmall(prefix, "newColumns", n));
    columns_.insert(columns_.begin() + position, static_cast<std::size_t>(n), Column<T>(getRowSize()));
  }
  // Inserts n empty cells before row position (0..row count) in every column.
  void insertRow(int position, int n) {
    const char* prefix = "Grid::insertRow(int32_t position, int32_t newRows) : ";
    CheckPosition(prefix, position, getRowSize());
    if (n <= 0) throw std::range_error(TooSmall(prefix, "newRows", n));
    for (auto& column : columns_)
      column.insert(static_cast<std::size_t>(position), static_cast<std::size_t>(n));
  }
  // Removes n rows from position on; rows past the end throw.
  void removeRow(int position, int n) {
    const char* prefix = "Grid::removeRow(int32_t position, int32_t rowsToRemove) : ";
    CheckPosition(prefix, position, getRowSize());
    if (n <= 0) throw std::range_error(TooSmall(prefix, "rowsToRemove", n));
    CheckEnd(prefix, position, n, getRowSize());
    for (auto& column : columns_)
      column.erase(static_cast<std::size_t>(position), static_cast<std::size_t>(n));
  }
  // Removes n columns from position on; columns past the end throw.
  void removeColumn(int position, int n) {
    CheckPosition("Grid::removeRow(int32_t position, int32_t columnsToRemove) : ", position, getColSize());
    const char* prefix = "Grid::removeColumn(int32_t position, int32_t columnsToRemove) : ";
    if (n <= 0) throw std::range_error(TooSmall(prefix, "columnsToRemove", n));
    CheckEnd(prefix, position, n, getColSize());
    columns_.erase(columns_.begin() + position, columns_.begin() + position + n);
  }

 private:
  static std::string TooSmall(const char* prefix, const char* what, int n) {
    return std::string(prefix) + what + " is too small. (" + what + " = " + std::to_string(n) + ")";
  }
  static void CheckPosition(const char* prefix, int position, int size) {
    if (position < 0 || position > size)
      throw std::range_error(std::string(prefix) +
                             "position is not a valid value\nValue should be between 0 and " +
                             std::to_string(size) + " but is " + std::to_string(position));
  }
  static void CheckEnd(const char* prefix, int position, int n, int size) {
    if (static_cast<std::int64_t>(position) + n > size)
      throw std::range_error(
          std::string(prefix) + "position + count goes past the end\nValue should be at most " +
          std::to_string(size) + " but is " + std::to_string(static_cast<std::int64_t>(position) + n));
  }

  std::vector<Column<T>> columns_;
};

}  // namespace vantrosk::VRAL
