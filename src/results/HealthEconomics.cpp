#include "results/HealthEconomics.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "model/Utils.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/FloatFormat.h"
#include "platform/StringGrid.h"
#include "results/BreakEven.h"
#include "results/GridValues.h"

namespace vantrosk {
namespace {

// 0 when the row is empty or missing; a value that is not a number is an error naming the row.
double NumberOrZero(const std::string& key, const std::string& text) {
  double v = 0;
  if (text.find_first_not_of(" \t") == std::string::npos) return 0.0;
  if (!TryStrToFloat(text, v)) throw EConvertError("\"" + text + "\" of \"" + key + "\" is not a number");
  return v;
}

void SetMoney(TStringGrid& grid, int col, int row, double value) {
  grid.SetCellValue(col, row, FormatF8_2(value), value);
}

std::string Verdict(double dC, double dQ) {
  if (dC > 0 && dQ > 0) return "Intervention more costly and more effective (inconclusive)";
  if (dC < 0 && dQ > 0) return "Intervention less costly and more effective (dominant)";
  if (dC > 0 && dQ < 0) return "Intervention more costly and less effective (dominated)";
  if (dC < 0 && dQ < 0) return "Intervention less costly and less effective (inconclusive)";
  return {};
}

}  // namespace

TEconomicInputs ReadEconomicInputs(const std::function<std::string(const std::string&)>& value) {
  TEconomicInputs in;
  in.discountRate = StrToFloat(value("Discounting rate [% per year]"));
  // A setup file written with the currency in the key instead of "(?)" reads the same.
  auto costRow = [&](const std::string& key) {
    const std::string text = value(key);
    if (!text.empty() || key.size() < 3) return std::pair{key, text};
    const std::string named = key.substr(0, key.size() - 3) + "(\xA3)";
    return std::pair{named, value(named)};
  };
  for (auto [field, key] : {std::pair{&in.healthRateTenths, "Health discounting rate (%) x 10"},
                            std::pair{&in.interventionCost, "Intervention cost per person per year (?)"},
                            std::pair{&in.baselineCost, "Baseline cost per person per year (?)"},
                            std::pair{&in.sensitivityPercent, "Sensitivity Analysis on Int Cost (%)"}}) {
    const auto [used, text] = costRow(key);
    *field = NumberOrZero(used, text);
  }
  const std::string threshold = value("Cost-effectiveness threshold (per QALY)");
  in.threshold = threshold.find_first_not_of(" \t") == std::string::npos
                     ? kDefaultThreshold
                     : NumberOrZero("Cost-effectiveness threshold (per QALY)", threshold);
  return in;
}

double HealthDiscountFactor(double healthRateTenths, int column) {
  return 1.0 / std::pow(1.0 + healthRateTenths * 0.1 / 100.0, column - 1);
}

double SumCostGrid(const TCostMap& costPerCase, const std::vector<TDiseases>& rowDiseases,
                   const TStringGrid& probability, double discountRate) {
  const int rows = probability.RowCount();
  double total = 0;
  for (int k = 1; k < probability.ColCount(); ++k) {
    double s = 0;
    for (int i = 1; i <= rows - 2 && i - 1 < static_cast<int>(rowDiseases.size()); ++i) {
      auto it = costPerCase.find(rowDiseases[static_cast<size_t>(i - 1)]);
      if (it != costPerCase.end()) s += it->second * CellNumber(probability, k, i);
    }
    total += s * DiscountFactor(discountRate, k);
  }
  return total;
}

double SumProgrammeCost(double costPerPersonYear, const TStringGrid& probability,
                        const std::vector<double>* alive, double discountRate) {
  if (costPerPersonYear == 0) return 0;
  double total = 0;
  for (int k = 1; k < probability.ColCount(); ++k)
    total += DiscountFactor(discountRate, k) * AliveShare(probability, k, alive) * costPerPersonYear;
  return total;
}

bool CountsAsNoDifference(double a, double b) {
  return std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b));
}

std::string ThresholdText(double threshold) {
  std::string digits = FloatToStrF(std::fabs(threshold), TFloatFormat::ffFixed, 15, 2);
  while (digits.find('.') != std::string::npos && (digits.back() == '0' || digits.back() == '.'))
    digits.pop_back();
  const size_t point = std::min(digits.find('.'), digits.size());
  for (size_t at = point; at > 3; at -= 3) digits.insert(at - 3, ",");
  return (threshold < 0 ? "-" : "") + digits;
}

