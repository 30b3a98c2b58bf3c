#include "engine/RunSpec.h"

#include "platform/FloatFormat.h"
#include "platform/StringGrid.h"

namespace vantrosk {

TS64runSpec::TS64runSpec() {
  interventionNumbers.fill(-1);
}

namespace {

// The values of the active factors, in code order, joined by ", ".
template <typename F>
std::string JoinActive(const TS64runSpec& runSpec, F valueOf) {
  std::string text;
  for (int i = 0; i < kRiskFactorCount; ++i) {
    if (!runSpec.activeRF[static_cast<size_t>(i)]) continue;
    if (!text.empty()) text += ", ";
    text += valueOf(i);
  }
  return text;
}

}  // namespace

void WriteRunSpecRows(const TS64runSpec& runSpec, TStringGrid& grid) {
  static const char* const kLabels[25] = {"ID",
                                          "LA",
                                          "males",
                                          "females",
                                          "cohort",
                                          "intervention",
                                          "coh_number",
                                          "int_number",
                                          "sex",
                                          "age",
                                          "ageLo",
                                          "ageHi",
                                          "startYr",
                                          "stopYr",
                                          "rfVal",
                                          "rf p-tile",
                                          "risk type",
                                          "male pdf",
                                          "female pdf",
                                          "rf File",
                                          "trj File",
                                          "dis batch file",
                                          "pChange",
                                          "setup status",
                                          "use edited costs"};
  if (grid.ColCount() < 2) grid.SetColCount(2);
  grid.SetRowCount(25);
  grid.SetColWidth(1, 800);
  for (int row = 0; row < 25; ++row) grid.SetCell(0, row, kLabels[row]);
  grid.SetCell(0, 1, "Country");

  auto at = [](const auto& array, int i) { return array[static_cast<size_t>(i)]; };
  const std::string values[25] = {
      runSpec.runId,
      runSpec.area,
      std::to_string(runSpec.maleTotal),
      std::to_string(runSpec.femaleTotal),
      runSpec.cohortText,
      JoinActive(runSpec, [&](int i) { return at(runSpec.interventions, i); }),
      std::to_string(runSpec.cohortNumber),
      JoinActive(runSpec, [&](int i) { return std::to_string(at(runSpec.interventionNumbers, i)); }),
      std::to_string(runSpec.sex),
      std::to_string(runSpec.age),
      std::to_string(runSpec.ageLo),
      std::to_string(runSpec.ageHi),
      std::to_string(runSpec.startYear),
      std::to_string(runSpec.stopYear),
      JoinActive(runSpec, [&](int i) { return FloatToFixed(at(runSpec.rfValues, i), i == rf_smk ? 0 : 4); }),
      FloatToFixed(runSpec.rfPercentile, 4),
      JoinActive(runSpec, [](int i) { return RiskFactorId(i); }),
      runSpec.maleDensities[0],
      runSpec.femaleDensities[0],
      runSpec.rfFile,
      runSpec.trajectoryFile,
      runSpec.diseaseBatchFile,
      JoinActive(runSpec, [&](int i) { return FloatToFixed(at(runSpec.pChange, i), 4); }),
      runSpec.setupOk ? "ok" : "fail",
      ""};
  for (int row = 0; row < 25; ++row) grid.SetCell(1, row, values[row]);
}

}  // namespace vantrosk
