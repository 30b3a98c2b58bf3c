#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "ProgramFixture.h"
#include "engine/SetupRows.h"
#include "engine/Tool64.h"
#include "platform/Dialog.h"
#include "platform/FileUtil.h"
#include "riskfactors/RiskFactor.h"

namespace vantrosk {
namespace {

namespace fs = std::filesystem;

// A main window opened for a pollutant on a copy of the fixture program folder.
struct OpenedTool {
  explicit OpenedTool(TRiskFactorType rf, std::string area = "") : tool(copy.base(), rf, dialog, std::move(area)) {
    tool.LoadSetup();
  }
  void Choose(const std::string& key, const std::string& value) {
    std::string error;
    ASSERT_TRUE(tool.setup.ChooseValue(key, value, error)) << error;
  }
  double WeightSum() const {
    double sum = 0;
    for (const auto& t : tool.trajectories.trjList) sum += t->weight;
    return sum;
  }
  test::ProgramCopy copy;
  TRecordingDialog dialog;
  TTool64 tool;
};

TEST(RunInitialisation, BothPollutantsAndEveryCohortChoice) {
  const int groupsOfRange[6] = {0, 5, 21, 8, 5, 6};  // age groups of the extracted ranges
  for (TRiskFactorType rf : {rf_no2, rf_pm25}) {
    OpenedTool opened(rf);
    for (const std::string& gender : CohortGenderPickList()) {
      for (int c = 0; c < 10; ++c) {
        SCOPED_TRACE(RiskFactorId(rf) + " " + gender + " cohort " + std::to_string(c));
        opened.Choose(kKeyCohortGender, gender);
        opened.Choose(kKeyCohort, CohortPickList()[static_cast<size_t>(c)]);
        ASSERT_TRUE(opened.tool.InitialiseRun());
        const auto& spec = opened.tool.runSpec;
        EXPECT_TRUE(spec.setupOk);
        EXPECT_EQ(spec.cohortNumber, c);
        const int k = c % 5 + 1;
        const int sexes = gender == "Male+Female" ? 2 : 1;
        ASSERT_EQ(static_cast<int>(opened.tool.trajectories.trjList.size()), sexes * groupsOfRange[k] * 3);
        EXPECT_NEAR(opened.WeightSum(), 1.0, 1e-4);
        ASSERT_TRUE(opened.tool.trajectories.interventionWeights);
        const auto& v = opened.tool.trajectories.interventionWeights->data;
        EXPECT_NEAR(std::accumulate(v.begin(), v.end(), 0.0), 1.0, 1e-4);
        if (c >= 5)
          for (const auto& t : opened.tool.trajectories.trjList)
            if (t->exposureGroup == 0) {
              EXPECT_EQ(t->weight, 0.0);
            }
      }
    }
    EXPECT_TRUE(opened.dialog.messages.empty()) << opened.dialog.messages[0].text;
  }
}

}  // namespace
}  // namespace vantrosk
