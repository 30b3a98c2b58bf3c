#include "results/BreakEven.h"

#include "platform/StringGrid.h"

namespace vantrosk {

std::optional<double> BreakEvenCost(double qalyDifference, double costDifference, double interventionCost,
                                    double costPerUnit, double threshold) {
  if (costPerUnit == 0) return std::nullopt;
  return interventionCost + (threshold * qalyDifference - costDifference) / costPerUnit;
}

TEconomicsWithBreakEven EconomicsWithBreakEven(const TStringGrid& qol, const TStringGrid& baselineProbability,
                                               const TStringGrid& scenarioProbability,
                                               const TCostMap& combined,
                                               const std::vector<TDiseases>& rowDiseases,
                                               const TEconomicInputs& inputs, double threshold) {
  TStringGrid scratch;
  TEconomicsWithBreakEven r;
  r.summary =
      WriteSummaryGrid(scratch, qol, baselineProbability, scenarioProbability, combined, rowDiseases, inputs);
  TEconomicInputs plusOne = inputs;
  plusOne.interventionCost += 1;
  const TEconomicSummary next = WriteSummaryGrid(scratch, qol, baselineProbability, scenarioProbability,
                                                 combined, rowDiseases, plusOne);
  r.breakEvenCost = BreakEvenCost(r.summary.qalyDifference, r.summary.costDifference, inputs.interventionCost,
                                  next.costDifference - r.summary.costDifference, threshold);
  return r;
}

}  // namespace vantrosk
