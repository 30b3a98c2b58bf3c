#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>

#include "ProgramFixture.h"
#include "engine/OutputFolders.h"
#include "engine/SetupRows.h"
#include "engine/Tool64.h"
#include "model/RiskKinds.h"
#include "platform/Dialog.h"
#include "platform/FileUtil.h"
#include "platform/StringList.h"
#include "riskfactors/LocalPopulation.h"
#include "riskfactors/Pdf.h"
#include "riskfactors/RiskFactor.h"

namespace vantrosk {
namespace {

namespace fs = std::filesystem;

// A main window opened for a pollutant on a copy of the fixture program folder.
struct OpenedTool {
  explicit OpenedTool(TRiskFactorType rf, std::string area = "")
      : tool(copy.base(), rf, dialog, std::move(area)) {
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
    opened.Choose(kKeyCohortGender, "Male+Female");
    for (int c = 0; c < 10; ++c) {
      SCOPED_TRACE(RiskFactorId(rf) + " cohort " + std::to_string(c));
      opened.Choose(kKeyCohort, CohortPickList()[static_cast<size_t>(c)]);
      ASSERT_TRUE(opened.tool.InitialiseRun());
      const auto& runSpec = opened.tool.runSpec;
      EXPECT_TRUE(runSpec.setupOk);
      EXPECT_EQ(runSpec.cohortNumber, c);
      const int k = c % 5 + 1;
      EXPECT_EQ(runSpec.ageLo, kAgeRanges[static_cast<size_t>(k)].firstAge);
      ASSERT_EQ(static_cast<int>(opened.tool.trajectories.trjList.size()), 2 * groupsOfRange[k] * 3);
      // The fixture's exposures lie between the lowest and the highest group bound, so the
      // baseline weights add up to 1, in the high-exposure cohorts too.
      EXPECT_NEAR(opened.WeightSum(), 1.0, 1e-4);
      ASSERT_TRUE(opened.tool.trajectories.interventionWeights);
      const auto& v = opened.tool.trajectories.interventionWeights->data;
      EXPECT_NEAR(std::accumulate(v.begin(), v.end(), 0.0), 1.0, 1e-4);
      for (const auto& t : opened.tool.trajectories.trjList)
        if (c >= 5 && t->exposureGroup == 0) {
          EXPECT_EQ(t->weight, 0.0);
        }
    }
    EXPECT_TRUE(opened.dialog.messages.empty()) << opened.dialog.messages[0].text;
  }
}

// Age-group shares read back from the density file of range k.
std::vector<float> GroupShares(const TS64runSpec& runSpec, int sex, int k) {
  Tpdf pdf(ev_anevent, 0, 100, 101,
           (sex == 0 ? runSpec.maleDensities : runSpec.femaleDensities)[static_cast<size_t>(k)]);
  return {pdf.px.begin() + 1, pdf.px.end()};
}

TEST(RunInitialisation, TrajectoriesOfTheCohortExamples) {
  OpenedTool opened(rf_no2);
  opened.Choose(kKeyCohortGender, "Male+Female");
  opened.Choose(kKeyCohort, "[40 to 64] [all exposure groups]");
  ASSERT_TRUE(opened.tool.InitialiseRun());
  const auto& list = opened.tool.trajectories.trjList;
  ASSERT_EQ(list.size(), 30u);
  const auto& runSpec = opened.tool.runSpec;
  EXPECT_EQ(runSpec.ageLo, 40);
  EXPECT_EQ(runSpec.ageHi, 64);
  const double m = opened.tool.maleShare;
  EXPECT_NEAR(m, runSpec.maleTotal / double(runSpec.maleTotal + runSpec.femaleTotal), 1e-12);
  for (int sex = 0; sex < 2; ++sex) {
    auto shares = GroupShares(runSpec, sex, 4);
    ASSERT_EQ(shares.size(), 5u);
    for (int j = 0; j < 5; ++j) {
      SCOPED_TRACE("sex " + std::to_string(sex) + " group " + std::to_string(j));
      double tripleWeight = 0;
      for (int g = 0; g < 3; ++g) {
        const TRiskTraj& t = *list[static_cast<size_t>(sex * 15 + j * 3 + g)];
        EXPECT_EQ(t.sexGp, sex);
        EXPECT_EQ(t.exposureGroup, g);
        EXPECT_EQ(t.age, 42 + 5 * j);  // groups 40-44 .. 60-64
        EXPECT_EQ(t.nYears, 100 - t.age);
        EXPECT_EQ(t.riskType, rf_no2);
        tripleWeight += t.weight;
      }
      // All exposure groups: the group's share x the sex share (the fixture's exposures lie
      // entirely between the lowest and the highest bound).
      EXPECT_NEAR(tripleWeight, shares[static_cast<size_t>(j)] * (sex == 0 ? m : 1 - m), 1e-6);
    }
  }
  // The fixture's England shares: men 0.3/0.4/0.3, women 0.35/0.35/0.3 in every age row.
  EXPECT_NEAR(list[1]->weight / (list[0]->weight + list[1]->weight + list[2]->weight), 0.4, 1e-6);
  EXPECT_NEAR(list[15]->weight / (list[15]->weight + list[16]->weight + list[17]->weight), 0.35, 1e-6);
  // A person at the middle percentile of the low group keeps the group's midpoint.
  EXPECT_NEAR(list[0]->values[0], 10.45, 1e-4);
  EXPECT_NEAR(list[2]->values[0], 52.7, 1e-4);

  // One trajectory file per trajectory, and the files of the two sexes stay apart.
  const fs::path folder = opened.tool.RunFolder();
  int single = 0, traj = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(entry.path().extension(), ".trj") << name;
    single += name.rfind("singleTraj", 0) == 0;
    traj += name.rfind("traj_", 0) == 0;
  }
  EXPECT_EQ(single, 30);
  EXPECT_EQ(traj, 30);
  EXPECT_TRUE(fs::exists(folder / "singleTraj4_0_female_hiR.trj"));
  TRiskTraj back((folder / "singleTraj4_0_female_hiR.trj").string());
  EXPECT_TRUE(back.valid);
  EXPECT_EQ(back.sexGp, 1);

