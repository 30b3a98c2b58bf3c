#include <string>
#include <vector>

#include "TestSupport.h"
#include "files/RunWorkbook.h"
#include "platform/FileUtil.h"

using namespace vantrosk::VRAL::Excel;
using vantrosk::test::TempDir;

TEST(RunWorkbook, OneSheetPerTextResultFileWithNumbersAndHeaderColour) {
  TempDir dir;
  const std::string path = (dir.path() / "run.xlsx").string();
  RunFolderToWorkbook(vantrosk::test::FixturesDir() / "files" / "run").save(path);
  const File book(path);
  ASSERT_EQ(book.numberOfWorksheets(), 3u);  // .trj and .csv files are left out
  EXPECT_EQ(book[0].getName(), "Primary_Care_Baseline");
  EXPECT_EQ(book[1].getName(), "Primary_Care_Input_Data");
  EXPECT_EQ(book[2].getName(), "setupFile");

  const Worksheet& costs = book[0];
  EXPECT_EQ(costs.getColSize(), 3);
  EXPECT_EQ(costs.getRowSize(), 3);
  EXPECT_EQ(costs[1][1].text(), "0.012345");  // blanks around a number trimmed
  EXPECT_EQ(costs[1][2].text(), "1.50E-03");
  EXPECT_EQ(costs[2][2].text(), "12a");
  for (int x = 0; x < 3; ++x) EXPECT_EQ(costs[x][0].getBackground(), kFixedLabelFill);
  EXPECT_EQ(costs[0][1].getBackground(), (Colour{255, 255, 255}));
  EXPECT_EQ(book[1][1][0].text(), "\xA3/patient/year");
  EXPECT_EQ(book[1][1][1].text(), "1234.56");

  const std::string dump = WorkbookToText(book);
  EXPECT_EQ(dump.substr(0, dump.find("# Primary_Care_Input_Data")),
            "# Primary_Care_Baseline\nYear\t2015\t2016\nchd\t0.012345\t0.020000\nstr\t1.50E-03\t12a\n\n");
  EXPECT_NE(dump.find("# setupFile\ngeographical area=England\nstart year=2015\n\n"), std::string::npos);
}

TEST(RunWorkbook, SheetNamesAreValidAndUnique) {
  const std::vector<std::string> taken = {"Base", "Sheet", std::string(31, 'x')};
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a[b]:c*d?e/f\\g", "a_b__c_d_e_f_g"},
      {"BASE", "BASE (2)"},
      {"", "Sheet (2)"},
      {std::string(40, 'x'), std::string(27, 'x') + " (2)"},
      {"'quoted'", "_quoted_"},
  };
  for (const auto& [wanted, expected] : cases) EXPECT_EQ(ValidSheetName(wanted, taken), expected) << wanted;
}

TEST(RunWorkbook, MissingOrEmptyFolderIsAnError) {
  TempDir dir;
  EXPECT_THROW_MSG(RunFolderToWorkbook(dir.path() / "none"), vantrosk::EFileError, "does not exist");
  EXPECT_THROW_MSG(RunFolderToWorkbook(dir.path()), vantrosk::EFileError, "holds no text result files");
}
