#include <vector>

#include "TestSupport.h"
#include "platform/Errors.h"
#include "platform/FileUtil.h"
#include "platform/StringList.h"
#include "riskfactors/RiskFactor.h"

namespace vantrosk {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

const std::string kAb = "PROC=1\tba\tb\r\n0,1\t0.1\t0\t0.2\t0\r\n0,2\t0.3\t0\t0.4\t0\r\n";

std::string Definition(const std::string& dynamicFile, const std::string& staticFile,
                       const std::string& type = "8") {
  return "risk factor name\r\nNO2\r\nrisk factor type\r\n" + type + "\r\ndynamic filename\r\n" + dynamicFile +
         "\r\ndynamic measure\r\n27\r\nstatic filename\r\n" + staticFile +
         "\r\nstatic measure\r\n27\r\ninterpolating distribution\r\n1\r\n";
}

std::vector<std::string> LinesOf(const fs::path& file) {
  TStringList lines;
  lines.LoadFromFile(file);
  return lines.Lines();
}

// An area folder with its definition, and a second folder where the data used to be.
class RiskFactorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    area_ = dir_.path() / "Data" / "NO2" / "England";
    old_ = dir_.path() / "old" / "England";
    fs::create_directories(area_);
    fs::create_directories(old_);
    rfa_ = area_ / "England.rfa";
  }
  TempDir dir_;
  fs::path area_, old_, rfa_;
};

TEST_F(RiskFactorTest, DefinitionWithBothFilesPresentLoadsThemAndIsNotRewritten) {
  const auto dyn = (area_ / "England_NO2M.ab").string();
  const auto sta = (area_ / "Static_PM25M.ab").string();
  WriteFileBytes(dyn, kAb);
  WriteFileBytes(sta, kAb);
  // Keys in another order and case.
  const std::string text = "STATIC FILENAME\r\n" + sta + "\r\nDynamic Filename\r\n" + dyn +
                           "\r\nrisk factor type\r\nrf_pm25\r\nstatic measure\r\n3\r\n";
  WriteFileBytes(rfa_, text);
  const TRiskFactor rf(rfa_.string());
  ASSERT_TRUE(rf.dynamicData);
  ASSERT_TRUE(rf.staticData);
  EXPECT_EQ(rf.dynamicFile, dyn);
  EXPECT_EQ(rf.staticFile, sta);
  EXPECT_EQ(rf.name, "England_NO2M.ab");
  EXPECT_EQ(rf.type, rf_no2);  // from the dynamic file's measure
  EXPECT_EQ(rf.dynamicMeasure, static_cast<int>(TMeasure::NO2M));
  EXPECT_EQ(rf.staticMeasure, static_cast<int>(TMeasure::PM25M));
  EXPECT_TRUE(rf.dynamicData->loaded);
  EXPECT_EQ(ReadFileBytes(rfa_), text);
}

TEST_F(RiskFactorTest, MovedFolderIsRepairedInMemoryAndWrittenOnlyOnRequest) {
  const auto stored = (old_ / "England_NO2M.ab").string();
  WriteFileBytes(stored, kAb);
  WriteFileBytes(area_ / "England_NO2M.ab", kAb);
  const std::string text = Definition(stored, (old_ / "gone_NO2M.ab").string());
  WriteFileBytes(rfa_, text);
  const TRiskFactor rf(rfa_.string());
  const auto local = (area_ / "England_NO2M.ab").string();
  EXPECT_EQ(rf.dynamicFile, local);
  EXPECT_EQ(rf.staticFile, local);
  ASSERT_TRUE(rf.dynamicData);
  ASSERT_TRUE(rf.staticData);
  EXPECT_EQ(rf.dynamicData->fileName, local);
  EXPECT_EQ(rf.staticData->fileName, local);
  EXPECT_TRUE(rf.needsRepair);
  EXPECT_EQ(ReadFileBytes(rfa_), text);  // loading never writes

  // The repair names the files relative to the program folder, so a later move keeps them.
  EXPECT_TRUE(rf.Repair(rfa_.string()));
  const std::vector<std::string> expected = {"risk factor name",
                                             "England_NO2M.ab",
                                             "risk factor type",
                                             "8",
                                             "dynamic filename",
                                             "Data/NO2/England/England_NO2M.ab",
                                             "dynamic measure",
                                             "27",
                                             "static filename",
                                             "Data/NO2/England/England_NO2M.ab",
                                             "static measure",
                                             "27",
                                             "interpolating distribution",
                                             "1"};
  EXPECT_EQ(LinesOf(rfa_), expected);
  const TRiskFactor again(rfa_.string());
  EXPECT_FALSE(again.needsRepair);
  EXPECT_EQ(again.dynamicFile, local);
  EXPECT_FALSE(again.Repair(rfa_.string()));
}

