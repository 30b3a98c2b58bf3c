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

// A probability grid from rows of {chd, dia, dead} per year.
TStringGrid TwoDiseaseGrid(const std::vector<std::array<double, 3>>& years) {
  TStringGrid g(static_cast<int>(years.size()) + 1, 4);
  for (size_t k = 0; k < years.size(); ++k)
    for (int i = 0; i < 3; ++i) g.SetCellValue(static_cast<int>(k) + 1, i + 1, "", years[k][static_cast<size_t>(i)]);
  return g;
}

// Two diseases over three years, worked by hand. Costs per case: chd 1000, dia 400. Weights:
// chd 0.8 male / 0.7 female, dia 0.6 / 0.5. Cost discount 10 % (D = 1, 0.9, 0.81), health
// discount 50 tenths = 5 % (H = 1, 0.95, 0.9025).
struct HandWorkedRun {
  TStringGrid qol, base, sce;
  TCostMap combined = {{chd, 1000}, {dia, 400}};
  HandWorkedRun() {
    ShowQoL(qol, {{chd, 0.8f, 0.7f}, {uns, 1, 1}, {dia, 0.6f, 0.5f}});
    base = TwoDiseaseGrid({{0.10, 0.05, 0.0}, {0.12, 0.06, 0.10}, {0.11, 0.07, 0.30}});
    sce = TwoDiseaseGrid({{0.10, 0.05, 0.0}, {0.11, 0.06, 0.09}, {0.10, 0.07, 0.27}});
  }
};

TEST(HealthEconomics, HandWorkedCostsAndQalys) {
  HandWorkedRun run;
  // Rule: sum of D(k) x cost x P, no divisor. 120 + 144 x 0.9 + 138 x 0.81.
  EXPECT_NEAR(SumCostGrid(run.combined, {chd, dia}, run.base, 10), 361.38, 1e-9);
  EXPECT_NEAR(SumCostGrid(run.combined, {chd, dia}, run.sce, 10), 344.28, 1e-9);

  // Rule: H(k) x max(0, alive + sum P x (w - 1)), by the cohort's sex.
  struct Case {
    int sex;
    double maleShare, expected;
  };
  const std::vector<Case> cases = {
      {0, 0.3, 0.96 + 0.852 * 0.95 + 0.65 * 0.9025},    // male weights, the share unused
      {1, 0.3, 0.945 + 0.834 * 0.95 + 0.632 * 0.9025},  // female weights
      {2, 0.5, 0.9525 + 0.843 * 0.95 + 0.641 * 0.9025}, // 0.75 and 0.55
      {2, 1.0, 0.96 + 0.852 * 0.95 + 0.65 * 0.9025},
  };
  for (const auto& c : cases) {
    auto weights = QolRowWeights(run.qol, c.sex, c.maleShare);
    EXPECT_NEAR(SumQolGrid(weights, run.base, nullptr, 50), c.expected, 1e-6) << c.sex << " " << c.maleShare;
  }
  // Every weight 1: the discounted life-years, 1 + 0.9 x 0.95 + 0.7 x 0.9025.
  EXPECT_NEAR(SumQolGrid({1, 1}, run.base, nullptr, 50), 1 + 0.855 + 0.63175, 1e-12);
  // The alive share of the run wins over 1 - the dead row.
  const std::vector<double> alive = {1.0, 0.8, 0.7};
  EXPECT_NEAR(SumQolGrid({1, 1}, run.base, &alive, 0), 2.5, 1e-12);
  // Losses beyond the alive share count as no quality, never as negative years.
  TStringGrid frail = TwoDiseaseGrid({{0.1, 0.1, 0.9}});
  EXPECT_EQ(SumQolGrid({0, 0}, frail, nullptr, 0), 0.0);

  // Rule: programme cost paid by the survivors every year: 10 x (1 + 0.9 x 0.9 + 0.7 x 0.81).
  EXPECT_NEAR(SumProgrammeCost(10, run.base, nullptr, 10), 23.77, 1e-9);
  EXPECT_NEAR(SumProgrammeCost(10, run.sce, nullptr, 10), 24.103, 1e-9);
}

TEST(HealthEconomics, HandWorkedSummary) {
  HandWorkedRun run;
  TStringGrid summary;
  TEconomicInputs in{10, 50, 10, 2, 10, 0, 1};  // male cohort; Cint 10, Cbase 2 a year
  TEconomicSummary r = WriteSummaryGrid(summary, run.qol, run.base, run.sce, run.combined, {chd, dia}, in);
  const double qb = 0.96 + 0.852 * 0.95 + 0.65 * 0.9025, qs = 0.96 + 0.864 * 0.95 + 0.682 * 0.9025;
  const double pvInt = 24.103, pvBase = 4.754;  // 2 x (1 + 0.9 x 0.9 + 0.7 x 0.81)
  EXPECT_NEAR(r.baselineQaly, qb, 1e-6);
  EXPECT_NEAR(r.interventionQaly, qs, 1e-6);
  EXPECT_NEAR(r.interventionProgrammeCost, pvInt, 1e-9);
  EXPECT_NEAR(r.baselineProgrammeCost, pvBase, 1e-9);
  const double dC = (pvInt + 344.28) - (pvBase + 361.38), dQ = qs - qb;
  EXPECT_NEAR(r.costDifference, dC, 1e-9);
  ASSERT_TRUE(r.icer && r.averageRatio && r.newHigherIcer);
  EXPECT_NEAR(*r.icer, dC / dQ, 1e-3);
  EXPECT_NEAR(*r.averageRatio, (pvInt + 344.28) / qs, 1e-6);
  EXPECT_NEAR(*r.newHigherIcer, (dC + 0.1 * pvInt) / dQ, 1e-3);
  EXPECT_EQ(summary.Cell(1, 3), "24.10");  // "Scenario cost": the intervention's present value
  EXPECT_EQ(summary.Cell(1, 1), "361.38");
  EXPECT_EQ(summary.Cell(1, 4), "2.25");  // 368.383 - 366.134
  EXPECT_EQ(summary.Cell(2, 12), "Intervention more costly and more effective (inconclusive)");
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

TEST(HealthEconomics, RoundingNoiseCountsAsNoDifference) {
  // One simulated year: baseline and scenario differ only in the last bits of their sums.
  TStringGrid qol, summary;
  ShowQoL(qol, {{chd, 0.5, 0.5}, {uns, 1, 1}});
  TStringGrid base = OneDiseaseGrid(0.1, 1), sce = OneDiseaseGrid(0.1 * (1 + 4e-15), 1);
  TEconomicSummary r = WriteSummaryGrid(summary, qol, base, sce, {{chd, 100}}, {chd}, {0, 0, 0, 0, 10});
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
  TStringGrid qol, summary, base = OneDiseaseGrid(0.2, 1), sce = OneDiseaseGrid(0.1, 1);
  ShowQoL(qol, {{chd, 0.5, 0.5}, {uns, 1, 1}});
  TEconomicSummary r = WriteSummaryGrid(summary, qol, base, sce, {{chd, 0}}, {chd}, {0, 0, 100, 0, 50});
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
  setup["Sensitivity Analysis on Int Cost (%)"] = "ten";
  EXPECT_THROW_MSG(ReadEconomicInputs(value), EConvertError, "\"ten\" of \"Sensitivity Analysis on Int Cost (%)\"");
  setup["Sensitivity Analysis on Int Cost (%)"] = "10";
  setup["Discounting rate [% per year]"] = "";
  EXPECT_THROW(ReadEconomicInputs(value), EConvertError);
}

}  // namespace
}  // namespace vantrosk