TThresholdResult AtThreshold(double threshold, double qalyDifference, double costDifference) {
  TThresholdResult t;
  t.threshold = threshold;
  const double gain = threshold * qalyDifference;
  // At the break-even cost the two sides agree up to rounding: the ICER equals the threshold.
  t.netMonetaryBenefit = CountsAsNoDifference(gain, costDifference) ? 0.0 : gain - costDifference;
  t.costEffective = t.netMonetaryBenefit >= 0;
  t.verdict = std::string(t.costEffective ? "" : "not ") + "cost-effective at " + ThresholdText(threshold) +
              " per QALY";
  return t;
}

TQolByDisease QolByDisease(const std::vector<TQolWeights>& diseases) {
  TQolByDisease q;
  for (const auto& d : diseases) {
    q.male.push_back(d.male);
    q.female.push_back(d.female);
  }
  return q;
}

void ShowQoL(TStringGrid& grid, const std::vector<TQolWeights>& diseases) {
  grid.SetRowCount(static_cast<int>(diseases.size()));
  grid.SetColCount(3);
  grid.SetCell(0, 0, "disease");
  grid.SetCell(1, 0, "Male qol");
  grid.SetCell(2, 0, "Female qol");
  int row = 0;
  for (const auto& d : diseases) {
    if (d.disease == uns) continue;
    ++row;
    grid.SetCell(0, row, DiseaseName(d.disease));
    SetMoney(grid, 1, row, d.male);
    SetMoney(grid, 2, row, d.female);
  }
  Utils::adjustStringGrid(&grid);
}

std::string NonFiniteFigure(const TEconomicSummary& s) {
  const std::pair<double, const char*> figures[] = {
      {s.baselineCost, "baseline disease cost per person"},
      {s.scenarioCost, "scenario disease cost per person"},
      {s.interventionProgrammeCost, "intervention cost per person (present value)"},
      {s.baselineProgrammeCost, "baseline cost per person (present value)"},
      {s.interventionProgrammeCost + s.scenarioCost, "intervention's total cost per person"},
      {s.baselineProgrammeCost + s.baselineCost, "baseline's total cost per person"},
      {s.baselineQaly, "baseline QALYs"},
      {s.interventionQaly, "intervention QALYs"},
      {s.costDifference, "cost difference"},
      {s.qalyDifference, "QALY difference"},
      {s.icer.value_or(0), "ICER"},
      {s.averageRatio.value_or(0), "average cost effectiveness ratio"},
      {s.newHigherIcer.value_or(0), "new higher ICER"}};
  for (const auto& [v, figure] : figures)
    if (!std::isfinite(v))
      return std::string("the ") + figure + " is " +
             (std::isnan(v)     ? "NaN"
              : std::signbit(v) ? "-INF"
                                : "INF");
  return {};
}

TEconomicSummary EconomicSummary(const TQalyTotals& qalys, const TStringGrid& baselineProbability,
                                 const TStringGrid& scenarioProbability, const TCostMap& combined,
                                 const std::vector<TDiseases>& rowDiseases, const TEconomicInputs& in) {
  TEconomicSummary r;
  r.baselineCost = SumCostGrid(combined, rowDiseases, baselineProbability, in.discountRate);
  r.scenarioCost = SumCostGrid(combined, rowDiseases, scenarioProbability, in.discountRate);
  // Present value of one unit of intervention cost a year: what the break-even cost divides by.
  const double perUnit = SumProgrammeCost(1, scenarioProbability, nullptr, in.discountRate);
  r.interventionProgrammeCost = in.interventionCost * perUnit;
  r.baselineProgrammeCost = SumProgrammeCost(in.baselineCost, baselineProbability, nullptr, in.discountRate);
  r.baselineQaly = qalys.baselineQaly;
  r.interventionQaly = qalys.interventionQaly;
  r.baselineLifeYears = qalys.baselineLifeYears;
  r.interventionLifeYears = qalys.interventionLifeYears;
  if (!CountsAsNoDifference(r.interventionQaly, r.baselineQaly))
    r.qalyDifference = r.interventionQaly - r.baselineQaly;
  const double scenarioTotal = r.interventionProgrammeCost + r.scenarioCost;
  const double baselineTotal = r.baselineProgrammeCost + r.baselineCost;
  if (!CountsAsNoDifference(scenarioTotal, baselineTotal)) r.costDifference = scenarioTotal - baselineTotal;
  const double dQ = r.qalyDifference;
  if (dQ != 0) {
    r.icer = r.costDifference / dQ;
    if (r.interventionQaly != 0) r.averageRatio = scenarioTotal / r.interventionQaly;
    // The intervention's present value raised by the sensitivity percentage.
    r.newHigherIcer = (r.costDifference + r.interventionProgrammeCost * in.sensitivityPercent * 0.01) / dQ;
  }
  r.verdict = Verdict(r.costDifference, dQ);
  std::vector<double> thresholds = {in.threshold};
  if (in.threshold != kUpperThreshold) thresholds.push_back(kUpperThreshold);
  for (double lambda : thresholds) {
    TThresholdResult t = AtThreshold(lambda, dQ, r.costDifference);
    t.breakEvenCost = BreakEvenCost(dQ, r.costDifference, in.interventionCost, perUnit, lambda);
    r.thresholds.push_back(t);
  }
  return r;
}