TEST_F(RiskFactorTest, RelativeNamesAreReadFromTheProgramFolderNotTheWorkingFolder) {
  WriteFileBytes(area_ / "England_NO2M.ab", kAb);
  const std::string text = Definition("Data/NO2/England/England_NO2M.ab", "Data/NO2/England/England_NO2M.ab");
  WriteFileBytes(rfa_, text);
  const fs::path cwd = fs::current_path();
  fs::current_path(old_);
  const TRiskFactor rf(rfa_.string());
  fs::current_path(cwd);
  ASSERT_TRUE(rf.dynamicData);
  EXPECT_EQ(rf.dynamicFile, (area_ / "England_NO2M.ab").string());
  EXPECT_FALSE(rf.needsRepair);
}

TEST_F(RiskFactorTest, DynamicFileOnlyAtItsStoredPathKeepsThatPathForBoth) {
  const auto stored = (old_ / "England_NO2M.ab").string();
  WriteFileBytes(stored, kAb);
  WriteFileBytes(rfa_, Definition(stored, "null"));
  const TRiskFactor rf(rfa_.string());
  EXPECT_EQ(rf.dynamicFile, stored);
  EXPECT_EQ(rf.staticFile, stored);
  ASSERT_TRUE(rf.staticData);
  EXPECT_TRUE(rf.needsRepair);
}

TEST_F(RiskFactorTest, MissingFilesLeaveNoData) {
  {
    const TRiskFactor rf((area_ / "none.rfa").string());
    EXPECT_EQ(rf.name, "");
    EXPECT_EQ(rf.dynamicFile, "null");
    EXPECT_EQ(rf.staticFile, "null");
    EXPECT_FALSE(rf.dynamicData);
    EXPECT_FALSE(rf.staticData);
    EXPECT_FALSE(fs::exists(area_ / "none.rfa"));
  }
  const auto sta = (area_ / "S_NO2M.ab").string();
  WriteFileBytes(sta, kAb);
  const std::string text = Definition((old_ / "gone_NO2M.ab").string(), sta);
  WriteFileBytes(rfa_, text);
  const TRiskFactor rf(rfa_.string());
  EXPECT_EQ(rf.name, "null");
  EXPECT_EQ(rf.dynamicFile, "null");
  EXPECT_FALSE(rf.dynamicData);
  ASSERT_TRUE(rf.staticData);
  EXPECT_EQ(rf.staticFile, sta);
  EXPECT_EQ(ReadFileBytes(rfa_), text);
}

TEST_F(RiskFactorTest, ReadingKeys) {
  struct Case {
    std::string text;
    bool ok;
    int type, dynamicMeasure, staticMeasure, interpolating;
  };
  const std::vector<Case> cases = {
      {Definition("null", "null", "rf_no2"), true, 8, 27, 27, 1},
      {Definition("null", "null", "9"), true, 9, 27, 27, 1},
      {Definition("null", "null", "rf_unknown"), true, -1, 27, 27, 1},
      {"dynamic measure\nx\nstatic measure\n28\n", false, 0, 0, 28, 0},
      {"interpolating distribution\n1.5\n", false, 0, 0, 0, 0},
      {"nothing here\n", true, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    WriteFileBytes(rfa_, c.text);
    TRiskFactor rf((area_ / "none.rfa").string());
    EXPECT_EQ(rf.loadFromFile(rfa_.string()), c.ok) << c.text;
    EXPECT_EQ(rf.type, c.type) << c.text;
    EXPECT_EQ(rf.dynamicMeasure, c.dynamicMeasure) << c.text;
    EXPECT_EQ(rf.staticMeasure, c.staticMeasure) << c.text;
    EXPECT_EQ(rf.interpolating, c.interpolating) << c.text;
  }
}

TEST_F(RiskFactorTest, KeyOnTheLastLineNamesTheFileAndLine) {
  WriteFileBytes(rfa_, "risk factor name\r\nNO2\r\nstatic filename\r\n");
  EXPECT_THROW_MSG(TRiskFactor rf(rfa_.string()), EDataFileError,
                   rfa_.string() + ", line 4: expected the value of 'static filename'");
}

}  // namespace
}  // namespace vantrosk
