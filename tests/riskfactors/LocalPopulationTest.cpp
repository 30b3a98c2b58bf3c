#include <cmath>
#include <numeric>
#include <vector>

#include "TestSupport.h"
#include "platform/Dialog.h"
#include "platform/Errors.h"
#include "platform/FileUtil.h"
#include "riskfactors/LocalPopulation.h"
#include "riskfactors/Pdf.h"

namespace vantrosk {
namespace {

using test::FixturesDir;
using test::TempDir;
namespace fs = std::filesystem;

fs::path MaleTable() {
  return FixturesDir() / "riskfactors" / "population" / "MalesByAgebyCountryStudy.txt";
}

// A table with one area whose count of age a is count(a), ages 0 .. rows - 1.
std::string Table(int rows, double (*count)(int)) {
  std::string text = "Age\tPlace\r\n";
  for (int a = 0; a < rows; ++a) text += std::to_string(a) + "\t" + std::to_string(count(a)) + "\r\n";
  return text;
}

class LocalPopulationTest : public ::testing::Test {
 protected:
  std::string Extract(int sex, const fs::path& table, const std::string& area) {
    return ExtractLocalPopulationFile(sex, table, area, total_, base_.path(), paths_, groups_, dialog_);
  }
  TempDir base_;
  TRecordingDialog dialog_;
  int total_ = -1;
  std::array<std::string, 6> paths_{"p0", "p1", "p2", "p3", "p4", "p5"};
  std::array<int, 6> groups_{8, 4, 20, 6, 5, 6};
};

TEST_F(LocalPopulationTest, ExtractsTheAreasAgeDensityAndItsAgeRanges) {
  const std::string path = Extract(0, MaleTable(), "England");
  const fs::path folder = base_.path() / "Data" / "pdfs" / "England";
  EXPECT_EQ(path, (folder / "England_male_byAge.pf").string());
  EXPECT_EQ(total_, 106050);  // sum of 1000 + age over ages 0..100
  EXPECT_EQ(paths_[0], path);
  const std::vector<std::string> names = {"1to18", "18to100", "18to39", "40to64", "65to100"};
  for (size_t k = 1; k < 6; ++k) {
    EXPECT_EQ(paths_[k], (folder / ("England_male_byAge_" + names[k - 1] + ".pf")).string());
    EXPECT_TRUE(fs::exists(paths_[k])) << paths_[k];
  }
  EXPECT_EQ(groups_, (std::array<int, 6>{8, 5, 21, 8, 5, 6}));
  EXPECT_TRUE(dialog_.messages.empty());

  const Tpdf whole(ev_born, 0, 1, 1, path);
  EXPECT_EQ(whole.name, "England_male_byAge");
  EXPECT_EQ(whole.event, ev_anevent);
  EXPECT_EQ(whole.bins, 101);
  EXPECT_EQ(whole.lo, 0.0f);
  EXPECT_EQ(whole.hi, 100.0f);
  EXPECT_EQ(whole.population, 106050);
  EXPECT_EQ(whole.reference, "ONS Census data prediction 2012");
  EXPECT_FLOAT_EQ(whole.px[1], 1000.0f / 106050);    // age 0
  EXPECT_FLOAT_EQ(whole.px[101], 1100.0f / 106050);  // age 100

  // Adults 18 to 100: the group shares of the ages they name, and the people of the range.
  const Tpdf adults(ev_born, 0, 1, 1, paths_[2]);
  double range = 0;
  for (int a = 18; a <= 100; ++a) range += 1000 + a;
  EXPECT_NEAR(adults.px[1], (1018 + 1019 + 1020 + 1021) / range, 1e-6);
  EXPECT_NEAR(adults.px[21], (1098 + 1099 + 1100) / range, 1e-6);
  EXPECT_NEAR(adults.population, range, 1.0);
  EXPECT_EQ(adults.reference, whole.reference);
  EXPECT_EQ(adults.lo, 18.0f);
  EXPECT_EQ(adults.hi, 100.0f);
}

TEST_F(LocalPopulationTest, AgeRangeGroupsCarryTheirLabels) {
  ASSERT_FALSE(Extract(1, MaleTable(), "England").empty());
  auto labels = [](const std::vector<std::pair<int, int>>& spans) {
    std::vector<std::string> out;
    for (const auto& [lo, hi] : spans) out.push_back(std::to_string(lo) + "-" + std::to_string(hi));
    return out;
  };
  auto steps = [](int first, int width, int count, int last) {
    std::vector<std::pair<int, int>> out;
    for (int j = 0; j < count; ++j)
      out.push_back({first + j * width, std::min(first + (j + 1) * width - 1, last)});
    return out;
  };
  const std::vector<std::vector<std::string>> expected = {
      {},
      labels(steps(1, 4, 5, 18)),     // 1-4, 5-8, 9-12, 13-16, 17-18
      labels(steps(18, 4, 21, 100)),  // 18-21 ... 94-97, 98-100
      labels(steps(18, 3, 8, 39)),    // 18-20 ... 36-38, 39-39
      labels(steps(40, 5, 5, 64)),    // 40-44 ... 60-64
      labels(steps(65, 6, 6, 100)),   // 65-70 ... 95-100
  };
  EXPECT_EQ(expected[1].back(), "17-18");
  EXPECT_EQ(expected[2][19], "94-97");
  EXPECT_EQ(expected[3].back(), "39-39");
  EXPECT_EQ(expected[5].back(), "95-100");
  for (size_t k = 1; k < 6; ++k) {
    const Tpdf pdf(ev_born, 0, 1, 1, paths_[k]);
    EXPECT_EQ(pdf.nameSet.Lines(), expected[k]) << "range " << k;
    EXPECT_EQ(pdf.bins, static_cast<int>(expected[k].size())) << "range " << k;
    EXPECT_EQ(getPdfLoHi(pdf, 0),
              (std::pair<int, int>{kAgeRanges[k].firstAge,
                                   std::stoi(expected[k][0].substr(expected[k][0].find('-') + 1))}));
    EXPECT_EQ(getPdfLoHi(pdf, pdf.bins - 1).second, kAgeRanges[k].lastAge) << "range " << k;
    EXPECT_EQ(getPdfLoHi(pdf, pdf.bins), (std::pair<int, int>{0, 0}));
    EXPECT_EQ(getPdfLoHi(pdf, -1), (std::pair<int, int>{0, 0}));
  }
}

TEST_F(LocalPopulationTest, AgeRangesHoldTheAgesTheyName) {
  // Only 18-year-olds: they belong to "17-18" of the children and "18-21" of the adults,
  // and to no group that ends at 17 or starts at 19.
  TempDir dir;
  const fs::path table = dir.path() / "table.txt";
  WriteFileBytes(table, Table(101, [](int a) { return a == 18 ? 500.0 : 0.0; }));
  ASSERT_FALSE(Extract(0, table, "Place").empty());
  struct Case {
    int range, group;
    float share;
  };
  const std::vector<Case> cases = {{1, 1, 0}, {1, 4, 0}, {1, 5, 1},   {2, 1, 1},
                                   {2, 2, 0}, {3, 1, 1}, {4, 1, 0.2f}};
  for (const auto& c : cases) {
    const Tpdf pdf(ev_born, 0, 1, 1, paths_[static_cast<size_t>(c.range)]);
    EXPECT_FLOAT_EQ(pdf.px[static_cast<size_t>(c.group)], c.share)
        << "range " << c.range << " group " << c.group;
  }
  // A range without people is spread evenly and stands for nobody.
  const Tpdf old(ev_born, 0, 1, 1, paths_[4]);
  EXPECT_EQ(old.population, 0);
  const Tpdf children(ev_born, 0, 1, 1, paths_[1]);
  EXPECT_EQ(children.population, 500);
}

TEST_F(LocalPopulationTest, FindsTheAreaColumn) {
  struct Case {
    std::string area;
    int total;
  };
  const std::vector<Case> cases = {
      {"wales", 51000},                    // any case; "n/a" at age 50 counts as nobody
      {"WALES", 51000},    {"East", 353},  // part of two headers: the rightmost ("East England", 3.5 a year)
      {"North East", 707}, {"England", 106050},  // an exact header wins over longer ones that contain it
  };
  for (const auto& c : cases) {
    total_ = -1;
    EXPECT_FALSE(Extract(0, MaleTable(), c.area).empty()) << c.area;
    EXPECT_EQ(total_, c.total) << c.area;
  }
  const Tpdf wales(ev_born, 0, 1, 1,
                   (base_.path() / "Data" / "pdfs" / "WALES" / "WALES_male_byAge.pf").string());
  EXPECT_EQ(wales.px[51], 0.0f);
  EXPECT_TRUE(dialog_.messages.empty());
}

TEST_F(LocalPopulationTest, UnknownAreaOrMissingTableChangesNothing) {
  const auto pathsBefore = paths_;
  const auto groupsBefore = groups_;
  EXPECT_EQ(Extract(0, MaleTable(), "Scotland"), "");
  ASSERT_EQ(dialog_.messages.size(), 1u);
  EXPECT_EQ(dialog_.messages[0].text, "Country not found");
  EXPECT_EQ(dialog_.messages[0].type, TMsgDlgType::mtInformation);
  EXPECT_EQ(dialog_.messages[0].buttons, std::vector<TMsgDlgBtn>{TMsgDlgBtn::mbOK});
  EXPECT_EQ(Extract(0, MaleTable(), ""), "");
  EXPECT_EQ(dialog_.messages.size(), 2u);
  EXPECT_EQ(Extract(0, base_.path() / "missing.txt", "England"), "");
  EXPECT_EQ(dialog_.messages.size(), 2u);  // a missing table is told by the caller's check
  EXPECT_EQ(total_, -1);
  EXPECT_EQ(paths_, pathsBefore);
  EXPECT_EQ(groups_, groupsBefore);
  EXPECT_FALSE(fs::exists(base_.path() / "Data"));
}

TEST_F(LocalPopulationTest, TableWithoutExactlyTheAges0To100IsRefused) {
  TempDir dir;
  const fs::path table = dir.path() / "table.txt";
  struct Case {
    int rows;
    std::string message;
  };
  const std::vector<Case> cases = {
      {100, ", line 102: expected 101 rows of ages 0 to 100 below the header, found 100"},
      {102, ", line 103: expected 101 rows of ages 0 to 100 below the header, found 102"},
      {0, ", line 2: expected 101 rows"},
  };
  for (const auto& c : cases) {
    WriteFileBytes(table, Table(c.rows, [](int) { return 1.0; }));
    EXPECT_THROW_MSG(Extract(0, table, "Place"), EDataFileError, table.string() + c.message);
  }
  // A count that no int total can hold names its line instead of overflowing the total.
  WriteFileBytes(table, Table(101, [](int a) { return a == 50 ? 3e9 : 1.0; }));
  EXPECT_THROW_MSG(Extract(0, table, "Place"), EDataFileError,
                   table.string() + ", line 52: expected a number of people, found '3000000000.000000'");
  EXPECT_EQ(total_, -1);
  // Blank lines after the last age are no rows.
  WriteFileBytes(table, Table(101, [](int) { return 1.0; }) + "\r\n\r\n");
  EXPECT_FALSE(Extract(0, table, "Place").empty());
  EXPECT_EQ(total_, 101);
}

TEST_F(LocalPopulationTest, ExtractingAgainOverwritesTheSameFiles) {
  TempDir dir;
  const fs::path table = dir.path() / "table.txt";
  WriteFileBytes(table, Table(101, [](int) { return 1.0; }));
  const std::string first = Extract(0, table, "Place");
  const auto firstPaths = paths_;
  WriteFileBytes(table, Table(101, [](int a) { return a < 50 ? 2.0 : 0.0; }));
  EXPECT_EQ(Extract(0, table, "Place"), first);
  EXPECT_EQ(paths_, firstPaths);
  EXPECT_EQ(total_, 100);
  const Tpdf whole(ev_born, 0, 1, 1, first);
  EXPECT_EQ(whole.population, 100);
  EXPECT_FLOAT_EQ(whole.px[1], 0.02f);
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(first).parent_path()), fs::directory_iterator()),
            6);
}

