#include <gtest/gtest.h>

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

TEST(Discounting, PowersOfOneMinusTheRate) {
  struct Case {
    double rate;
    int column;
    double expected;
  };
  const std::vector<Case> costCases = {{0, 5, 1.0}, {3.5, 1, 1.0}, {3.5, 3, 0.965 * 0.965}, {100, 1, 1.0}, {100, 2, 0.0}};
  for (const auto& c : costCases) EXPECT_DOUBLE_EQ(DiscountFactor(c.rate, c.column), c.expected) << c.rate;
  EXPECT_DOUBLE_EQ(HealthDiscountFactor(35, 2), 0.965);  // 35 tenths of a percent
  EXPECT_DOUBLE_EQ(HealthDiscountFactor(0, 9), 1.0);
}

TEST(CostGrid, UsesExactPerHundredThousandValuesWithoutTruncation) {
  TStringGrid diff(2, 4);
  diff.SetCellValue(1, 1, "1", 0.9);   // chd: 0.9 cases per 100,000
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
  // Primary care of year 2: (100 + 50) x 11.5 x 1e-6 x 0.965.
  EXPECT_EQ(g.DifferenceCosts.Cell(2, 1), "0.001665");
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
    TEconomicSummary r = WriteSummaryGrid(summary, qol, base, sce, combined, {chd}, in);
    // Two years, (p x 1000) / 2 a year.
    EXPECT_DOUBLE_EQ(r.baselineCost, c.pBase * 1000);
    // Two years of (p x (0.75 - 1) + 1) / 2.
    EXPECT_DOUBLE_EQ(r.baselineQaly, 2 * (1 - 0.25 * c.pBase) / 2);
    EXPECT_EQ(summary.Cell(2, 12), c.verdict);
    ASSERT_TRUE(r.icer.has_value());
    EXPECT_DOUBLE_EQ(*r.icer, r.costDifference / r.qalyDifference);
    EXPECT_EQ(r.newHigherIcer, r.icer);  // sensitivity 0
    EXPECT_EQ(summary.Cell(1, 12), FormatF8_2(*r.icer));
  }
}

TEST(HealthEconomics, NoQalyDifferenceGivesTheMessageAndNoRatios) {
  TStringGrid qol, summary, grid = OneDiseaseGrid(0.1, 3);
  ShowQoL(qol, {{chd, 0.5, 0.5}, {uns, 1, 1}});
  summary.SetColCount(4);
  summary.SetRowCount(20);
  summary.SetCell(1, 12, "stale");
  summary.SetCell(1, 6, "80.00");  // written by the cohort run, kept
  TEconomicSummary r = WriteSummaryGrid(summary, qol, grid, grid, {{chd, 100}}, {chd}, {0, 0, 250, 250, 10});
  EXPECT_EQ(r.costDifference, 0);
  EXPECT_FALSE(r.icer.has_value());
  EXPECT_EQ(summary.Cell(2, 11), " Unable to calculate ICER: QALY difference = 0 ");
  EXPECT_EQ(summary.Cell(1, 12), "");
  EXPECT_EQ(summary.Cell(2, 12), "");
  EXPECT_EQ(summary.Cell(1, 15), "");
  EXPECT_EQ(summary.Cell(1, 6), "80.00");
  EXPECT_EQ(summary.Cell(0, 15), "New higher ICER (?/qaly/pers)");
}

TEST(HealthEconomics, SensitivityRaisesTheInterventionCost) {
  TStringGrid qol, summary, base = OneDiseaseGrid(0.2, 1), sce = OneDiseaseGrid(0.1, 1);
  ShowQoL(qol, {{chd, 0.5, 0.5}, {uns, 1, 1}});
  TEconomicSummary r = WriteSummaryGrid(summary, qol, base, sce, {{chd, 0}}, {chd}, {0, 0, 100, 0, 50});
  // QALYs: (1 - 0.5 p) / 2; difference 0.025.
  EXPECT_NEAR(r.qalyDifference, 0.025, 1e-12);
  EXPECT_NEAR(*r.icer, 100 / 0.025, 1e-6);
  EXPECT_NEAR(*r.newHigherIcer, 150 / 0.025, 1e-6);
  EXPECT_NEAR(*r.averageRatio, 100 / 0.475, 1e-9);
}

TEST(HealthEconomics, EconomicInputsFromTheSetup) {
  std::map<std::string, std::string> setup = {{"Discounting rate [% per year]", "3.5"},
                                              {"Health discounting rate (%) x 10", "35"},
                                              {"Intervention cost per person per year (?)", "abc"},
                                              {"Baseline cost per person per year (?)", "12.5"}};
  auto value = [&](const std::string& key) { return setup.count(key) ? setup.at(key) : std::string(); };
  TEconomicInputs in = ReadEconomicInputs(value);
  EXPECT_EQ(in.discountRate, 3.5);
  EXPECT_EQ(in.healthRateTenths, 35);
  EXPECT_EQ(in.interventionCost, 0);
  EXPECT_EQ(in.baselineCost, 12.5);
  EXPECT_EQ(in.sensitivityPercent, 0);
  setup["Discounting rate [% per year]"] = "";
  EXPECT_THROW(ReadEconomicInputs(value), EConvertError);
}

}  // namespace
}  // namespace vantrosk
