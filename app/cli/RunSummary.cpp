#include "cli/RunSummary.h"

#include <optional>

#include "engine/CohortRun.h"
#include "engine/Tool64.h"

namespace vantrosk::cli {
namespace {

nlohmann::ordered_json OrNull(const std::optional<double>& v) {
  return v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json(nullptr);
}

}  // namespace

nlohmann::ordered_json RunSummaryJson(const TTool64& tool, const TCohortRun& run, bool ok) {
  const TCohortSums& s = run.sums;
  const TEconomicSummary& e = run.results.summary;
  const auto cumulative = tool.DifferenceCosts.CellValue(tool.DifferenceCosts.ColCount() - 1, 10);
  return {{"setupOk", tool.runSpec.setupOk},
          {"lifeExpectancyBaseline", s.lifeExpectancyBaseline},
          {"lifeExpectancyIntervention", s.lifeExpectancyScenario},
          {"lifeExpectancyGain", s.lifeExpectancyScenario - s.lifeExpectancyBaseline},
          {"dalyBaseline", s.dalyBaseline},
          {"dalyIntervention", s.dalyScenario},
          {"dalyGain", s.dalyBaseline - s.dalyScenario},
          {"baselineDiseaseCost", e.baselineCost},
          {"scenarioDiseaseCost", e.scenarioCost},
          {"costDifference", e.costDifference},
          {"cumulativeCombinedCostDifference", OrNull(ok ? cumulative : std::nullopt)},
          {"baselineQaly", e.baselineQaly},
          {"interventionQaly", e.interventionQaly},
          {"qalyDifference", e.qalyDifference},
          {"icer", OrNull(e.icer)},
          {"averageCostEffectivenessRatio", OrNull(e.averageRatio)},
          {"newHigherIcer", OrNull(e.newHigherIcer)},
          {"verdict", e.verdict},
          {"trajectories", tool.trajectories.trjList.size()},
          {"years", s.baselineDisease.rows}};
}

}  // namespace vantrosk::cli