TEST(LocalPopulation, GeographicalAreasAndFiles) {
  TempDir base;
  EXPECT_TRUE(LoadGeographicalAreas(base.path()).empty());
  fs::create_directories(base.path() / "Data");
  WriteFileBytes(GeographicalAreasFile(base.path()), "England\r\nNorth East\r\n\r\nWales\r\n");
  EXPECT_EQ(LoadGeographicalAreas(base.path()), (std::vector<std::string>{"England", "North East", "Wales"}));
  EXPECT_EQ(PopulationFile(base.path(), 0), base.path() / "Data" / "MalesByAgebyCountryStudy.txt");
  EXPECT_EQ(PopulationFile(base.path(), 1), base.path() / "Data" / "FemalesByAgebyCountryStudy.txt");
  EXPECT_EQ(DensityFolder(base.path(), "Wales"), base.path() / "Data" / "pdfs" / "Wales");
}

TEST(LocalPopulation, SubDensityGroupCounts) {
  TempDir dir;
  Tpdf whole = Tpdf::Uniform(ev_anevent, 0, 100, 101, "w");
  whole.population = 1010;
  struct Case {
    int first, last, groups, actual;
    std::string lastLabel;
  };
  const std::vector<Case> cases = {
      {0, 100, 1, 1, "0-100"},   {0, 0, 1, 1, "0-0"},       {10, 19, 3, 4, "19-19"},
      {10, 19, 10, 10, "19-19"}, {10, 19, 50, 10, "19-19"},  // more groups than ages: one age each
  };
  for (const auto& c : cases) {
    int groups = c.groups;
    const std::string path = ExtractSubPdf(0, c.first, c.last, groups, whole, dir.path());
    EXPECT_EQ(groups, c.actual) << c.first << "-" << c.last;
    const Tpdf pdf(ev_born, 0, 1, 1, path);
    EXPECT_EQ(pdf.nameSet.Lines().back(), c.lastLabel);
    EXPECT_EQ(pdf.population, std::lround((c.last - c.first + 1) * 10.0));
  }
  int groups = 3;
  EXPECT_THROW(ExtractSubPdf(0, 50, 101, groups, whole, dir.path()), std::invalid_argument);
  EXPECT_THROW(ExtractSubPdf(0, 20, 10, groups, whole, dir.path()), std::invalid_argument);
}

}  // namespace
}  // namespace vantrosk
