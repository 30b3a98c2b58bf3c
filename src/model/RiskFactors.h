#pragma once
// Risk factors, the relative-risk selector of a disease, risk-factor measures with their
// exposure-group bounds, and distribution shapes. The numbers appear in data files.

#include <array>
#include <string>
#include <string_view>

namespace vantrosk {

// Laid out by hand, rows of ten values.
// clang-format off
enum TRiskFactorType : int {
  rf_bmi = 0, rf_smk, rf_bp, rf_salt, rf_oh, rf_boh, rf_pa, rf_alb, rf_no2, rf_pm25
};
inline constexpr int kRiskFactorCount = 10;

// Identifier text: run specifications, run names ("rf_no2_..."), help.
inline constexpr std::array<std::string_view, kRiskFactorCount> kRiskFactorIds = {
    "rf_bmi", "rf_smk", "rf_bp", "rf_salt", "rf_oh", "rf_boh", "rf_pa", "rf_alb", "rf_no2", "rf_pm25"};
// Display name: cost grids, setup keys, help.
inline constexpr std::array<std::string_view, kRiskFactorCount> kRiskFactorNames = {
    "body mass index", "smoking status", "systolic blood pressure", "salt consumption",
    "alcohol consumption", "excessive alcohol consumption", "physical activity", "albumin",
    "NO2", "PM2.5"};
// clang-format on
// Header keyword of the factor's relative-risk table in a disease file.
inline constexpr std::array<std::string_view, kRiskFactorCount> kRelRiskKeywords = {
    "relative",     "relative_tobac", "relative_BPsys", "relative_salt", "relative_oh",
    "relative_boh", "relative_pa",    "relative_alb",   "relative_no2",  "relative_pm25"};
// Keyword of the factor's calibration record.
inline constexpr std::array<std::string_view, kRiskFactorCount> kCalibrationKeywords = {
    "calibration",    "SMKcalibration", "BPcalibration",  "SALCalibration", "OHCalibration",
    "BOHcalibration", "PAcalibration",  "ALBcalibration", "No2calibration", "Pm25calibration"};

// True for 0..9.
bool IsValidRiskFactor(int value);
// Empty text outside 0..9.
std::string RiskFactorId(int factor);
std::string RiskFactorName(int factor);
std::string RelRiskKeyword(int factor);
std::string CalibrationKeyword(int factor);
// Exact, case-sensitive lookups; -1 when absent.
int FindRiskFactorById(std::string_view id);
int FindRiskFactorByName(std::string_view name);

// Which relative risk a disease applies to incidence; a numbering of its own (NO2 is 7 here).
enum TRiskSelector : int {
  rs_bmi = 0,
  rs_bmiTobac,
  rs_tobac,
  rs_bpSalt,
  rs_oh,
  rs_boh,
  rs_pa,
  rs_no2,
  rs_pm25
};
// rf_no2 -> 7, rf_pm25 -> 8; every other value is kept as it is.
int RiskSelectorOf(int riskFactor);

// Risk-factor measure; the name is the tag that identifies it in a distribution file name.
// Laid out by hand, rows of ten values.
// clang-format off
enum class TMeasure : int {
  NAM = 0, bmi, otf, bmi6, otf2, cdc, cig, cig1, smk, uk90,
  smk2 = 10, smk3, smk4, smk5, bmi3M, bmi4M, bmi5M, bmiOb2, smk2M, salt3M,
  sys3M = 20, smk3M, sys130M, OH3M, BOH2M, PA3M, ALB3M, NO2M, PM25M
};
inline constexpr int kMeasureCount = 29;
// The name table has room for 32 entries; 29 to 31 are empty.
inline constexpr std::array<std::string_view, 32> kMeasureNames = {
    "NAM", "bmi", "otf", "bmi6", "otf2", "cdc", "cig", "cig1", "smk", "uk90",
    "smk2", "smk3", "smk4", "smk5", "bmi3M", "bmi4M", "bmi5M", "bmiOb2", "smk2M", "salt3M",
    "sys3M", "smk3M", "sys130M", "OH3M", "BOH2M", "PA3M", "ALB3M", "NO2M", "PM25M", "", "", ""};

// Exposure groups of a measure: group g spans [bounds[g], bounds[g+1]); unused bounds are -1.
struct TMeasureGroups {
  int groups;
  std::array<double, 7> bounds;
};
inline constexpr double kNoBound = -1.0;
inline constexpr std::array<TMeasureGroups, kMeasureCount> kMeasureGroups = {{
    {5, {-1, -1, -1, -1, -1, -1, -1}},    // NAM
    {5, {15, 20, 25, 30, 40, 45, -1}},    // bmi
    {3, {15, 25, 30, 45, -1, -1, -1}},    // otf
    {6, {15, 20, 25, 30, 35, 40, 45}},    // bmi6
    {2, {15, 25, 45, -1, -1, -1, -1}},    // otf2
    {3, {15, 25, 30, 45, -1, -1, -1}},    // cdc
    {5, {-1, -1, -1, -1, -1, -1, -1}},    // cig
    {4, {-1, -1, -1, -1, -1, -1, -1}},    // cig1
    {5, {-1, -1, -1, -1, -1, -1, -1}},    // smk
    {3, {15, 25, 30, 45, -1, -1, -1}},    // uk90
    {2, {-1, -1, -1, -1, -1, -1, -1}},    // smk2
    {3, {-1, -1, -1, -1, -1, -1, -1}},    // smk3
    {4, {-1, -1, -1, -1, -1, -1, -1}},    // smk4
    {4, {-1, -1, -1, -1, -1, -1, -1}},    // smk5
    {3, {15, 25, 30, 45, -1, -1, -1}},    // bmi3M
    {3, {15, 25, 30, 45, -1, -1, -1}},    // bmi4M
    {4, {15, 25, 30, 40, 45, -1, -1}},    // bmi5M
    {2, {15, 25, 45, -1, -1, -1, -1}},    // bmiOb2
    {2, {-1, -1, -1, -1, -1, -1, -1}},    // smk2M
    {3, {0.01, 6, 12, 40, -1, -1, -1}},   // salt3M
    {3, {80, 120, 140, 200, -1, -1, -1}}, // sys3M
    {3, {-1, -1, -1, -1, -1, -1, -1}},    // smk3M
    {3, {80, 130, 140, 200, -1, -1, -1}}, // sys130M
    {3, {0, 21, 50, 100, -1, -1, -1}},    // OH3M
    {2, {0, 5, 90, -1, -1, -1, -1}},      // BOH2M
    {3, {0, 30, 150, 6720, -1, -1, -1}},  // PA3M
    {3, {0, 100, 200, 300, -1, -1, -1}},  // ALB3M
    {3, {0.4, 20.5, 28.5, 76.9, -1, -1, -1}},  // NO2M, µg/m³
    {3, {3.04, 12.3, 13.5, 20.7, -1, -1, -1}}, // PM25M, µg/m³
}};
// clang-format on

bool IsValidMeasure(int value);
// Empty text outside 0..31.
std::string MeasureName(int measure);
// Exact, case-sensitive lookup among the 29 names; -1 when absent.
int FindMeasureByName(std::string_view name);
// Number of exposure groups; 0 outside 0..28.
int MeasureGroupCount(int measure);
// Bound `index` (0..6) of a measure; -1 when absent or out of range.
double MeasureGroupBound(int measure, int index);

// Shape of a risk-factor distribution between tabulated points; only 0..2 are computed.
enum TpdfType : int {
  pdf_uniform = 0,
  pdf_normal,
  pdf_lognormal,
  pdf_exponential,
  pdf_gamma,
  pdf_truncNormal
};

}  // namespace vantrosk