  opened.Choose(kKeyCohortGender, "Female");
  ASSERT_TRUE(opened.tool.InitialiseRun());
  EXPECT_EQ(opened.tool.trajectories.trjList.size(), 15u);
}

TEST(RunInitialisation, StartAgesAreTheGroupMidpoints) {
  OpenedTool opened(rf_pm25, "North East");
  opened.Choose(kKeyCohortGender, "Male");
  opened.Choose(kKeyCohort, "[18 to 39] [all exposure groups]");
  ASSERT_TRUE(opened.tool.InitialiseRun());
  std::vector<int> ages;
  for (const auto& t : opened.tool.trajectories.trjList)
    if (t->exposureGroup == 0) ages.push_back(t->age);
  EXPECT_EQ(ages, (std::vector<int>{19, 22, 25, 28, 31, 34, 37, 39}));
  EXPECT_EQ(opened.tool.runSpec.area, "North East");
  EXPECT_EQ(opened.tool.Caption, "North East");

  opened.Choose(kKeyCohort, "[1 to 18] [Individuals exposed to high pollution levels]");
  ASSERT_TRUE(opened.tool.InitialiseRun());
  EXPECT_EQ(opened.tool.runSpec.cohortNumber, 5);
  EXPECT_EQ(opened.tool.runSpec.ageLo, 1);
  EXPECT_EQ(opened.tool.runSpec.ageHi, 18);
  const auto& list = opened.tool.trajectories.trjList;
  auto shares = GroupShares(opened.tool.runSpec, 0, 1);
  for (size_t j = 0; j * 3 < list.size(); ++j) {
    EXPECT_EQ(list[j * 3]->weight, 0.0);
    EXPECT_NEAR(list[j * 3 + 1]->weight + list[j * 3 + 2]->weight, shares[j], 1e-6);
  }
}

TEST(RunInitialisation, YearsSharesAndTheRunSpecification) {
  OpenedTool opened(rf_no2);
  opened.Choose(kKeyCohort, "[18+] [all exposure groups] ");
  opened.Choose(kKeyStartYear, "2018");
  opened.tool.setup.ValueListEditor1.SetValues(kKeyStopYear, "last person dead");
  opened.Choose(kKeyNo2Intervention, "100%: attributable to air pollution");
  ASSERT_TRUE(opened.tool.InitialiseRun());
  const auto& runSpec = opened.tool.runSpec;
  EXPECT_EQ(runSpec.stopYear, 2110);
  EXPECT_FLOAT_EQ(runSpec.interventionShare, 1.0f);
  EXPECT_FLOAT_EQ(runSpec.pChange[rf_no2], 1.0f);
  EXPECT_EQ(runSpec.interventionNumbers[rf_no2], 1);
  EXPECT_EQ(runSpec.interventionNumbers[rf_pm25], -1);
  // Everyone moves: the scenario puts each triple's weight on its low trajectory.
  const auto& list = opened.tool.trajectories.trjList;
  const auto& v = opened.tool.trajectories.interventionWeights->data;
  for (size_t i = 0; i < list.size(); i += 3) {
    EXPECT_NEAR(v[i], list[i]->weight + list[i + 1]->weight + list[i + 2]->weight, 1e-7);
    EXPECT_EQ(v[i + 1], 0.0);
    EXPECT_EQ(v[i + 2], 0.0);
  }

  const auto& grid = opened.tool.RunSpecGrid;
  ASSERT_GT(grid.RowCount(), 26);
  EXPECT_EQ(grid.Cell(0, 0), "ID");
  EXPECT_EQ(grid.Cell(1, 0), runSpec.runId);
  EXPECT_EQ(runSpec.runId.rfind("rf_no2_", 0), 0u);
  EXPECT_EQ(grid.Cell(1, 1), "England");
  EXPECT_EQ(grid.Cell(1, 13), "2110");
  EXPECT_EQ(grid.Cell(1, 22), "1.0000");
  EXPECT_EQ(grid.Cell(1, 23), "ok");
  EXPECT_EQ(grid.Cell(0, 25), "---");
  std::vector<std::string> listed;
  for (int row = 26; row < grid.RowCount(); ++row) listed.push_back(grid.Cell(1, row));
  const fs::path base = opened.copy.base(), data = base / "Data" / "NO2" / "England";
  for (const fs::path& file :
       {base / "setupFile_no2.nhf", base / "UserGuides" / "no2Help.txt",
        base / "Data" / "MalesByAgebyCountryStudy.txt", data / "Diseases.bat", data / "unspec.txt",
        data / "copd.txt", data / "NO2.rfa", data / "England_NO2M.ab"})
    EXPECT_EQ(std::count(listed.begin(), listed.end(), file.string()), 1) << file;

  // The definition now names the distribution beside it.
  TRiskFactor rf((data / "NO2.rfa").string());
  EXPECT_EQ(rf.dynamicFile, (data / "England_NO2M.ab").string());

  // The run writes into a work folder; a second initialisation discards the first's, which
  // never completed, and works in one of its own.
  const fs::path first = opened.tool.RunFolder();
  EXPECT_EQ(first.filename(), opened.tool.runSpec.runId + ".incomplete");
  ASSERT_TRUE(opened.tool.InitialiseRun());
  EXPECT_TRUE(fs::is_directory(opened.tool.RunFolder()));
  EXPECT_EQ(opened.tool.RunFolder().filename(), opened.tool.runSpec.runId + ".incomplete");
  EXPECT_EQ(opened.tool.RunFolder().parent_path(), base / "Output" / "England");
  std::vector<fs::path> folders(fs::directory_iterator(base / "Output" / "England"),
                                fs::directory_iterator());
  EXPECT_EQ(folders.size(), 1u);
}

TEST(RunInitialisation, ReductionOfTheRelativeRisks) {
  OpenedTool opened(rf_no2);
  auto highRR = [&] {
    const TDisease& copd = opened.tool.diseaseList[1];
    return copd.states[0]->Risk(rt_incidence)->RelRisk(rf_no2)->Value(0, 0, 2);
  };
  ASSERT_TRUE(opened.tool.InitialiseRun());
  EXPECT_FLOAT_EQ(highRR(), 1.2f);
  opened.Choose(kKeyRrReduction, "25");
  ASSERT_TRUE(opened.tool.InitialiseRun());
  EXPECT_NEAR(highRR(), std::pow(1.2, 0.75), 1e-6);
}

TEST(RunInitialisation, SexesTogetherAndASinglePerson) {
  OpenedTool opened(rf_no2);
  opened.Choose(kKeyCohortGender, "Male+Female");
  ASSERT_TRUE(opened.tool.InitialiseRun());
  const auto& runSpec = opened.tool.runSpec;
  // The low group's midpoint for both sexes, and its share of the whole population.
  EXPECT_FLOAT_EQ(runSpec.rfValues[rf_no2], 10.45f);
  const double m = opened.tool.maleShare;
  EXPECT_NEAR(runSpec.rfPercentile, m * 0.15 + (1 - m) * 0.175, 1e-5);

  opened.tool.setup.ValueListEditor1.SetValues(kKeyCohort, "single person");
  opened.Choose(kKeyNo2Intervention, "40");
  ASSERT_TRUE(opened.tool.InitialiseRun());
  const auto& list = opened.tool.trajectories.trjList;
  ASSERT_EQ(list.size(), 4u);  // own and intervention exposure, per sex
  EXPECT_EQ(opened.tool.runSpec.ageLo, 18);
  EXPECT_EQ(list[0]->age, 18);
  EXPECT_EQ(list[0]->nYears, 82);
  EXPECT_NEAR(list[0]->weight + list[2]->weight, 1.0, 1e-12);
  EXPECT_EQ(list[1]->weight, 0.0);
  const auto& v = opened.tool.trajectories.interventionWeights->data;
  EXPECT_NEAR(v[0], list[0]->weight * 0.6, 1e-7);
  EXPECT_NEAR(v[1], list[0]->weight * 0.4, 1e-7);
  EXPECT_NEAR(v[0] + v[1] + v[2] + v[3], 1.0, 1e-7);
}

// A second run of a tool takes the area's population as the table now holds it: after the table
// changes, and after a change of area.
TEST(RunInitialisation, ASecondRunReadsTheChangedPopulation) {
  OpenedTool opened(rf_no2);
  ASSERT_TRUE(opened.tool.InitialiseRun());
  const int england = opened.tool.runSpec.maleTotal;
  ASSERT_GT(england, 0);
  ASSERT_TRUE(opened.tool.InitialiseRun());
  EXPECT_EQ(opened.tool.runSpec.maleTotal, england);

  // Every count of the first area column doubled (the file grows, whatever its time stamp says).
  const fs::path file = PopulationFile(opened.copy.base(), 0);
  TStringList lines;
  lines.LoadFromFile(file);
  for (int i = 1; i < lines.Count(); ++i) {
    std::string& line = lines[i];
    const size_t from = line.find('\t') + 1, to = line.find('\t', from);
    line.replace(from, to - from, std::to_string(2 * std::stol(line.substr(from, to - from))));
  }
  lines.SaveToFile(file);
  ASSERT_TRUE(opened.tool.InitialiseRun());
  EXPECT_EQ(opened.tool.runSpec.maleTotal, 2 * england);

  const std::string other = "North East";  // the fixture's second area with data
  opened.Choose(kKeyArea, other);
  ASSERT_TRUE(opened.tool.InitialiseRun());
  TRecordingDialog quiet;
  TTool64 fresh(opened.copy.base(), rf_no2, quiet);
  fresh.LoadSetup();
  std::string error;
  ASSERT_TRUE(fresh.setup.ChooseValue(kKeyArea, other, error)) << error;
  ASSERT_TRUE(fresh.InitialiseRun());
  EXPECT_EQ(opened.tool.runSpec.maleTotal, fresh.runSpec.maleTotal);
  for (int range = 0; range < 6; ++range)
    EXPECT_EQ(GroupShares(opened.tool.runSpec, 0, range), GroupShares(fresh.runSpec, 0, range)) << range;
}

// Each failure of the run initialisation, with what the user is told.
TEST(RunInitialisation, Failures) {
  struct TCase {
    const char* name;
    std::function<void(OpenedTool&)> spoil;
    std::vector<std::string> messages;  // in order
  };
  const std::string failed = "Initialisation failed";
  auto data = [](OpenedTool& o) { return o.copy.base() / "Data" / "NO2" / "England"; };
  const std::vector<TCase> cases = {
      {"no diseases list",
       [&](OpenedTool& o) { fs::remove(data(o) / "Diseases.bat"); },
       {"Fatal error: Cannot locate disease files", failed}},
      {"a disease file missing",
       [&](OpenedTool& o) { fs::remove(data(o) / "copd.txt"); },
       {"Fatal error: Cannot locate disease files", failed}},
      {"no population table",
       [](OpenedTool& o) { fs::remove(o.copy.base() / "Data" / "FemalesByAgebyCountryStudy.txt"); },
       {failed}},
      {"area not in the population table",
       [](OpenedTool& o) {
         fs::copy(o.copy.base() / "Data" / "NO2" / "England", o.copy.base() / "Data" / "NO2" / "London",
                  fs::copy_options::recursive);
         o.Choose(kKeyArea, "London");
       },
       {"Country not found", failed}},
      {"the setup of the other pollutant",
       [](OpenedTool& o) {
         ASSERT_TRUE(o.tool.setup.LoadSetupFile(o.copy.base() / "setupFile_pm25.nhf"));
         o.tool.setup.setEdit(rf_no2);
       },
       {"The setup does not fit NO2: it has no row \"[% move to area with low NO2]\", and its row \"[% move "
        "to "
        "area with low PM2.5]\" is for the other pollutant; its row \"risk factor\" is PM2.5. Load the NO2 "
        "setup file.",
        failed}},
      {"start year",
       [](OpenedTool& o) { o.tool.setup.ValueListEditor1.SetValues(kKeyStartYear, "2015a"); },
       {failed}},
      {"stop year",
       [](OpenedTool& o) { o.tool.setup.ValueListEditor1.SetValues(kKeyStopYear, "soon"); },
       {failed}},
      {"stop year before start year",
       [](OpenedTool& o) { o.tool.setup.ValueListEditor1.SetValues(kKeyStopYear, "2010"); },
       {failed}},
      {"stop year more than 110 years after the start",
       [](OpenedTool& o) { o.tool.setup.ValueListEditor1.SetValues(kKeyStopYear, "2147483647"); },
       {failed}},
      {"start year not a calendar year, until the last person dies",
       [](OpenedTool& o) {
         o.tool.setup.ValueListEditor1.SetValues(kKeyStartYear, "2147483600");
         o.tool.setup.ValueListEditor1.SetValues(kKeyStopYear, "last person dead");
       },
       {failed}},
      {"intervention share",
       [](OpenedTool& o) { o.tool.setup.ValueListEditor1.SetValues(kKeyNo2Intervention, "ten"); },
       {failed}},
      {"intervention share above 100",
       [](OpenedTool& o) { o.tool.setup.ValueListEditor1.SetValues(kKeyNo2Intervention, "150"); },
       {failed}},
      {"cohort gender",
       [](OpenedTool& o) { o.tool.setup.ValueListEditor1.SetValues(kKeyCohortGender, "Both"); },
       {failed}},
      {"cohort",
       [](OpenedTool& o) { o.tool.setup.ValueListEditor1.SetValues(kKeyCohort, "[18 to 99]"); },
       {"The cohort \"[18 to 99]\" is not one of the cohorts offered", failed}},
      {"no risk-factor definition", [&](OpenedTool& o) { fs::remove(data(o) / "NO2.rfa"); }, {failed}},
      {"a distribution file missing",
       [&](OpenedTool& o) { fs::remove(data(o) / "England_NO2M.ab"); },
       {failed}},
      {"an area that is a path",
       [](OpenedTool& o) { o.tool.setup.ValueListEditor1.SetValues(kKeyArea, "../England"); },
       {"The geographical area \"../England\" is not a valid area name",
        "Fatal error: Cannot locate disease files", failed}},
      {"nobody lives in the area",
       [](OpenedTool& o) {
         for (const char* name : {"MalesByAgebyCountryStudy.txt", "FemalesByAgebyCountryStudy.txt"}) {
           TStringList table;
           table.Add("Age\tEngland");
           for (int age = 0; age <= 100; ++age) table.Add(std::to_string(age) + "\t0");
           table.SaveToFile(o.copy.base() / "Data" / name);
         }
       },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenedTool opened(rf_no2);
    opened.dialog.messages.clear();
    c.spoil(opened);
    EXPECT_FALSE(opened.tool.InitialiseRun());
    EXPECT_FALSE(opened.tool.runSpec.setupOk);
    EXPECT_EQ(opened.tool.RunSpecGrid.Cell(1, 23), "fail");
    std::vector<std::string> said;
    for (const auto& message : opened.dialog.messages) said.push_back(message.text);
    EXPECT_EQ(said, c.messages);
    if (!c.messages.empty() && c.messages[0] == "Fatal error: Cannot locate disease files") {
      EXPECT_EQ(opened.dialog.messages[0].buttons, std::vector<TMsgDlgBtn>{TMsgDlgBtn::mbAbort});
    }
  }
}

TEST(RunInitialisation, CostMapsWeightsAndSavingTheConfiguration) {
  OpenedTool opened(rf_no2);
  ASSERT_TRUE(opened.tool.InitialiseRun());
  TTool64& tool = opened.tool;
  // The fixture's copd: direct 800, medication 12, social care 300, absenteeism 150 per case.
  EXPECT_EQ(tool.rowDiseases, (std::map<int, TDiseases>{{0, uns}, {1, copd}}));
  EXPECT_DOUBLE_EQ(tool.primaryCareCosts.at(copd), 800);
  EXPECT_DOUBLE_EQ(tool.secondaryCareCosts.at(copd), 150);
  EXPECT_DOUBLE_EQ(tool.medicationCosts.at(copd), 12);
  EXPECT_DOUBLE_EQ(tool.socialCareCosts.at(copd), 300);
  EXPECT_DOUBLE_EQ(tool.combinedCosts.at(copd), 1262);
  EXPECT_EQ(tool.diseaseMenuItems, std::vector<std::string>{"copd"});
  ASSERT_EQ(tool.grids.StringGrid5.RowCount(), 2);
  EXPECT_EQ(tool.grids.StringGrid5.Cell(0, 1), "copd");
  EXPECT_EQ(tool.grids.StringGrid5.Cell(1, 1), "0.80");
  EXPECT_EQ(tool.grids.StringGrid5.Cell(2, 1), "0.75");

  tool.grids.StringGrid14.SetColCount(2);
  tool.grids.StringGrid14.SetRowCount(2);
  tool.grids.StringGrid14.SetCell(0, 0, "Year");
  tool.grids.StringGrid14.SetCell(1, 0, "2015");
  ASSERT_TRUE(tool.SaveConfiguration());
  // The folder keeps its work name until the run's analyst files are written too.
  EXPECT_TRUE(tool.RunFolder().filename().string().ends_with(kIncompleteSuffix));
  tool.CompleteRunFolder();
  const fs::path folder = tool.RunFolder();
  EXPECT_EQ(tool.SummaryList.Values("output directory"), folder.string());
  EXPECT_EQ(ReadFileBytes(folder / "setupFile.nhf"), tool.setup.ValueListEditor1.Strings().Text());
  // The fixture's copd names no currency: the header says so as the captions do.
  EXPECT_EQ(ReadFileBytes(folder / "Primary_Care_Input_Data.txt"),
            "disease\t?/patient/year\r\ncopd\t800.00\r\n");
  EXPECT_EQ(ReadFileBytes(folder / "Base_Prev.txt"), "Year\t2015\r\n\t\r\n");
  for (const char* name :
       {"Secondary_Care_Input_Data.txt", "Medication_Input_Data.txt", "Social_Care_Input_Data.txt",
        "Sce_Prev.txt", "Diff_Prev.txt", "Base_Costs.txt", "Sce_Costs.txt", "Diff_Costs.txt"})
    EXPECT_TRUE(fs::exists(folder / name)) << name;

  tool.grids.StringGrid3.SetRowCount(30);
  tool.grids.StringGrid3.SetCell(1, 1, "0.5");
  tool.resetGrids();
  EXPECT_EQ(tool.grids.StringGrid3.RowCount(), 2);
  EXPECT_EQ(tool.grids.StringGrid3.Cell(1, 1), "");
  EXPECT_EQ(tool.grids.StringGrid14.Cell(0, 0), "Year");  // not one of the grids cleared before a run

  // The menu command shows the run record page.
  EXPECT_TRUE(tool.initialiserun1Click());
  EXPECT_EQ(tool.RunSpecPageCaption, "run specification");
  EXPECT_TRUE(tool.RunSpecPageVisible);
}

TEST(TrajectoryList, ScenarioWeights) {
  auto triple = [](TTrajectoryList& list, std::vector<double> weights) {
    for (size_t g = 0; g < weights.size(); ++g) {
      auto t = std::make_unique<TRiskTraj>();
      t->weight = weights[g];
      t->exposureGroup = static_cast<int>(g % 3);
      list.trjList.push_back(std::move(t));
    }
  };
  TTrajectoryList list;
  EXPECT_FALSE(list.createInterventionWeights(0, 0.25f, false));  // empty
  triple(list, {0.2, 0.3, 0.5, 0.1, 0.1, 0.1});
  struct TCase {
    int mode;
    bool attributable;
    std::vector<double> expected;
  } cases[] = {
      {0, false, {0.2, 0.3, 0.5, 0.1, 0.1, 0.1}},
      {1, false, {0.4, 0.225, 0.375, 0.15, 0.075, 0.075}},
      {1, true, {1.0, 0, 0, 0.3, 0, 0}},
      {2, false, {1.0, 0, 0, 0.3, 0, 0}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(list.createInterventionWeights(c.mode, 0.25f, c.attributable));
    const auto& v = list.interventionWeights->data;
    ASSERT_EQ(v.size(), c.expected.size());
    for (size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], c.expected[i], 1e-7) << c.mode << " " << i;
  }
  EXPECT_FALSE(list.createInterventionWeights(3, 0.25f, false));
  EXPECT_FALSE(list.interventionWeights);
  list.trjList.erase(list.trjList.begin());  // no longer in triples
  EXPECT_FALSE(list.createInterventionWeights(1, 0.25f, false));
  EXPECT_EQ(TTrajectoryList::ageToAgeGp0(17), 3);
  EXPECT_EQ(TTrajectoryList::ageToAgeGp0(99), 15);
}

}  // namespace
}  // namespace vantrosk
