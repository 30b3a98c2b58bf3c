#include "model/RiskFactors.h"

#include "model/NameTable.h"

namespace vantrosk {

static_assert(kMeasureNames[static_cast<int>(TMeasure::PM25M)] == "PM25M" && kMeasureNames[29].empty());
static_assert(kMeasureGroups[static_cast<int>(TMeasure::PM25M)].bounds[3] == 20.7);

bool IsValidRiskFactor(int value) {
  return value >= 0 && value < kRiskFactorCount;
}

std::string RiskFactorId(int factor) {
  return NameAt(kRiskFactorIds, factor);
}
std::string RiskFactorName(int factor) {
  return NameAt(kRiskFactorNames, factor);
}
std::string RelRiskKeyword(int factor) {
  return NameAt(kRelRiskKeywords, factor);
}
std::string CalibrationKeyword(int factor) {
  return NameAt(kCalibrationKeywords, factor);
}
int FindRiskFactorById(std::string_view id) {
  return IndexOfName(kRiskFactorIds, id);
}
int FindRiskFactorByName(std::string_view name) {
  return IndexOfName(kRiskFactorNames, name);
}

int RiskSelectorOf(int riskFactor) {
  if (riskFactor == rf_no2) return rs_no2;
  if (riskFactor == rf_pm25) return rs_pm25;
  return riskFactor;
}

bool IsValidMeasure(int value) {
  return value >= 0 && value < kMeasureCount;
}

std::string MeasureName(int measure) {
  return NameAt(kMeasureNames, measure);
}

int FindMeasureByName(std::string_view name) {
  if (name.empty()) return -1;  // the spare entries are empty
  const int i = IndexOfName(kMeasureNames, name);
  return i < kMeasureCount ? i : -1;
}

int MeasureGroupCount(int measure) {
  return IsValidMeasure(measure) ? kMeasureGroups[static_cast<size_t>(measure)].groups : 0;
}

double MeasureGroupBound(int measure, int index) {
  if (!IsValidMeasure(measure) || index < 0 || index >= 7) return kNoBound;
  return kMeasureGroups[static_cast<size_t>(measure)].bounds[static_cast<size_t>(index)];
}

}  // namespace vantrosk
