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
std::string JoinActive(const TS64runSpec& spec, F valueOf) {
  std::string text;
  for (int i = 0; i < kRiskFactorCount; ++i) {
    if (!spec.activeRF[static_cast<size_t>(i)]) continue;
    if (!text.empty()) text += ", ";
    text += valueOf(i);
  }
  return text;
}

}  // namespace

void WriteRunSpecRows(const TS64runSpec& spec, TStringGrid& grid) {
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
      spec.runId,
      spec.area,
      std::to_string(spec.maleTotal),
      std::to_string(spec.femaleTotal),
      spec.cohortText,
      JoinActive(spec, [&](int i) { return at(spec.interventions, i); }),
      std::to_string(spec.cohortNumber),
      JoinActive(spec, [&](int i) { return std::to_string(at(spec.interventionNumbers, i)); }),
      std::to_string(spec.sex),
      std::to_string(spec.age),
      std::to_string(spec.ageLo),
      std::to_string(spec.ageHi),
      std::to_string(spec.startYear),
      std::to_string(spec.stopYear),
      JoinActive(spec, [&](int i) { return FloatToFixed(at(spec.rfValues, i), i == rf_smk ? 0 : 4); }),
      FloatToFixed(spec.rfPercentile, 4),
      JoinActive(spec, [](int i) { return RiskFactorId(i); }),
      spec.maleDensities[0],
      spec.femaleDensities[0],
      spec.rfFile,
      spec.trajectoryFile,
      spec.diseaseBatchFile,
      JoinActive(spec, [&](int i) { return FloatToFixed(at(spec.pChange, i), 4); }),
      spec.setupOk ? "ok" : "fail",
      ""};
  for (int row = 0; row < 25; ++row) grid.SetCell(1, row, values[row]);
}

}  // namespace vantrosk
