#pragma once
// The per-person start record of a trajectory, copied by value into a disease state table.

#include <array>

#include "model/Persons.h"
#include "model/RiskFactors.h"

namespace vantrosk {

// Start values are in each factor's own unit (NO2 and PM2.5 in µg/m³); percentiles are 0..1.
struct TASBrec {
  int age = 0;        // age at start, years
  int ageGroup = 0;   // age / 5, at most 15
  int sex = sx_male;  // TSex: 1 male, 2 female
  int sexIndex = 0;   // 0 male, 1 female
  int trajId = 0;     // the trajectory's id
  int marker = -1;
  int startYear = 0;  // the trajectory's start year
  std::array<int, 3> flags = {1, 1, 1};
  std::array<bool, kRiskFactorCount> activeRF{};      // factors carried, by TRiskFactorType
  std::array<double, kRiskFactorCount> startValue{};  // start value of each factor
  std::array<double, kRiskFactorCount> startPercentile{};
  double bmi = 0, bpSys = 0, salt = 0, oh = 0, boh = 0, pa = 0, alb = 0, no2 = 0, pm25 = 0;
  double pBmi = 0, pBpSys = 0, pSalt = 0, pOh = 0, pBoh = 0, pPa = 0, pAlb = 0, pNo2 = 0, pPm25 = 0;
  int code = 7;
  int yearIndex = 0;                    // simulated years since the start of the run
  int firstYear = 0;                    // start year
  int lastYear = 0;                     // start year + 100
  int smkStatus = smk_non;              // TSmkStatus
  std::array<bool, 52> diseaseFlags{};  // diseases held at the start, by disease-list position
  int nStartDiseases = 0;
  bool verbose = false;  // show the start state in a message (listed-diseases start)
  bool allowRemission = true;
  int initByPrevalence = 0;  // non-zero: start the table from prevalence
  int measure = static_cast<int>(TMeasure::smk3M);
  std::array<int, 2> counts = {10, 10};

  // Named fields -> startValue / startPercentile (entry 1, smoking, from smkStatus and 1.0).
  void setRFArrays();
  // startValue / startPercentile -> the named fields of bmi, bpSys, salt, oh, boh, pa and alb;
  // no2 and pm25 are left as they are.
  void readRFArrays();
};

}  // namespace vantrosk
