#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>

#include "ResultsFixture.h"
#include "TestSupport.h"
#include "platform/Errors.h"
#include "platform/FloatFormat.h"
#include "platform/StringGrid.h"
#include "results/CostGrids.h"
#include "results/HealthEconomics.h"

namespace vantrosk {
namespace {

TEST(Discounting, AtTheStatedRateFromTheSecondYear) {
  struct Case {
    double rate;
    int column;
    double expected;
  };
  // 3.5 % a year is 1 / 1.035 per year, not 0.965 (which would be 3.63 %).
  const std::vector<Case> costCases = {
      {0, 5, 1.0}, {3.5, 1, 1.0}, {3.5, 3, 1 / (1.035 * 1.035)}, {100, 1, 1.0}, {100, 3, 0.25}};
  for (const auto& c : costCases) EXPECT_DOUBLE_EQ(DiscountFactor(c.rate, c.column), c.expected) << c.rate;
  EXPECT_DOUBLE_EQ(HealthDiscountFactor(35, 2), 1 / 1.035);  // 35 tenths of a percent
  EXPECT_DOUBLE_EQ(HealthDiscountFactor(0, 9), 1.0);
}

TEST(CostGrid, UsesExactPerHundredThousandValuesWithoutTruncation) {
  TStringGrid diff(2, 4);
  diff.SetCellValue(1, 1, "1", 0.9);    // chd: 0.9 cases per 100,000
  diff.SetCellValue(1, 2, "-2", -2.4);  // dia
  diff.SetCell(1, 3, "7");              // the last row carries no cost
  TCostMap cost = {{chd, 1000.0}, {dia, 500.0}};
  EXPECT_NEAR(CostGrid(cost, {chd, dia}, diff, 1, 0), (900.0 - 1200.0) * 1e-6, 1e-15);
  // A cell without an exact value is read from its text.
  diff.SetCell(1, 1, "3");
  EXPECT_NEAR(CostGrid(cost, {chd, dia}, diff, 1, 0), (3000.0 - 1200.0) * 1e-6, 1e-15);
}

TEST(CostMaps, CategoriesFromTheFourCostKinds) {
  TCostMaps maps = BuildCostMaps({{chd, 10, 20, 30, 40}, {uns, 1, 1, 1, 1}, {dia, 0.5f, 0, 0, 0}});
  EXPECT_EQ(maps.perCase[cc_primary][chd], 10);
  EXPECT_EQ(maps.perCase[cc_secondary][chd], 40);
  EXPECT_EQ(maps.perCase[cc_medication][chd], 20);
  EXPECT_EQ(maps.perCase[cc_social][chd], 30);
  EXPECT_EQ(maps.perCase[cc_combined][chd], 100);
  EXPECT_EQ(CostRowDiseases(maps), (std::vector<TDiseases>{chd, dia}));
  EXPECT_EQ(maps.rows.at(1), uns);
}

TEST(CostGrids, CumulativeRowsAddUpTheYearlyDifferences) {
  TResultGrids g;
  test::WriteFixtureProbabilities(g);
  TStringGrid b(4, 4), s(4, 4), d(4, 4);
  for (int k = 1; k < 4; ++k) {
    b.SetCell(k, 0, std::to_string(2017 + k));
    d.SetCell(k, 0, std::to_string(2017 + k));
    for (int i = 1; i < 3; ++i) {
      b.SetCellValue(k, i, "", 5000.0 + k);
      s.SetCellValue(k, i, "", 4990.0);
      d.SetCellValue(k, i, "", 10.0 + k - 0.5);
    }
  }
  TCostMaps maps = BuildCostMaps({{chd, 100, 200, 300, 400}, {uns, 0, 0, 0, 0}, {dia, 50, 0, 0, 0}});
  test::TempDir dir;
  WriteCostGrids(b, s, d, g.BaselineCosts, g.ScenarioCosts, g.DifferenceCosts, maps, 3.5, dir.path());
  ASSERT_EQ(g.DifferenceCosts.RowCount(), 11);
  ASSERT_EQ(g.BaselineCosts.RowCount(), 6);
  for (int row = 1; row < 11; row += 2) {
    double sum = 0;
    for (int k = 1; k < 4; ++k) sum += *g.DifferenceCosts.CellValue(k, row);
    EXPECT_DOUBLE_EQ(*g.DifferenceCosts.CellValue(3, row + 1), sum) << g.DifferenceCosts.Cell(0, row);
  }
  // Primary care of year 2: (100 + 50) x 11.5 x 1e-6 / 1.035.
  EXPECT_EQ(g.DifferenceCosts.Cell(2, 1), "0.001667");
  EXPECT_EQ(g.DifferenceCosts.Cell(0, 10), "[B-S] Cumulative Combined Costs");
  EXPECT_EQ(g.ScenarioCosts.Cell(0, 5), "[S] Combined Costs");
}

// A probability grid with one disease row and a dead row over `years` columns.
TStringGrid OneDiseaseGrid(double p, int years) {
  TStringGrid g(years + 1, 3);
  for (int k = 1; k <= years; ++k) {
    g.SetCellValue(k, 1, "", p);
    g.SetCellValue(k, 2, "", 0.0);
  }
  return g;
}

// A probability grid from rows of {chd, dia, dead} per year.
TStringGrid TwoDiseaseGrid(const std::vector<std::array<double, 3>>& years) {
  TStringGrid g(static_cast<int>(years.size()) + 1, 4);
  for (size_t k = 0; k < years.size(); ++k)
    for (int i = 0; i < 3; ++i)
      g.SetCellValue(static_cast<int>(k) + 1, i + 1, "", years[k][static_cast<size_t>(i)]);
  return g;
}

// Two diseases over three years, worked by hand. Costs per case: chd 1000, dia 400. Cost
// discount 10 % (D = 1, 1 / 1.1, 1 / 1.21).
struct HandWorkedRun {
  TStringGrid base, sce;
  TCostMap combined = {{chd, 1000}, {dia, 400}};
  HandWorkedRun() {
    base = TwoDiseaseGrid({{0.10, 0.05, 0.0}, {0.12, 0.06, 0.10}, {0.11, 0.07, 0.30}});
    sce = TwoDiseaseGrid({{0.10, 0.05, 0.0}, {0.11, 0.06, 0.09}, {0.10, 0.07, 0.27}});
  }
};

TEST(HealthEconomics, HandWorkedCosts) {
  HandWorkedRun run;
  // Rule: sum of D(k) x cost x P, no divisor. 120 + 144 / 1.1 + 138 / 1.21.
  EXPECT_NEAR(SumCostGrid(run.combined, {chd, dia}, run.base, 10), 120 + 144 / 1.1 + 138 / 1.21, 1e-9);
  EXPECT_NEAR(SumCostGrid(run.combined, {chd, dia}, run.sce, 10), 120 + 134 / 1.1 + 128 / 1.21, 1e-9);
  // Rule: programme cost paid by the survivors every year: 10 x (1 + 0.9 / 1.1 + 0.7 / 1.21).
  EXPECT_NEAR(SumProgrammeCost(10, run.base, nullptr, 10), 10 * (1 + 0.9 / 1.1 + 0.7 / 1.21), 1e-9);
  EXPECT_NEAR(SumProgrammeCost(10, run.sce, nullptr, 10), 10 * (1 + 0.91 / 1.1 + 0.73 / 1.21), 1e-9);
}

// Two trajectories over the simulated years, disease list {chd, uns, dia}: weights chd 0.8 male
// / 0.7 female, dia 0.6 / 0.5, the unspecified disease 1. Health discount 50 tenths: 1 / 1.05^j.
TEST(Qalys, HandWorkedOnTheYearsLifeExpectancyCounts) {
  const TQolByDisease weights{{0.8, 1, 0.6}, {0.7, 1, 0.5}};
  std::vector<TLivedYears> lived = {
      // A man whose last year ends at 110: the year is lived (0.5 alive) before everyone dies.
      {0, 0.75, 0.25, {0.9, 0.5, 0.0}, {0.1, 0, 0.05, /**/ 0.1, 0, 0.1, /**/ 0, 0, 0}, 3},
      {1, 0.25, 0.75, {0.95, 0.9}, {0.2, 0, 0.1, /**/ 0.3, 0, 0.2}, 3},
  };
  const double man = (0.9 - 0.02 - 0.02) + (0.5 - 0.02 - 0.04) / 1.05;
  const double woman = (0.95 - 0.06 - 0.05) + (0.9 - 0.09 - 0.1) / 1.05;
  TQalyTotals t = CohortQalys(lived, weights, 50);
  EXPECT_NEAR(t.baselineQaly, 0.75 * man + 0.25 * woman, 1e-12);
  EXPECT_NEAR(t.interventionQaly, 0.25 * man + 0.75 * woman, 1e-12);
  EXPECT_NEAR(t.baselineLifeYears, 0.75 * 1.4 + 0.25 * 1.85, 1e-12);
  EXPECT_NEAR(t.interventionLifeYears, 0.25 * 1.4 + 0.75 * 1.85, 1e-12);
  // Every weight 1, no discounting: the QALYs are the life-years.
  const TQolByDisease ones{{1, 1, 1}, {1, 1, 1}};
  t = CohortQalys(lived, ones, 0);
  EXPECT_NEAR(t.baselineQaly, t.baselineLifeYears, 1e-12);
  // Losses beyond the alive share count as no quality, never as negative years.
  const TQolByDisease none{{0, 1, 0}, {0, 1, 0}};
  EXPECT_EQ(CohortQalys({{0, 1, 1, {0.5}, {0.4, 0, 0.3}, 3}}, none, 0).baselineQaly, 0.0);
  // Start year = stop year: no year simulated, nothing lived.
  t = CohortQalys({{0, 1, 1, {}, {}}}, weights, 50);
  EXPECT_EQ(t.baselineQaly, 0.0);
  EXPECT_EQ(t.baselineLifeYears, 0.0);
}

TEST(HealthEconomics, HandWorkedSummary) {
  HandWorkedRun run;
  TStringGrid summary;
  TEconomicInputs in{10, 50, 10, 2, 10};  // Cint 10, Cbase 2 a year
  in.currency = "\xA3";
  const TQalyTotals qalys{1.5, 1.6, 1.7, 1.8};
  TEconomicSummary r = WriteSummaryGrid(summary, qalys, run.base, run.sce, run.combined, {chd, dia}, in);
  const double cb = 120 + 144 / 1.1 + 138 / 1.21, cs = 120 + 134 / 1.1 + 128 / 1.21;
  const double pvInt = 10 * (1 + 0.91 / 1.1 + 0.73 / 1.21), pvBase = 2 * (1 + 0.9 / 1.1 + 0.7 / 1.21);
  EXPECT_EQ(r.baselineQaly, 1.5);
  EXPECT_EQ(r.interventionLifeYears, 1.8);
  EXPECT_NEAR(r.interventionProgrammeCost, pvInt, 1e-9);
  EXPECT_NEAR(r.baselineProgrammeCost, pvBase, 1e-9);
  const double dC = (pvInt + cs) - (pvBase + cb), dQ = 0.1;
  EXPECT_NEAR(r.costDifference, dC, 1e-9);
  ASSERT_TRUE(r.icer && r.averageRatio && r.newHigherIcer);
  EXPECT_NEAR(*r.icer, dC / dQ, 1e-6);
  EXPECT_NEAR(*r.averageRatio, (pvInt + cs) / 1.6, 1e-9);
  EXPECT_NEAR(*r.newHigherIcer, (dC + 0.1 * pvInt) / dQ, 1e-6);
  EXPECT_EQ(summary.Cell(1, 1), FormatF8_2(cb));
  EXPECT_EQ(summary.Cell(0, 4), "Cost difference (\xA3/pers)");
  EXPECT_EQ(summary.Cell(2, 12), "Intervention more costly and more effective (inconclusive)");
  // The setup's threshold and 30,000: net monetary benefit and break-even cost.
  ASSERT_EQ(r.thresholds.size(), 2u);
  EXPECT_EQ(r.thresholds[1].threshold, 30000);
  EXPECT_NEAR(r.thresholds[0].netMonetaryBenefit, 20000 * dQ - dC, 1e-6);
  EXPECT_EQ(summary.Cell(0, 18), "Net monetary benefit at 20,000 per QALY (\xA3/pers)");
  EXPECT_EQ(summary.Cell(2, 18), "cost-effective at 20,000 per QALY");
  EXPECT_EQ(summary.Cell(0, 21), "Break-even programme cost at 30,000 per QALY (\xA3/pers/year)");
  EXPECT_NEAR(*r.thresholds[0].breakEvenCost, 10 + (20000 * dQ - dC) / (pvInt / 10), 1e-6);
}

// The threshold verdict at, below and above the break-even programme cost.
TEST(HealthEconomics, ThresholdVerdictAroundTheBreakEvenCost) {
  HandWorkedRun run;
  const TQalyTotals qalys{1.5, 1.52, 0, 0};
  TEconomicInputs in{10, 0, 0, 0, 0, 25000};
  TStringGrid summary;
  const auto breakEven = WriteSummaryGrid(summary, qalys, run.base, run.sce, run.combined, {chd, dia}, in)
                             .thresholds.front()
                             .breakEvenCost;
  ASSERT_TRUE(breakEven.has_value());
  struct Case {
    double cost;
    bool costEffective;
    std::string verdict;
  };
  const std::vector<Case> cases = {{*breakEven - 1, true, "cost-effective at 25,000 per QALY"},
                                   {*breakEven, true, "cost-effective at 25,000 per QALY"},
                                   {*breakEven + 1, false, "not cost-effective at 25,000 per QALY"}};
  for (const Case& c : cases) {
    in.interventionCost = c.cost;
    const TEconomicSummary r =
        WriteSummaryGrid(summary, qalys, run.base, run.sce, run.combined, {chd, dia}, in);
    ASSERT_FALSE(r.thresholds.empty());
    const TThresholdResult& t = r.thresholds.front();
    EXPECT_EQ(t.costEffective, c.costEffective) << c.cost;
    EXPECT_EQ(t.verdict, c.verdict) << c.cost;
    EXPECT_EQ(summary.Cell(2, 18), c.verdict) << c.cost;
    ASSERT_TRUE(r.icer.has_value());
    EXPECT_EQ(*r.icer <= 25000 + 1e-6, c.costEffective) << *r.icer;
    EXPECT_NEAR(*t.breakEvenCost, *breakEven, 1e-6);  // whatever the cost, the same break-even
  }
  struct Text {
    double threshold;
    std::string text;
  };
  for (const Text& t :
       std::vector<Text>{{0, "0"}, {999, "999"}, {20000, "20,000"}, {1234567.5, "1,234,567.5"}})
    EXPECT_EQ(ThresholdText(t.threshold), t.text);
}

// QALYs of a man alive every year with a disease of share p at weight w, for `years` years.
TQalyTotals Qalys(double pBase, double pScenario, int years, double w = 0.75) {
  auto shares = [&](double p) {
    std::vector<double> out;
    for (int j = 0; j < years; ++j) out.insert(out.end(), {0, p});
    return out;
  };
  TLivedYears b{0, 1, 0, std::vector<double>(static_cast<size_t>(years), 1.0), shares(pBase), 2};
  TLivedYears s{0, 0, 1, b.alive, shares(pScenario), 2};
  return CohortQalys({b, s}, {{1, w}, {1, w}}, 0);
}

TEST(HealthEconomics, SummaryRatiosAndVerdicts) {
  TStringGrid qol;
  ShowQoL(qol, {{uns, 1, 1}, {chd, 0.75, 0.5}});
  EXPECT_EQ(qol.Cell(0, 1), "coronary heart disease");
  EXPECT_EQ(qol.Cell(1, 1), "0.75");
  EXPECT_EQ(qol.RowCount(), 2);

  struct Case {
    double pBase, pScenario, cInt, cBase;
    std::string verdict;
  };
  const std::vector<Case> cases = {
      {0.2, 0.1, 500, 0, "Intervention more costly and more effective (inconclusive)"},
      {0.2, 0.1, 0, 0, "Intervention less costly and more effective (dominant)"},
      {0.1, 0.2, 500, 0, "Intervention more costly and less effective (dominated)"},
      {0.1, 0.2, 0, 500, "Intervention less costly and less effective (inconclusive)"},
  };
  const TCostMap combined = {{chd, 1000}};
  for (const auto& c : cases) {
    TStringGrid summary, base = OneDiseaseGrid(c.pBase, 2), sce = OneDiseaseGrid(c.pScenario, 2);
    TEconomicInputs in{0, 0, c.cInt, c.cBase, 0};
    TEconomicSummary r =
        WriteSummaryGrid(summary, Qalys(c.pBase, c.pScenario, 2), base, sce, combined, {chd}, in);
    // Two undiscounted years of p x 1000.
    EXPECT_DOUBLE_EQ(r.baselineCost, 2 * c.pBase * 1000);
    // Two years of 1 + p x (0.75 - 1), everyone alive.
    EXPECT_DOUBLE_EQ(r.baselineQaly, 2 * (1 - 0.25 * c.pBase));
    EXPECT_EQ(summary.Cell(2, 12), c.verdict);
    ASSERT_TRUE(r.icer.has_value());
    EXPECT_DOUBLE_EQ(*r.icer, r.costDifference / r.qalyDifference);
    EXPECT_EQ(r.newHigherIcer, r.icer);  // sensitivity 0
    EXPECT_EQ(summary.Cell(1, 12), FormatF8_2(*r.icer));
  }
}

TEST(HealthEconomics, NoQalyDifferenceGivesTheMessageAndNoRatios) {
  TStringGrid summary, grid = OneDiseaseGrid(0.1, 3);
  summary.SetColCount(4);
  summary.SetRowCount(20);
  summary.SetCell(1, 12, "stale");
  summary.SetCell(1, 6, "80.00");  // written by the cohort run, kept
  TEconomicSummary r =
      WriteSummaryGrid(summary, Qalys(0.1, 0.1, 3), grid, grid, {{chd, 100}}, {chd}, {0, 0, 250, 250, 10});
  EXPECT_EQ(r.costDifference, 0);
  EXPECT_FALSE(r.icer.has_value());
  EXPECT_EQ(summary.Cell(2, 11), " Unable to calculate ICER: QALY difference = 0 ");
  EXPECT_EQ(summary.Cell(1, 12), "");
  EXPECT_EQ(summary.Cell(2, 12), "");
  EXPECT_EQ(summary.Cell(1, 15), "");
  EXPECT_EQ(summary.Cell(1, 6), "80.00");
  EXPECT_EQ(summary.Cell(0, 15), "New higher ICER (?/qaly/pers)");
}

TEST(HealthEconomics, RoundingNoiseCountsAsNoDifference) {
  // One simulated year: baseline and scenario differ only in the last bits of their sums.
  TStringGrid summary;
  TStringGrid base = OneDiseaseGrid(0.1, 1), sce = OneDiseaseGrid(0.1 * (1 + 4e-15), 1);
  TEconomicSummary r = WriteSummaryGrid(summary, Qalys(0.1, 0.1 * (1 + 4e-15), 1, 0.5), base, sce,
                                        {{chd, 100}}, {chd}, {0, 0, 0, 0, 10});
  EXPECT_EQ(r.qalyDifference, 0);
  EXPECT_EQ(r.costDifference, 0);
  EXPECT_FALSE(r.icer.has_value());
  EXPECT_FALSE(r.averageRatio.has_value());
  EXPECT_EQ(summary.Cell(2, 11), " Unable to calculate ICER: QALY difference = 0 ");
  EXPECT_EQ(summary.Cell(2, 12), "");

  struct Case {
    double a, b;
    bool none;
  };
  for (const Case& c : std::vector<Case>{{1.0, 1.0 + 1e-10, true},
                                         {1.0, 1.0 + 1e-8, false},
                                         {0.0, 0.0, true},
                                         {0.0, 1e-300, false},
                                         {-5e6, -5e6 * (1 + 5e-10), true}})
    EXPECT_EQ(CountsAsNoDifference(c.a, c.b), c.none) << c.a << " " << c.b;
}

TEST(HealthEconomics, SensitivityRaisesTheInterventionCost) {
  TStringGrid summary, base = OneDiseaseGrid(0.2, 1), sce = OneDiseaseGrid(0.1, 1);
  TEconomicSummary r =
      WriteSummaryGrid(summary, Qalys(0.2, 0.1, 1, 0.5), base, sce, {{chd, 0}}, {chd}, {0, 0, 100, 0, 50});
  // QALYs: 1 - 0.5 p; difference 0.05.
  EXPECT_NEAR(r.qalyDifference, 0.05, 1e-12);
  EXPECT_NEAR(*r.icer, 100 / 0.05, 1e-6);
  EXPECT_NEAR(*r.newHigherIcer, 150 / 0.05, 1e-6);
  EXPECT_NEAR(*r.averageRatio, 100 / 0.95, 1e-9);
}

TEST(HealthEconomics, EconomicInputsFromTheSetup) {
  std::map<std::string, std::string> setup = {{"Discounting rate [% per year]", "3.5"},
                                              {"Health discounting rate (%) x 10", "35"},
                                              {"Intervention cost per person per year (?)", " "},
                                              {"Baseline cost per person per year (?)", "12.5"}};
  auto value = [&](const std::string& key) { return setup.count(key) ? setup.at(key) : std::string(); };
  TEconomicInputs in = ReadEconomicInputs(value);
  EXPECT_EQ(in.discountRate, 3.5);
  EXPECT_EQ(in.healthRateTenths, 35);
  EXPECT_EQ(in.interventionCost, 0);
  EXPECT_EQ(in.baselineCost, 12.5);
  EXPECT_EQ(in.sensitivityPercent, 0);
  EXPECT_EQ(in.threshold, 20000);  // the default of a setup without the row
  setup["Cost-effectiveness threshold (per QALY)"] = "30000";
  setup.erase("Baseline cost per person per year (?)");
  setup["Baseline cost per person per year (\xA3)"] = "7";  // a key that names the currency
  in = ReadEconomicInputs(value);
  EXPECT_EQ(in.threshold, 30000);
  EXPECT_EQ(in.baselineCost, 7);
  setup["Sensitivity Analysis on Int Cost (%)"] = "ten";
  EXPECT_THROW_MSG(ReadEconomicInputs(value), EConvertError,
                   "\"ten\" of \"Sensitivity Analysis on Int Cost (%)\"");
  setup["Sensitivity Analysis on Int Cost (%)"] = "10";
  setup["Discounting rate [% per year]"] = "";
  EXPECT_THROW(ReadEconomicInputs(value), EConvertError);
}

}  // namespace
}  // namespace vantrosk
