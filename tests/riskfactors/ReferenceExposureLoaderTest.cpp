#include <cmath>

#include "TestSupport.h"
#include "platform/Dialog.h"
#include "platform/FileUtil.h"
#include "platform/FloatFormat.h"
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
      ab += "l\t" + FloatToStr(std::log(medium / low) - 2015 * 0.001) + "\t0.001\t" + FloatToStr(std::log(high / low)) +
            "\t0\r\n";
    }
  WriteFileBytes(folder / "England_NO2M.ab", ab);
  const std::string dyn = (folder / "England_NO2M.ab").string();
  WriteFileBytes(folder / "England.rfa", "dynamic filename\r\n" + dyn + "\r\nstatic filename\r\n" + dyn + "\r\n");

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
