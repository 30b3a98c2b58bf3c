#pragma once
// The break-even programme cost: the intervention cost per person per year at which the
// scenario's net monetary benefit at a willingness-to-pay threshold is 0, so that its ICER
// equals the threshold when it gains QALYs. Found from the health-economic summary itself: the
// cost difference is affine in the intervention cost, so two evaluations give it exactly.

#include <optional>
#include <vector>

#include "results/CostGrids.h"
#include "results/HealthEconomics.h"

namespace vantrosk {

class TStringGrid;

// Default threshold, per QALY.
inline constexpr double kDefaultBreakEvenThreshold = 20000;

// costDifference: at the intervention cost `interventionCost`; costPerUnit: its change per unit
// of intervention cost. None when costPerUnit is 0.
std::optional<double> BreakEvenCost(double qalyDifference, double costDifference, double interventionCost,
                                    double costPerUnit, double threshold);

struct TEconomicsWithBreakEven {
  TEconomicSummary summary;
  std::optional<double> breakEvenCost;
};

// The health-economic summary of WriteSummaryGrid (computed into a scratch grid) and the
// break-even cost at `threshold`.
TEconomicsWithBreakEven EconomicsWithBreakEven(const TStringGrid& qol, const TStringGrid& baselineProbability,
                                               const TStringGrid& scenarioProbability,
                                               const TCostMap& combined,
                                               const std::vector<TDiseases>& rowDiseases,
                                               const TEconomicInputs& inputs, double threshold);

}  // namespace vantrosk
