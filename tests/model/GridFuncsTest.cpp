#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "model/GridFuncs.h"
#include "platform/FileUtil.h"

namespace vantrosk {
namespace {

using Fields = std::vector<std::string>;

TEST(GridFuncs, UnpackDelimitedText) {
  struct Case {
    std::string line;
    int limit;
    Fields fields;
  };
  const std::vector<Case> cases = {
      {"a\tb\t", INT_MAX, {"a", "b"}},      // a trailing tab separates nothing
      {"a\t\tb", INT_MAX, {"a", "", "b"}},  // empty fields are kept
      {"a b", INT_MAX, {"a b"}},
      {" a b ", INT_MAX, {" a b "}},  // without a separator the line stays as it is
      {"", INT_MAX, {""}},
      {"\t", INT_MAX, {"\t"}},
      {"\"x y\"\t 7 ", INT_MAX, {"x y", "7"}},
      {"\" q \"\t\"", INT_MAX, {"q", ""}},  // a lone quote loses its only character
      {"\tb", INT_MAX, {"", "b"}},
      {"a\tb\tc\td", 1, {"a", "b"}},  // field m ends at the next separator
      {"a\tb\tc\td", 0, {"a"}},
      {"a\tb\tc\t\t", INT_MAX, {"a", "b", "c", ""}},
      {"1\t2\r", INT_MAX, {"1", "2"}},
  };
  TStringList fields;
  fields.Add("stale");
  for (const auto& c : cases) {
    TGridFuncs::UnpackDelimitedText(c.line, fields, c.limit);
    EXPECT_EQ(fields.Lines(), c.fields) << "line '" << c.line << "' limit " << c.limit;
  }
}

TEST(GridFuncs, Getdelimited) {
  const std::vector<std::tuple<std::string, int, std::string>> cases = {
      {"a\tb\tc", 0, "a"},        {"a\tb\tc", 2, "c"}, {"a\tb\tc", 3, ""},
      {"a\tb\tc", -1, ""},        {"abc", 0, ""},  // no separator: empty, also for index 0
      {"a\t\" 2.5 \"", 1, "2.5"}, {"a\tb\t", 1, "b"},  {"a\tb\t", 2, ""},
      {"a\t\tb", 1, ""},
  };
  for (const auto& [line, index, expected] : cases)
    EXPECT_EQ(TGridFuncs::getdelimited(line, index), expected) << "'" << line << "' [" << index << "]";
}

TEST(GridFuncs, UnpackTabToGridFillsRowsAndAddsColumns) {
  test::TempDir dir;
  const auto file = dir.path() / "grid.txt";
  WriteFileBytes(file, "year\t2020\t2021\r\nchd\t1.5\r\nstroke\t2\t3\t4\r\n");
  TStringGrid grid(2, 7);
  grid.SetCell(1, 6, "old");
  TGridFuncs::UnpackTabToGrid(file, grid);
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.ColCount(), 4);
  EXPECT_EQ(grid.Cell(0, 0), "year");
  EXPECT_EQ(grid.Cell(2, 0), "2021");
  EXPECT_EQ(grid.Cell(1, 1), "1.5");
  EXPECT_EQ(grid.Cell(2, 1), "");
  EXPECT_EQ(grid.Cell(3, 2), "4");
}

TEST(GridFuncs, UnpackTabToGridIgnoresAMissingFile) {
  test::TempDir dir;
  TStringGrid grid(3, 3);
  grid.SetCell(2, 2, "kept");
  TGridFuncs::UnpackTabToGrid(dir.path() / "absent.txt", grid);
  TGridFuncs::UnpackTabToGrid(dir.path(), grid);  // a folder
  EXPECT_EQ(grid.ColCount(), 3);
  EXPECT_EQ(grid.Cell(2, 2), "kept");
}

TEST(GridFuncs, SaveGridToFileAndReadBack) {
  test::TempDir dir;
  TStringGrid grid(3, 2);
  grid.SetCell(0, 0, "year");
  grid.SetCell(1, 0, "2020");
  grid.SetCell(0, 1, "\xA3 cost");  // pound sign, Windows-1252
  grid.SetCell(2, 1, "7");
  const auto file = dir.path() / "out.txt";
  TGridFuncs(grid).SaveGridToFile(file);
  EXPECT_EQ(ReadFileBytes(file), "year\t2020\t\r\n\xA3 cost\t\t7\r\n");

  TStringGrid back;
  TGridFuncs::UnpackTabToGrid(file, back);
  EXPECT_EQ(back.RowCount(), 2);
  EXPECT_EQ(back.Cell(1, 0), "2020");
  EXPECT_EQ(back.Cell(2, 1), "7");
}

TEST(GridFuncs, ClearGridCutsLargeGridsAndLeavesTwoByTwo) {
  TStringGrid grid(4, 5000);
  grid.SetCell(0, 0, "a");
  grid.SetCell(1, 1, "b");
  TGridFuncs::ClearGrid(grid);
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.ColCount(), 2);
  EXPECT_EQ(grid.Cell(0, 0), "");
  EXPECT_EQ(grid.Cell(1, 1), "");
}

}  // namespace
}  // namespace vantrosk
