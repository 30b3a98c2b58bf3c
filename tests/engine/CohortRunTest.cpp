#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "ProgramFixture.h"
#include "TestSupport.h"
#include "engine/CohortRun.h"
#include "engine/Tool64.h"
#include "platform/Dialog.h"
#include "platform/FileUtil.h"

namespace vantrosk {
namespace {

namespace fs = std::filesystem;

// Every file of a run folder by name (the trajectory files left out), as bytes.
std::map<std::string, std::string> RunFiles(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(folder)) {
    if (e.path().extension() == ".trj") continue;
    files[e.path().filename().string()] = ReadFileBytes(e.path());
  }
  return files;
}

struct TRunOutcome {
  bool ok = false;
  std::map<std::string, std::string> files;
  TCohortSums sums;
  TEconomicSummary summary;
};

// One cohort run of the fixture program folder with a short horizon.
TRunOutcome RunFixture(TStepEngine engine, int threads, const std::map<std::string, std::string>& choices = {}) {
  test::ProgramCopy program;
  TRecordingDialog dialog;
  TTool64 tool(program.base(), rf_no2, dialog);
  EXPECT_TRUE(tool.LoadSetup());
  std::string error;
  std::map<std::string, std::string> set = {{"stop year", "2030"}};
  for (const auto& [k, v] : choices) set[k] = v;
  for (const auto& [k, v] : set) EXPECT_TRUE(tool.setup.ChooseValue(k, v, error)) << k << ": " << error;
  TCohortRun run(tool);
  run.engine = engine;
  run.threads = threads;
  TRunOutcome out;
  out.ok = run.RunCohortButtonClick();
  for (const auto& m : dialog.messages) ADD_FAILURE() << "dialog: " << m.text;
  if (out.ok) out.files = RunFiles(tool.RunFolder());
  out.sums = run.sums;
  out.summary = run.results.summary;
  return out;
}

TEST(CohortRun, FixtureRunWritesEveryResultFileAsExpected) {
  TRunOutcome run = RunFixture(seFast, 2);
  ASSERT_TRUE(run.ok);
  const std::vector<std::string> expected = {
      "Base_Costs.txt", "Base_Prev.txt", "Diff_Costs.txt", "Diff_Prev.txt", "Medication_Baseline.txt",
      "Medication_Difference.txt", "Medication_Input_Data.txt", "Medication_Scenario.txt",
      "Primary_Care_Baseline.txt", "Primary_Care_Difference.txt", "Primary_Care_Input_Data.txt",
      "Primary_Care_Scenario.txt", "Sce_Costs.txt", "Sce_Prev.txt", "Secondary_Care_Baseline.txt",
      "Secondary_Care_Difference.txt", "Secondary_Care_Input_Data.txt", "Secondary_Care_Scenario.txt",
      "Social_Care_Baseline.txt", "Social_Care_Difference.txt", "Social_Care_Input_Data.txt",
      "Social_Care_Scenario.txt", "setupFile.nhf"};
  std::vector<std::string> names;
  for (const auto& [name, bytes] : run.files) names.push_back(name);
  ASSERT_EQ(names, expected);

  // VANTROSK_UPDATE_GOLDEN=1 rewrites the golden copies after a deliberate change.
  const fs::path golden = test::FixturesDir() / "results" / "run_no2";
  const bool update = std::getenv("VANTROSK_UPDATE_GOLDEN") != nullptr;
  if (update) fs::create_directories(golden);
  for (const auto& [name, bytes] : run.files) {
    if (update) WriteFileBytes(golden / name, bytes);
    EXPECT_EQ(bytes, ReadFileBytes(golden / name)) << name;
  }
}

TEST(CohortRun, EnginesAndThreadCountsWriteIdenticalFiles) {
  TRunOutcome serial = RunFixture(seFast, 1);
  ASSERT_TRUE(serial.ok);
  EXPECT_EQ(RunFixture(seFast, 3).files, serial.files);
  EXPECT_EQ(RunFixture(seReference, 2).files, serial.files);
}

TEST(CohortRun, AttributableScenarioGainsLifeAndSavesCosts) {
  TRunOutcome run = RunFixture(seFast, 0);
  ASSERT_TRUE(run.ok);
  EXPECT_GT(run.sums.lifeExpectancyScenario, run.sums.lifeExpectancyBaseline);
  EXPECT_GT(run.sums.dalyBaseline, run.sums.dalyScenario);
  EXPECT_GE(run.summary.baselineCost, run.summary.scenarioCost);
}

TEST(CohortRun, ANoMoveScenarioChangesNothing) {
  // At 0 % the low weights come out of the scenario rule in single precision; the run must
  // still report no difference instead of an ICER and a verdict of rounding noise.
  TRunOutcome run = RunFixture(seFast, 2, {{"[% move to area with low NO2]", "0"}});
  ASSERT_TRUE(run.ok);
  EXPECT_EQ(run.sums.scenarioDisease.data, run.sums.baselineDisease.data);
  EXPECT_EQ(run.sums.lifeExpectancyScenario, run.sums.lifeExpectancyBaseline);
  EXPECT_EQ(run.sums.dalyScenario, run.sums.dalyBaseline);
  EXPECT_EQ(run.summary.qalyDifference, 0.0);
  EXPECT_EQ(run.summary.costDifference, 0.0);
  EXPECT_FALSE(run.summary.icer.has_value());
  EXPECT_EQ(run.summary.verdict, "");
}

}  // namespace
}  // namespace vantrosk
