#pragma once
// The run record (TS64runSpec): what one run simulates, filled by the run initialisation and shown
// on the "Run specification" page.

#include <array>
#include <string>

#include "model/RiskFactors.h"

namespace vantrosk {

class TStringGrid;
class TStringList;

struct TS64runSpec {
  bool setupOk = false;         // the run initialisation succeeded
  float interventionShare = 0;  // scenario share of the active pollutant, fraction 0..1
  float rfPercentile = 0;       // percentile of the single-person value, 0..1
  float rfPercentileValue = 0;  // exposure at that percentile, µg/m³
  int age = 0;                  // single-person age, years (18 for the cohort models)
  int ageHi = 0;                // cohort age range, years
  int ageLo = 0;
  int cohortNumber = 0;        // position of the "cohort" value in its pick list
  int femaleTotal = 0;         // female population of the area
  int interventionSwitch = 0;  // 1 when a pollutant scenario is active
  int maleTotal = 0;
  int sex = 0;  // 0 male, 1 female, 2 both
  int startYear = 0;
  int stopYear = 0;
  std::string cohortText;
  std::string diseaseBatchFile;                // the diseases list used
  std::array<std::string, 6> femaleDensities;  // whole-age density, then the five age ranges
  std::string interventionKey;                 // the pollutant's scenario key
  std::string area;
  std::array<std::string, 6> maleDensities;
  std::string rfFile;  // the risk-factor definition file
  std::string runId;   // the run's name, also the run folder's name
  std::string trajectoryFile;
  std::array<std::string, kRiskFactorCount> interventions{};
  std::array<int, kRiskFactorCount> interventionNumbers{};  // -1 when inactive
  std::array<float, kRiskFactorCount> rfValues{};           // single-person values
  std::array<float, kRiskFactorCount> rfPercentiles{};
  std::array<float, kRiskFactorCount> pChange{};  // scenario share, fraction

  // Working values of the run initialisation.
  std::array<bool, kRiskFactorCount> activeRF{};  // factors the run models
  std::array<int, kRiskFactorCount> rfGroups{};   // single-person exposure group per factor
  TRiskFactorType riskFactor = rf_no2;            // the launcher's pollutant

  TS64runSpec();
};

// Fills the 25 labelled rows of the run record grid (value column 800 wide).
void WriteRunSpecRows(const TS64runSpec& runSpec, TStringGrid& grid);

}  // namespace vantrosk
