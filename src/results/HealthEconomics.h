#pragma once
// The health-economic summary of a cohort run: present-value disease costs and QALYs per
// person, ICER with its verdict, average cost-effectiveness ratio and the sensitivity analysis
// on the intervention cost; and the quality-of-life weight grid it reads.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "results/CostGrids.h"

namespace vantrosk {

class TStringGrid;

// The economic values of the setup, read afresh at every use.
struct TEconomicInputs {
  double discountRate = 0;        // "Discounting rate [% per year]"
  double healthRateTenths = 0;    // "Health discounting rate (%) x 10": tenths of a percent
  double interventionCost = 0;    // "Intervention cost per person per year (?)", Cint
  double baselineCost = 0;        // "Baseline cost per person per year (?)", Cbase
  double sensitivityPercent = 0;  // "Sensitivity Analysis on Int Cost (%)"
};

// Reads the inputs through `value` (setup key -> value text). The discounting rate must be a
// number (EConvertError otherwise); the others count as 0 when empty or not a number.
TEconomicInputs ReadEconomicInputs(const std::function<std::string(const std::string&)>& value);

// Health discount factor of data column k: (1 - tenths * 0.1 / 100)^(k - 1).
double HealthDiscountFactor(double healthRateTenths, int column);

// Present-value disease cost per person (currency, not millions) from a probability grid.
double SumCostGrid(const TCostMap& costPerCase, const std::vector<TDiseases>& rowDiseases,
                   const TStringGrid& probability, double discountRate);

// Discounted QALYs per person from the weight grid (male column) and a probability grid.
double SumQolGrid(const TStringGrid& qol, const TStringGrid& probability, double healthRateTenths);

// A disease's quality-of-life weights (1 when not given).
struct TQolWeights {
  TDiseases disease = uns;
  double male = 1;
  double female = 1;
};

// Fills the weight grid: "disease", "Male qol", "Female qol", one row per disease of the list
// (list order) except the unspecified one; weights F8.2.
void ShowQoL(TStringGrid& grid, const std::vector<TQolWeights>& diseases);

struct TEconomicSummary {
  double baselineCost = 0;      // CB, per person
  double scenarioCost = 0;      // CS
  double baselineQaly = 0;      // QB
  double interventionQaly = 0;  // QS
  double qalyDifference = 0;    // QS - QB
  double costDifference = 0;    // Cint - Cbase - (CB - CS)
  std::optional<double> icer;           // none when the QALY difference is 0
  std::optional<double> averageRatio;   // none when the QALY difference or QS is 0
  std::optional<double> newHigherIcer;  // none when the QALY difference is 0
  std::string verdict;                  // empty when either difference is 0
};

// Computes the summary and writes it into the summary grid (4 columns, 20 rows); rows 6 to 9
// (life expectancy and DALYs, written by the cohort run) are left as they are.
TEconomicSummary WriteSummaryGrid(TStringGrid& summary, const TStringGrid& qol, const TStringGrid& baselineProbability,
                                  const TStringGrid& scenarioProbability, const TCostMap& combined,
                                  const std::vector<TDiseases>& rowDiseases, const TEconomicInputs& inputs);

}  // namespace vantrosk
