#pragma once
// The health-economic summary of a cohort run: present-value disease costs and QALYs per
// person, ICER with its quadrant verdict, average cost-effectiveness ratio, the sensitivity
// analysis on the intervention cost, and the verdict, net monetary benefit and break-even
// programme cost at willingness-to-pay thresholds; and the quality-of-life weight grid.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "results/CostGrids.h"
#include "results/Qalys.h"

namespace vantrosk {

class TStringGrid;

// The economic values of the setup, read afresh at every use.
struct TEconomicInputs {
  double discountRate = 0;        // "Discounting rate [% per year]"
  double healthRateTenths = 0;    // "Health discounting rate (%) x 10": tenths of a percent
  double interventionCost = 0;    // "Intervention cost per person per year (?)", Cint
  double baselineCost = 0;        // "Baseline cost per person per year (?)", Cbase
  double sensitivityPercent = 0;  // "Sensitivity Analysis on Int Cost (%)"
  double threshold = 20000;       // "Cost-effectiveness threshold (per QALY)"
  std::string currency = "?";     // of the disease costs (Windows-1252), for the captions
};

// Willingness to pay per QALY reported beside the setup's threshold.
inline constexpr double kUpperThreshold = 30000;
inline constexpr double kDefaultThreshold = 20000;

// Reads the inputs through `value` (setup key -> value text). Every value must be a number
// (EConvertError otherwise); all but the discounting rate count as 0 when empty, the
// threshold as 20000. Setup files whose cost rows name the currency (old keys end in "(?)")
// are read under either key.
TEconomicInputs ReadEconomicInputs(const std::function<std::string(const std::string&)>& value);

// Health discount factor of data column k: 1 / (1 + tenths x 0.1 / 100)^(k - 1).
double HealthDiscountFactor(double healthRateTenths, int column);

// Present-value disease cost per person (currency, not millions) from a probability grid:
// sum over years k of D(k) x sum over disease rows i of (cost per case of i) x P(k, i).
double SumCostGrid(const TCostMap& costPerCase, const std::vector<TDiseases>& rowDiseases,
                   const TStringGrid& probability, double discountRate);

// Present value of a programme cost paid by every survivor each simulated year (currency per
// person of the starting cohort): sum over the probability grid's years of D(k) x alive(k) x cost.
double SumProgrammeCost(double costPerPersonYear, const TStringGrid& probability,
                        const std::vector<double>* alive, double discountRate);

// A difference counts as none when its size is at most 1e-9 of the larger of the two values
// compared: what is left then is rounding noise, not an effect.
bool CountsAsNoDifference(double a, double b);

// A disease's quality-of-life weights (1 when not given).
struct TQolWeights {
  TDiseases disease = uns;
  double male = 1;
  double female = 1;
};

// The weights in list order as the QALYs take them.
TQolByDisease QolByDisease(const std::vector<TQolWeights>& diseases);

// Fills the weight grid: "disease", "Male qol", "Female qol", one row per disease of the list
// (list order) except the unspecified one; weights F8.2.
void ShowQoL(TStringGrid& grid, const std::vector<TQolWeights>& diseases);

// The decision at one willingness-to-pay threshold.
struct TThresholdResult {
  double threshold = 0;           // per QALY
  double netMonetaryBenefit = 0;  // threshold x dQ - dC, per person
  bool costEffective = false;     // net monetary benefit >= 0 (the ICER at most the threshold)
  std::string verdict;            // "cost-effective at 20,000 per QALY" / "not cost-effective at ..."
  // Intervention cost per person per year at which the net monetary benefit is 0; none when
  // nobody pays it (no survivors to pay).
  std::optional<double> breakEvenCost;
};

// "20,000": a threshold as the verdicts write it (thousands separated, decimals only when given).
std::string ThresholdText(double threshold);
// The verdict at a threshold from the two differences.
TThresholdResult AtThreshold(double threshold, double qalyDifference, double costDifference);

struct TEconomicSummary {
  double baselineCost = 0;               // CB, present-value disease cost per person
  double scenarioCost = 0;               // CS
  double interventionProgrammeCost = 0;  // present value of the intervention cost per person
  double baselineProgrammeCost = 0;      // present value of the baseline cost per person
  double baselineQaly = 0;               // QB
  double interventionQaly = 0;           // QS
  // Life-years per person: the alive shares of the simulated years summed, undiscounted (the
  // QALYs with every weight 1 and no health discounting).
  double baselineLifeYears = 0;
  double interventionLifeYears = 0;
  double qalyDifference = 0;            // QS - QB; 0 when it counts as no difference
  double costDifference = 0;            // (Cint + CS) - (Cbase + CB), present values; 0 likewise
  std::optional<double> icer;           // none when the QALY difference is 0
  std::optional<double> averageRatio;   // none when the QALY difference or QS is 0
  std::optional<double> newHigherIcer;  // none when the QALY difference is 0
  std::string verdict;                  // empty when either difference is 0
  // The setup's threshold, then 30,000 per QALY when that differs.
  std::vector<TThresholdResult> thresholds;
};

// Empty when every figure of the summary (and the totals it compares) is a finite number; else
// "the <figure> is INF" (or NaN, -INF) for the first that is not.
std::string NonFiniteFigure(const TEconomicSummary& summary);

// The summary of a run: costs from the probability grids (the alive share of a year is 1 - the
// exact dead share of the grid: baseline and scenario then agree exactly where nobody has moved
// yet); QALYs and life-years from the trajectories' lived years.
TEconomicSummary EconomicSummary(const TQalyTotals& qalys, const TStringGrid& baselineProbability,
                                 const TStringGrid& scenarioProbability, const TCostMap& combined,
                                 const std::vector<TDiseases>& rowDiseases, const TEconomicInputs& inputs);

// Computes the summary (EconomicSummary) and writes it into the summary grid (4 columns, 22
// rows); rows 6 to 9 (life expectancy and DALYs, written by the cohort run) are left as they are.
TEconomicSummary WriteSummaryGrid(TStringGrid& summary, const TQalyTotals& qalys,
                                  const TStringGrid& baselineProbability,
                                  const TStringGrid& scenarioProbability, const TCostMap& combined,
                                  const std::vector<TDiseases>& rowDiseases, const TEconomicInputs& inputs);

}  // namespace vantrosk
