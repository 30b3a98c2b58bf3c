#include <cmath>

#include "TestSupport.h"
#include "platform/Dialog.h"
#include "platform/FileUtil.h"
#include "platform/FloatFormat.h"
#include "riskfactors/LocalPopulation.h"
#include "riskfactors/ReferenceExposureLoader.h"

namespace vantrosk {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

TEST(ReferenceExposure, LoadsTheEnglandSharesOf2015ByAgeGroupAndSex) {
  TempDir base;
  const fs::path folder = base.path() / "Data" / "NO2" / "England";
  fs::create_directories(folder);
  // Row r: low share 0.2 + 0.01 r, medium 0.5; women 0.6, 0.3. A slope shows the year is 2015.
  std::string ab = "PROC=1\tba\tb\r\n";
  for (int r = 0; r < 16; ++r)
    for (int sex = 0; sex < 2; ++sex) {
      const double low = sex == 0 ? 0.2 + 0.01 * r : 0.6;
      const double medium = sex == 0 ? 0.5 : 0.3;
      const double high = 1 - low - medium;
      ab += "l\t" + FloatToStr(std::log(medium / low) - 2015 * 0.001) + "\t0.001\t" +
            FloatToStr(std::log(high / low)) + "\t0\r\n";
    }
  WriteFileBytes(folder / "England_NO2M.ab", ab);
  const std::string dyn = (folder / "England_NO2M.ab").string();
  WriteFileBytes(folder / "England.rfa",
                 "dynamic filename\r\n" + dyn + "\r\nstatic filename\r\n" + dyn + "\r\n");

  TRecordingDialog dialog;
  const TReferenceExposure ref = LoadReferenceExposure(base.path(), rf_no2, dialog);
  EXPECT_TRUE(dialog.messages.empty());
  EXPECT_EQ(ref.riskFactor, rf_no2);
  EXPECT_EQ(ref.measure, TMeasure::NO2M);
  EXPECT_EQ(ref.bounds, (std::vector<double>{0.4, 20.5, 28.5, 76.9}));
  EXPECT_EQ(ref.GroupCount(), 3);
  EXPECT_EQ(ref.dataFileName, "England_NO2M.ab");
  for (int r = 0; r < 16; ++r) {
    const auto& men = ref.shares[0][static_cast<size_t>(r)];
    const auto& women = ref.shares[1][static_cast<size_t>(r)];
    ASSERT_EQ(men.size(), 3u);
    EXPECT_NEAR(men[0], 0.2 + 0.01 * r, 1e-6) << r;
    EXPECT_NEAR(men[1], 0.5, 1e-6) << r;
    EXPECT_NEAR(women[2], 0.1, 1e-6) << r;
    EXPECT_NEAR(men[0] + men[1] + men[2], 1.0, 1e-6);
  }
}

TEST(ReferenceExposure, MissingDistributionIsToldAndStopsTheRun) {
  TempDir base;
  TRecordingDialog dialog;
  const std::string text = "Cannot find static RF ab file so cannot perform calibration.";
  EXPECT_THROW_MSG(LoadReferenceExposure(base.path(), rf_pm25, dialog), std::invalid_argument, text);
  ASSERT_EQ(dialog.messages.size(), 1u);
  EXPECT_EQ(dialog.messages[0].text, text);
}

}  // namespace
}  // namespace vantrosk

namespace vantrosk {
namespace {

TEST(ReferenceExposure, FilesNamedRelativeToTheProgramFolderAreFoundWithoutRewriting) {
  test::TempDir base;
  const fs::path folder = base.path() / "Data" / "PM2_5" / "England";
  fs::create_directories(folder);
  WriteFileBytes(folder / "PM25M_2015.ab", "PROC=1\r\nl\t0\t0\t0\t0\r\nl\t0\t0\t0\t0\r\n");
  const std::string rfa =
      "risk factor type\r\n9\r\ndynamic filename\r\nData/PM2_5/England/PM25M_2015.ab\r\n"
      "static filename\r\nData/PM2_5/England/PM25M_2015.ab\r\n";
  WriteFileBytes(folder / "rf_pm25.rfa", rfa);
  TRecordingDialog dialog;
  const TReferenceExposure ref = LoadReferenceExposure(base.path(), rf_pm25, dialog);
  EXPECT_TRUE(dialog.messages.empty());
  EXPECT_EQ(ref.riskFactor, rf_pm25);
  EXPECT_EQ(ref.bounds, (std::vector<double>{3.04, 12.3, 13.5, 20.7}));
  EXPECT_NEAR(ref.shares[1][15][2], 1.0 / 3, 1e-6);
  EXPECT_EQ(ReadFileBytes(folder / "rf_pm25.rfa"), rfa);
}

// The shipped program folder: every area's population extracts, and the reference
// distributions of both pollutants load (nothing is written into the program folder).
TEST(ShippedData, PopulationOfEveryAreaAndTheReferenceExposures) {
  const fs::path program = test::ProgramDir();
  if (!fs::exists(program / "Data" / "GeographicalAreas.txt")) GTEST_SKIP() << "no shipped data";
  test::TempDir base;
  TRecordingDialog dialog;
  const auto areas = LoadGeographicalAreas(program);
  ASSERT_FALSE(areas.empty());
  EXPECT_EQ(areas[0], "England");
  for (const auto& area : areas)
    for (int sex = 0; sex < 2; ++sex) {
      int total = 0;
      std::array<std::string, 6> paths;
      std::array<int, 6> groups{8, 4, 20, 6, 5, 6};
      const std::string whole = ExtractLocalPopulationFile(sex, PopulationFile(program, sex), area, total,
                                                           base.path(), paths, groups, dialog);
      EXPECT_FALSE(whole.empty()) << area;
      EXPECT_GT(total, 0) << area;
    }
  EXPECT_TRUE(dialog.messages.empty());
  for (TRiskFactorType pollutant : {rf_no2, rf_pm25}) {
    const TReferenceExposure ref = LoadReferenceExposure(program, pollutant, dialog);
    EXPECT_EQ(ref.riskFactor, pollutant);
    for (const auto& bySex : ref.shares)
      for (const auto& shares : bySex) {
        ASSERT_EQ(shares.size(), 3u);
        EXPECT_NEAR(shares[0] + shares[1] + shares[2], 1.0, 1e-6);
      }
  }
}

}  // namespace
}  // namespace vantrosk
