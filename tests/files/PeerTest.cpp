// The workbook against real spreadsheet programs: openpyxl reads what we write, LibreOffice
// converts it and edits it in place, and our reader reads LibreOffice's files back. The peers
// are required: a missing peer fails the test (CI installs them with scripts/install-deps.sh --test).

#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "files/ExcelFile.h"
#include "files/Zip.h"
#include "platform/TextCodec.h"

using namespace vantrosk::VRAL::Excel;
using vantrosk::test::TempDir;

namespace {

const char* const kPython = "/usr/bin/python3";

enum class Kind { Text, Number, Formula };

struct Expected {
  int sheet, col, row;
  Cell cell;          // as written
  std::string value;  // as a reader shows it, Windows-1252; a formula without "="
  Kind kind;
};

const Colour kWhite{255, 255, 255}, kBanner{130, 36, 51}, kYellow{234, 171, 0}, kGrey{218, 215, 203};

Cell Styled(const std::string& text, Colour font, Colour fill) {
  return Cell(text, font.r, font.g, font.b, fill.r, fill.g, fill.b);
}

std::vector<std::string> SheetNames() {
  std::vector<std::string> names = {"Notes", "POPULATION DATA"};
  for (int i = 3; i <= 11; ++i) names.push_back("Extra " + std::to_string(i));
  return names;
}

std::vector<Expected> Cells() {
  std::vector<Expected> cells = {
      {0, 1, 3, Cell("NOTES"), "NOTES", Kind::Text},
      {0, 3, 14, Cell("NO2 &lt; 20.5 microgram m-3"), "NO2 < 20.5 microgram m-3", Kind::Text},
      {0, 3, 16, Cell("NO2 &gt;= 28.5 & more"), "NO2 >= 28.5 & more", Kind::Text},
      {0, 2, 32, Styled("PLEASE SAVE THE EXCEL SHEET BEFORE CLOSING", kBanner, kWhite),
       "PLEASE SAVE THE EXCEL SHEET BEFORE CLOSING", Kind::Text},
      {0, 2, 26, Cell("1.\tA reference with a tab"), "1.\tA reference with a tab", Kind::Text},
      {1, 1, 1, Styled("Geographical area:", kWhite, kBanner), "Geographical area:", Kind::Text},
      {1, 3, 1, Styled("England", kWhite, kBanner), "England", Kind::Text},
      {1, 1, 4, Styled("Age", {0, 0, 0}, kGrey), "Age", Kind::Text},
      {1, 2, 4, Styled("Cost (\xA3/patient/year)", {0, 0, 0}, kGrey), "Cost (\xA3/patient/year)", Kind::Text},
      {1, 1, 5, Styled("0", {0, 0, 0}, kGrey), "0", Kind::Number},
      {1, 2, 5, Styled("331714", {0, 0, 0}, kYellow), "331714", Kind::Number},
      {1, 2, 6, Styled("12.5", {0, 0, 0}, kYellow), "12.5", Kind::Number},
      {1, 2, 7, Styled("-0.25", {0, 0, 0}, kYellow), "-0.25", Kind::Number},
      {1, 1, 8, Styled("100+", {0, 0, 0}, kGrey), "100+", Kind::Text},
      {1, 4, 6, Styled("= 100 - (C6+C7)", {0, 0, 0}, kGrey), "100 - (C6+C7)", Kind::Formula},
  };
  for (int i = 2; i < 11; ++i)
    cells.push_back({i, 0, 0, Cell("Sheet content " + std::to_string(i + 1)),
                     "Sheet content " + std::to_string(i + 1), Kind::Text});
  return cells;
}

File Book() {
  std::vector<Worksheet> sheets;
  for (const auto& name : SheetNames()) sheets.emplace_back(6, 40, name);
  for (const auto& e : Cells()) sheets[e.sheet][e.col][e.row] = e.cell;
  File book;
  for (const auto& s : sheets) book.addSheet(s);
  return book;
}

std::string Argb(Colour c) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "FF%02X%02X%02X", c.r, c.g, c.b);
  return buffer;
}

// Runs the peer helper; output and exit status.
std::pair<int, std::string> RunPeer(const std::string& args) {
  const std::string script = std::string(VANTROSK_FILES_TEST_DIR) + "/spreadsheet_peer.py";
  const std::string cmd = "timeout 300 " + std::string(kPython) + " '" + script + "' " + args + " 2>&1";
  std::string out;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return {-1, "cannot run " + cmd};
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

std::string Quote(const std::filesystem::path& p) {
  return "'" + p.string() + "'";
}

void RequirePython() {
  ASSERT_TRUE(std::filesystem::exists(kPython))
      << kPython << " is missing; scripts/install-deps.sh --test installs python3, openpyxl and LibreOffice";
}

// Every expected cell of a workbook read back by our reader.
void ExpectSameCells(const File& back, const std::string& what) {
  ASSERT_EQ(back.numberOfWorksheets(), SheetNames().size()) << what;
  for (std::size_t i = 0; i < SheetNames().size(); ++i) EXPECT_EQ(back[i].getName(), SheetNames()[i]) << what;
  for (const auto& e : Cells()) {
    const Worksheet& s = back[e.sheet];
    ASSERT_LT(e.col, s.getColSize()) << what;
    ASSERT_LT(e.row, s.getRowSize()) << what;
    const Cell& c = s[e.col][e.row];
    const std::string where =
        what + " " + s.getName() + "!" + convertIntToLetters(e.col) + std::to_string(e.row + 1);
    if (e.kind == Kind::Number)
      EXPECT_DOUBLE_EQ(std::stod(c.text()), std::stod(e.value)) << where;
    else
      EXPECT_EQ(c.text(), e.value) << where;
    EXPECT_EQ(c.getForeground(), e.cell.getForeground()) << where;
    EXPECT_EQ(c.getBackground(), e.cell.getBackground()) << where;
  }
}

}  // namespace

