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
#include "riskfactors/Pdf.h"

namespace vantrosk {
namespace {

namespace fs = std::filesystem;

// Every file of a run folder by name (the trajectory files and the manifest, which holds the
// run's times and folders, left out), as bytes.
std::map<std::string, std::string> RunFiles(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(folder)) {
    if (e.path().extension() == ".trj" || e.path().filename() == "manifest.json") continue;
    files[e.path().filename().string()] = ReadFileBytes(e.path());
  }
  return files;
}

struct TRunOutcome {
  bool ok = false;
  std::map<std::string, std::string> files;
  bool manifest = false;  // the run folder holds manifest.json
  TCohortSums sums;
  TEconomicSummary summary;
};

// One cohort run of the fixture program folder with a short horizon.
// `raw` values are written into the setup as a setup file would hold them, past the pick lists.
TRunOutcome RunFixture(TStepEngine engine, int threads,
                       const std::map<std::string, std::string>& choices = {},
                       const std::map<std::string, std::string>& raw = {}) {
  test::ProgramCopy program;
  TRecordingDialog dialog;
  TTool64 tool(program.base(), rf_no2, dialog);
  EXPECT_TRUE(tool.LoadSetup());
  std::string error;
  std::map<std::string, std::string> set = {{"stop year", "2030"}};
  for (const auto& [k, v] : choices) set[k] = v;
  for (const auto& [k, v] : set) EXPECT_TRUE(tool.setup.ChooseValue(k, v, error)) << k << ": " << error;
  for (const auto& [k, v] : raw) tool.setup.ValueListEditor1.SetValues(k, v);
  TCohortRun run(tool);
  run.engine = engine;
  run.threads = threads;
  TRunOutcome out;
  out.ok = run.RunCohortButtonClick();
  for (const auto& m : dialog.messages) ADD_FAILURE() << "dialog: " << m.text;
  if (out.ok) out.files = RunFiles(tool.RunFolder());
  out.manifest = fs::is_regular_file(tool.RunFolder() / "manifest.json");
  out.sums = run.sums;
  out.summary = run.results.summary;
  return out;
}

TEST(CohortRun, FixtureRunWritesEveryResultFileAsExpected) {
  TRunOutcome run = RunFixture(seFast, 2);
  ASSERT_TRUE(run.ok);
  EXPECT_TRUE(run.manifest);
  const std::vector<std::string> expected = {"Base_Costs.txt",
                                             "Base_Counts.txt",
                                             "Base_Prev.txt",
                                             "Diff_Costs.txt",
                                             "Diff_Counts.txt",
                                             "Diff_Prev.txt",
                                             "Medication_Baseline.txt",
                                             "Medication_Difference.txt",
                                             "Medication_Input_Data.txt",
                                             "Medication_Scenario.txt",
                                             "Primary_Care_Baseline.txt",
                                             "Primary_Care_Difference.txt",
                                             "Primary_Care_Input_Data.txt",
                                             "Primary_Care_Scenario.txt",
                                             "Sce_Costs.txt",
                                             "Sce_Counts.txt",
                                             "Sce_Prev.txt",
                                             "Secondary_Care_Baseline.txt",
                                             "Secondary_Care_Difference.txt",
                                             "Secondary_Care_Input_Data.txt",
                                             "Secondary_Care_Scenario.txt",
                                             "Social_Care_Baseline.txt",
                                             "Social_Care_Difference.txt",
                                             "Social_Care_Input_Data.txt",
                                             "Social_Care_Scenario.txt",
                                             "Summary.txt",
                                             "results.csv",
                                             "setupFile.nhf"};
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

TEST(CohortRun, OverSixtyFiveQalysStayBelowTheLifeYears) {
  TRunOutcome run = RunFixture(
      seFast, 2, {{"cohort", "[65+] [all exposure groups] "}, {"Health discounting rate (%) x 10", "0"}},
      {{"stop year", "last person dead"}});
  ASSERT_TRUE(run.ok);
  const TEconomicSummary& e = run.summary;
  // The cohort dies out: life-years per person are the years from the start age (the start
  // year counted whole), and the QALYs lose the years lived with disease at weight below 1.
  EXPECT_GT(e.baselineLifeYears, run.sums.lifeExpectancyBaseline - 110 + 1);
  EXPECT_LT(e.baselineLifeYears, run.sums.lifeExpectancyBaseline - 65 + 1);
  EXPECT_LT(e.baselineQaly, e.baselineLifeYears);
  EXPECT_LT(e.interventionQaly, e.interventionLifeYears);
  EXPECT_GT(e.baselineQaly, 0.8 * e.baselineLifeYears);
  // The scenario saves lives, so it also gains QALYs.
  EXPECT_GT(e.qalyDifference, 0);
}

TEST(CohortRun, SameStartAndStopYearGivesNoIcer) {
  TRunOutcome run = RunFixture(seFast, 2, {{"[% move to area with low NO2]", "50"}}, {{"stop year", "2015"}});
  ASSERT_TRUE(run.ok);
  EXPECT_EQ(run.sums.baselineDisease.rows, 1);
  EXPECT_EQ(run.summary.qalyDifference, 0.0);
  EXPECT_FALSE(run.summary.icer.has_value());
  EXPECT_FALSE(run.summary.averageRatio.has_value());
  EXPECT_EQ(run.summary.verdict, "");
}

TEST(CohortRun, SinglePersonRunWritesItsFilesLikeAnyOther) {
  TRunOutcome cohort = RunFixture(seFast, 2);
  std::vector<double> lifeExpectancy;
  for (const char* group : {"low", "high"}) {
    TRunOutcome one =
        RunFixture(seFast, 2, {{"cohort", "single person"}, {"single person risk[rf_no2]", group}});
    ASSERT_TRUE(one.ok) << group;
    std::vector<std::string> names, expected;
    for (const auto& [name, bytes] : one.files) names.push_back(name);
    for (const auto& [name, bytes] : cohort.files) expected.push_back(name);
    EXPECT_EQ(names, expected) << group;
    EXPECT_NE(one.files["setupFile.nhf"].find("cohort=single person\r\n"), std::string::npos);
    // One person of 18 followed to 2030.
    EXPECT_GT(one.sums.lifeExpectancyBaseline, 18 + 14);
    EXPECT_LT(one.sums.lifeExpectancyBaseline, 18 + 16);
    lifeExpectancy.push_back(one.sums.lifeExpectancyBaseline);
  }
  EXPECT_LT(lifeExpectancy[1], lifeExpectancy[0]);  // the high exposure group lives less long
}

TEST(CohortRun, CohortSizeIsThePopulationOfTheCohortsOwnAgeRange) {
  test::TempDir dir;
  TS64runSpec runSpec;
  // Range k of the male density: 1000 k people; of the female: 1000 k + 7.
  for (size_t k = 1; k < 6; ++k) {
    for (int sex = 0; sex < 2; ++sex) {
      Tpdf pdf = Tpdf::Uniform(ev_anevent, 0, 100, 101, "pop");
      pdf.population = static_cast<int>(1000 * k) + 7 * sex;
      const fs::path file = dir.path() / ("pop" + std::to_string(sex) + std::to_string(k) + ".pf");
      ASSERT_TRUE(pdf.SaveToFile(file));
      (sex == 0 ? runSpec.maleDensities : runSpec.femaleDensities)[k] = file.string();
    }
  }
  struct Case {
    int cohortNumber, sex;
    double expected;
  };
  const std::vector<Case> cases = {
      {-1, 2, 1000},  // a single person
      {0, 0, 1000},   // [1 to 18]: range 1
      {1, 2, 4007},   // [18+]: range 2, both sexes
      {4, 1, 5007},   // [65+]: range 5, female
      {5, 0, 1000},   // [1 to 18], high exposure: range 1 again
      {9, 2, 10007},  // [65+], high exposure
  };
  for (const auto& c : cases) {
    runSpec.cohortNumber = c.cohortNumber;
    runSpec.sex = c.sex;
    auto n = TCohortRun::CohortSize(runSpec);
    ASSERT_TRUE(n.has_value()) << c.cohortNumber;
    EXPECT_EQ(*n, c.expected) << c.cohortNumber;
  }
  runSpec.cohortNumber = 2;
  runSpec.maleDensities[3] = (dir.path() / "missing.pf").string();
  EXPECT_FALSE(TCohortRun::CohortSize(runSpec).has_value());
}

}  // namespace
}  // namespace vantrosk
