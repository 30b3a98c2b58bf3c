#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "model/Utils.h"
#include "platform/FileUtil.h"
#include "platform/StringGrid.h"

namespace vantrosk {
namespace {

TEST(Utils, NumberTests) {
  struct Case {
    std::string text;
    bool integer, floating;
  };
  const std::vector<Case> cases = {
      {"12", true, true},
      {"-12", true, true},
      {"+12", true, true},
      {"  7", true, true},
      {"7 ", false, false},  // nothing may follow
      {"12a", false, false},
      {"", false, false},
      {"   ", false, false},
      {"+", false, false},
      {"+-1", false, false},
      {"1.5", false, true},
      {"-.5", false, true},
      {"1e3", false, true},
      {"1E-3", false, true},
      {"1e", false, false},
      {"9223372036854775807", true, true},
      {"9223372036854775808", false, true},  // beyond 64 bits, still a number
      {"1e99999", false, false},             // beyond long double
      {"0x10", false, false},
      {"1,5", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utils::isInteger(c.text), c.integer) << "'" << c.text << "'";
    EXPECT_EQ(Utils::isFloat(c.text), c.floating) << "'" << c.text << "'";
    EXPECT_EQ(Utils::isNumeric(c.text), c.integer || c.floating) << "'" << c.text << "'";
  }
}

TEST(Utils, SplitString) {
  using Pieces = std::vector<std::string>;
  struct Case {
    std::string text, delimiter;
    bool removeEmpty;
    Pieces pieces;
  };
  const std::vector<Case> cases = {
      {"a,b,c", ",", false, {"a", "b", "c"}},
      {"abc", ",", false, {"abc"}},
      {"", ",", false, {""}},
      {"", ",", true, {}},
      {",a,,b,", ",", false, {"", "a", "", "b", ""}},
      {",a,,b,", ",", true, {"a", "b"}},
      {"a::b:c", "::", false, {"a", "b:c"}},
      {"a,b", "", false, {""}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Utils::splitString(c.text, c.delimiter, c.removeEmpty), c.pieces)
        << "'" << c.text << "' by '" << c.delimiter << "'";
}

TEST(Utils, StringReplaceAll) {
  const std::vector<std::tuple<std::string, std::string, std::string, std::string>> cases = {
      {"a\\b\\c", "\\", "/", "a/b/c"}, {"aaa", "aa", "b", "ba"},  // non-overlapping, left to right
      {"abc", "x", "y", "abc"},        {"abab", "ab", "", ""},
      {"x", "x", "xx", "xx"},          {"abc", "", "z", "abc"},  // an empty pattern changes nothing
  };
  for (auto [text, from, to, expected] : cases) {
    Utils::stringReplaceAll(text, from, to);
    EXPECT_EQ(text, expected) << "'" << from << "' -> '" << to << "'";
  }
}

TEST(Utils, FindRfaFile) {
  test::TempDir dir;
  const std::string folder = dir.path().string();
  EXPECT_EQ(Utils::FindRfaFile(folder), "null");
  EXPECT_EQ(Utils::FindRfaFile(folder + "/absent"), "null");
  WriteFileBytes(dir.path() / "note.txt", "");
  WriteFileBytes(dir.path() / "a.rfa.bak", "");
  EXPECT_EQ(Utils::FindRfaFile(folder), "null");
  WriteFileBytes(dir.path() / "England_NO2.rfa", "");
  WriteFileBytes(dir.path() / "Wales_NO2.RFA", "");
  EXPECT_EQ(Utils::FindRfaFile(folder), folder + "/Wales_NO2.RFA");
}

TEST(Utils, AdjustStringGridUsesTheWidestCell) {
  TStringGrid grid(3, 2);
  grid.SetCell(0, 0, "ab");
  grid.SetCell(0, 1, "abcdef");
  grid.SetCell(1, 0, "x");
  const auto width = [](const std::string& text, int) { return static_cast<int>(text.size()) * 10; };
  Utils::adjustStringGrid(&grid, width);
  EXPECT_EQ(grid.ColWidth(0), 80);  // (60 + 20) * 8 / 8
  EXPECT_EQ(grid.ColWidth(1), 30);
  EXPECT_EQ(grid.ColWidth(2), 20);  // empty cells still get the margin
  grid.SetFontSize(12);
  Utils::adjustStringGrid(&grid, width);
  EXPECT_EQ(grid.ColWidth(0), 120);  // (60 + 20) * 12 / 8
  TStringGrid noRows(2, 0);
  Utils::adjustStringGrid(&noRows);
  EXPECT_EQ(noRows.ColWidth(1), 0);
  Utils::adjustStringGrid(nullptr);
}

TEST(Utils, TextTypeConversionsKeepTheBytes) {
  const std::string text = "\xA3 5";
  EXPECT_EQ(Utils::toStdString(text), text);
  EXPECT_EQ(Utils::toUnicodeString(text), text);
}

}  // namespace
}  // namespace vantrosk