TEST(SpreadsheetPeers, OpenpyxlReadsEveryValueAndColour) {
  RequirePython();
  TempDir dir;
  const auto book = dir.path() / "book.xlsm";
  Book().save(book.string());

  nlohmann::json expected;
  expected["sheets"] = nlohmann::json::array();
  for (const auto& name : SheetNames())
    expected["sheets"].push_back({{"name", name}, {"cells", nlohmann::json::array()}});
  for (const auto& e : Cells()) {
    const Colour fill = e.cell.getBackground(), font = e.cell.getForeground();
    expected["sheets"][e.sheet]["cells"].push_back(
        {{"ref", convertIntToLetters(e.col) + std::to_string(e.row + 1)},
         {"kind", e.kind == Kind::Number ? "number" : "text"},
         {"value", vantrosk::Cp1252ToUtf8(e.kind == Kind::Formula ? e.cell.text() : e.value)},
         {"fill", fill == kWhite ? nlohmann::json() : nlohmann::json(Argb(fill))},
         {"font", font == Colour{0, 0, 0} ? nlohmann::json() : nlohmann::json(Argb(font))}});
  }
  std::ofstream(dir.path() / "expected.json") << expected.dump(1);

  const auto [status, out] =
      RunPeer("check-openpyxl " + Quote(book) + " " + Quote(dir.path() / "expected.json"));
  EXPECT_EQ(status, 0) << out;
}

TEST(SpreadsheetPeers, LibreOfficeConvertsAndWeReadItsFileBack) {
  RequirePython();
  TempDir dir;
  const auto book = dir.path() / "book.xlsm";
  Book().save(book.string());
  const auto [status, out] =
      RunPeer("convert " + Quote(book) + " " + Quote(dir.path() / "out") + " " + Quote(dir.path() / "work"));
  ASSERT_EQ(status, 0) << out;
  const auto converted = dir.path() / "out" / "book.xlsm";

  // LibreOffice's own package: still macro-enabled, and not laid out like ours.
  vantrosk::FileIO::Zip zip;
  ASSERT_TRUE(zip.openForReading(converted.string()));
  EXPECT_NE(zip.getFile("[Content_Types].xml").find("application/vnd.ms-excel.sheet.macroEnabled.main+xml"),
            std::string::npos);
  EXPECT_EQ(zip.getFile("xl/sharedStrings.xml").find("\n\t<si>"), std::string::npos);
  // LibreOffice computed the formula on opening (100 - (331714 + 12.5)) instead of keeping a
  // cached value: a user sees the result, not 0.
  const std::string sheet = zip.getFile("xl/worksheets/sheet2.xml");
  const std::size_t formula = sheet.find("<c r=\"E7\"");
  ASSERT_NE(formula, std::string::npos);
  const std::size_t value = sheet.find("<v>", formula);
  ASSERT_NE(value, std::string::npos);
  EXPECT_EQ(sheet.substr(value, sheet.find("</c>", formula) - value), "<v>-331626.5</v>");
  zip.close();

  ExpectSameCells(File(converted.string()), "LibreOffice copy");
}

TEST(SpreadsheetPeers, LibreOfficeEditInPlaceIsReadBack) {
  RequirePython();
  TempDir dir;
  const auto book = dir.path() / "data_input.xlsm";
  Book().save(book.string());
  const auto [status, out] =
      RunPeer("edit " + Quote(book) + " 'POPULATION DATA' C7 4242 " + Quote(dir.path() / "work"));
  ASSERT_EQ(status, 0) << out;

  File back(book.string());
  ASSERT_EQ(back.numberOfWorksheets(), SheetNames().size());
  const Cell& edited = back[1][2][6];
  EXPECT_EQ(edited.text(), "4242");
  EXPECT_EQ(edited.getBackground(), kYellow);
  // Every other cell as written.
  for (const auto& e : Cells()) {
    if (e.sheet == 1 && e.col == 2 && e.row == 6) continue;
    const Cell& c = back[e.sheet][e.col][e.row];
    if (e.kind == Kind::Number)
      EXPECT_DOUBLE_EQ(std::stod(c.text()), std::stod(e.value));
    else
      EXPECT_EQ(c.text(), e.value);
    EXPECT_TRUE(c.getStyle() == e.cell.getStyle()) << e.value;
  }
}