TEconomicSummary WriteSummaryGrid(TStringGrid& summary, const TQalyTotals& qalys,
                                  const TStringGrid& baselineProbability,
                                  const TStringGrid& scenarioProbability, const TCostMap& combined,
                                  const std::vector<TDiseases>& rowDiseases, const TEconomicInputs& in) {
  const TEconomicSummary r =
      EconomicSummary(qalys, baselineProbability, scenarioProbability, combined, rowDiseases, in);
  const double dQ = r.qalyDifference;
  const std::string c = in.currency;
  summary.SetColCount(4);
  summary.SetRowCount(22);
  // Cells that depend on this run's outcome start empty, so no earlier run shows through.
  for (int row : {11, 12, 13, 15, 16, 17, 18, 19, 20, 21})
    for (int col : {0, 1, 2, 3}) summary.SetCell(col, row, "");
  summary.SetCell(0, 0, "Cost type");
  summary.SetCell(2, 0, "Qaly type [years]");
  summary.SetCell(0, 1, "Baseline disease cost (" + c + "/pers)");
  SetMoney(summary, 1, 1, r.baselineCost);
  summary.SetCell(2, 1, "Baseline Qaly [years]");
  SetMoney(summary, 3, 1, r.baselineQaly);
  summary.SetCell(0, 2, "Scenario disease cost (" + c + "/pers)");
  SetMoney(summary, 1, 2, r.scenarioCost);
  summary.SetCell(2, 2, "Intervention Qaly [years]");
  SetMoney(summary, 3, 2, r.interventionQaly);
  summary.SetCell(0, 3, "Scenario cost (" + c + "/pers)");
  SetMoney(summary, 1, 3, r.interventionProgrammeCost);
  summary.SetCell(2, 3, "Qaly Difference [years]");
  SetMoney(summary, 3, 3, dQ);
  summary.SetCell(0, 4, "Cost difference (" + c + "/pers)");
  SetMoney(summary, 1, 4, r.costDifference);
  summary.SetCell(2, 4, "Life-years gained [years/pers]");
  SetMoney(summary, 3, 4, r.interventionLifeYears - r.baselineLifeYears);
  summary.SetCell(0, 6, "life expectancy [baseline]");
  summary.SetCell(0, 7, "life expectancy [intervention]");
  summary.SetCell(0, 8, "life expectancy [gain]");
  summary.SetCell(0, 9, "DALYs [gain per person]");
  summary.SetCell(0, 11, "Cost effectiveness Analyses");
  summary.SetCell(0, 12, "ICER (" + c + "/qaly/pers)");
  summary.SetCell(0, 13, "Average cost effectiveness ratio (" + c + "/qaly)");
  summary.SetCell(0, 14, "Sensitivity Analyses");
  summary.SetCell(0, 15, "New higher ICER (" + c + "/qaly/pers)");
  if (dQ == 0) summary.SetCell(2, 11, " Unable to calculate ICER: QALY difference = 0 ");
  if (r.icer) SetMoney(summary, 1, 12, *r.icer);
  if (r.averageRatio) SetMoney(summary, 1, 13, *r.averageRatio);
  if (r.newHigherIcer) SetMoney(summary, 1, 15, *r.newHigherIcer);
  summary.SetCell(2, 12, r.verdict);
  summary.SetCell(0, 17, "Threshold analyses");
  int row = 18;
  for (const TThresholdResult& t : r.thresholds) {
    summary.SetCell(0, row,
                    "Net monetary benefit at " + ThresholdText(t.threshold) + " per QALY (" + c + "/pers)");
    SetMoney(summary, 1, row, t.netMonetaryBenefit);
    summary.SetCell(2, row, t.verdict);
    summary.SetCell(
        0, row + 1,
        "Break-even programme cost at " + ThresholdText(t.threshold) + " per QALY (" + c + "/pers/year)");
    if (t.breakEvenCost) SetMoney(summary, 1, row + 1, *t.breakEvenCost);
    row += 2;
  }
  Utils::adjustStringGrid(&summary);
  return r;
}

}  // namespace vantrosk
