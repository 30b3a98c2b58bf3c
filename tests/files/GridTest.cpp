#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "files/Grid.h"

using vantrosk::VRAL::Grid;

namespace {

// Column x holds "x,y" in row y.
Grid<std::string> Labelled(int cols, int rows) {
  Grid<std::string> g(cols, rows);
  for (int x = 0; x < cols; ++x)
    for (int y = 0; y < rows; ++y) g[x][y] = std::to_string(x) + "," + std::to_string(y);
  return g;
}

}  // namespace

TEST(Grid, SizesAndGrowth) {
  Grid<int> g(3, 2);
  EXPECT_EQ(g.getColSize(), 3);
  EXPECT_EQ(g.getRowSize(), 2);
  g[2][1] = 7;
  g.addColumn(2);
  g.addRow(3);
  EXPECT_EQ(g.getColSize(), 5);
  EXPECT_EQ(g.getRowSize(), 5);
  EXPECT_EQ(g[4].size(), 5u);  // new columns have the current row count
  EXPECT_EQ(g[2][1], 7);
  EXPECT_EQ(g[4][4], 0);
}

TEST(Grid, InsertAndRemoveKeepCellsInPlace) {
  Grid<std::string> g = Labelled(3, 4);
  g.insertColumn(0, 1);
  g.insertRow(0, 3);
  EXPECT_EQ(g.getColSize(), 4);
  EXPECT_EQ(g.getRowSize(), 7);
  EXPECT_EQ(g[0][3], "");
  EXPECT_EQ(g[1][2], "");
  EXPECT_EQ(g[1][3], "0,0");
  EXPECT_EQ(g[3][6], "2,3");
  g.removeRow(0, 3);
  g.removeColumn(0, 1);
  EXPECT_EQ(g.getColSize(), 3);
  EXPECT_EQ(g.getRowSize(), 4);
  EXPECT_EQ(g[0][0], "0,0");
  EXPECT_EQ(g[2][3], "2,3");

  g.insertRow(4, 1);  // at the end
  g.insertColumn(3, 1);
  EXPECT_EQ(g[3][4], "");
  EXPECT_EQ(g[2][3], "2,3");
  g.removeRow(1, 2);
  EXPECT_EQ(g[1][1], "1,3");
}

// GCC 12 at -O3 follows insertRow(-1, 1) past the position check that throws and warns of the
// vector insert it never reaches.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
TEST(Grid, MisuseThrowsRangeErrorsNamingTheOperation) {
  Grid<int> g(2, 3);
  const std::vector<std::pair<std::function<void()>, std::string>> cases = {
      {[] { Grid<int>(0, 5); }, "Grid constructor: x or y is too small :: x = 0, y = 5"},
      {[] { Grid<int>(2, -1); }, "Grid constructor: x or y is too small :: x = 2, y = -1"},
      {[&] { g.addColumn(0); },
       "Grid::addRow(int32_t newColumns) : newColumns is too small. (newColumns = 0)"},
      {[&] { g.addRow(-2); }, "Grid::addRow(int32_t newRows) : newRows is too small. (newRows = -2)"},
      {[&] { g.insertColumn(3, 1); },
       "Grid::insertColumn(int32_t position, int32_t newColumns) : position is not a valid value\n"
       "Value should be between 0 and 2 but is 3"},
      {[&] { g.insertColumn(0, 0); },
       "Grid::insertColumn(int32_t position, int32_t newColumns) : newColumns is too small. (newColumns = "
       "0)"},
      {[&] { g.insertRow(-1, 1); },
       "Grid::insertRow(int32_t position, int32_t newRows) : position is not a valid value\n"
       "Value should be between 0 and 3 but is -1"},
      {[&] { g.insertRow(1, 0); },
       "Grid::insertRow(int32_t position, int32_t newRows) : newRows is too small. (newRows = 0)"},
      {[&] { g.removeRow(4, 1); },
       "Grid::removeRow(int32_t position, int32_t rowsToRemove) : position is not a valid value\n"
       "Value should be between 0 and 3 but is 4"},
      {[&] { g.removeRow(0, 0); },
       "Grid::removeRow(int32_t position, int32_t rowsToRemove) : rowsToRemove is too small. (rowsToRemove = "
       "0)"},
      {[&] { g.removeRow(2, 2); },
       "Grid::removeRow(int32_t position, int32_t rowsToRemove) : position + count goes past the end"},
      {[&] { g.removeColumn(5, 1); },
       "Grid::removeRow(int32_t position, int32_t columnsToRemove) : position is not a valid value\n"
       "Value should be between 0 and 2 but is 5"},
      {[&] { g.removeColumn(0, -1); },
       "Grid::removeColumn(int32_t position, int32_t columnsToRemove) : columnsToRemove is too small. "
       "(columnsToRemove = -1)"},
      {[&] { g.removeColumn(1, 2); },
       "Grid::removeColumn(int32_t position, int32_t columnsToRemove) : position + count goes past the end"},
  };
  for (const auto& [call, message] : cases) EXPECT_THROW_MSG(call(), std::range_error, message);
  EXPECT_EQ(g.getColSize(), 2);  // nothing changed by the failed calls
  EXPECT_EQ(g.getRowSize(), 3);
}
#pragma GCC diagnostic pop
