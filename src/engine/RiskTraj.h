#pragma once
// One risk trajectory: a group of the cohort with a start age, sex and year, a weight and the
// yearly values of its risk factors (for pollutant runs the yearly exposure in µg/m³).
// Saved as a ".trj" file: one tab-separated line per factor,
//   id <n> age <n> sexGp <0|1> year <n> risktype <rf> p-tile <p> weight <w> rfFile <name> data <v>...

#include <array>
#include <string>
#include <vector>

#include "model/Persons.h"
#include "model/RiskFactors.h"
#include "platform/StringList.h"

namespace vantrosk {

struct TASBrec;

class TRiskTraj {
 public:
  // Records fileName; valid = the file exists and LoadFromFile(fileName) succeeds.
  explicit TRiskTraj(const std::string& fileName = std::string());

  // Reads a ".trj" or ".txt" file (extension in any case), one line per factor; false for a
  // missing file, another extension or any line that LoadFromList rejects. Sets valid.
  bool LoadFromFile(const std::string& fileName);
  // Reads one line already split at tabs. No field: true, nothing changes. Requires "age",
  // "sexGp" (0 or 1), "year" and "risktype" (0..9) with integer values and at least one value
  // after "data"; values parsed before a failure stay. Sets valid.
  bool LoadFromList(const std::vector<std::string>& fields);
  bool LoadFromList(const TStringList& fields) { return LoadFromList(fields.Lines()); }
  // Refreshes fieldTexts from the numeric members.
  void updateInputStr();
  // One file line for a factor (its yearly values in fixed notation, 4 decimals).
  std::string writeToString(TRiskFactorType factor);
  // Writes one line per active factor with values to fileName with the extension ".trj"
  // (unless dryRun) and returns the lines. Throws EFileError when the file cannot be written.
  TStringList SaveToFile(const std::string& fileName, bool dryRun);
  // Fills a person record with the trajectory's start values.
  void WriteToASB(TASBrec& record) const;

  // True when the factor has a value array.
  bool HasValues(int factor) const;

  bool valid = false;          // read completely
  std::vector<double> values;  // yearly values of the main factor; empty until loaded
  std::array<std::vector<double>, kRiskFactorCount> rfValues;  // per factor; empty when absent
  double pTile = 0.5;                                          // percentile of the main factor
  std::array<double, kRiskFactorCount> pTileRF;
  double weight = 1.0;  // share of the cohort
  int age = 0;          // age at the start year
  int nYears = 0;       // number of yearly values
  int id = 0;
  int riskType = rf_bmi;                         // TRiskFactorType of the main factor
  int sexGp = 0;                                 // 0 male, 1 female
  int year = 2015;                               // start year
  std::array<int, kRiskFactorCount> activeRF{};  // non-zero for each factor carried
  int nLines = 0;                                // lines of the file read
  std::array<std::string, kRiskFactorCount> rfFileNames;
  int exposureGroup = 0;    // 0 low, 1 medium, 2 high (set by the list builder)
  int smkStatus = smk_non;  // TSmkStatus handed to the person record
  std::array<std::string, 8>
      fieldTexts;  // texts after id, age, sexGp, year, risktype, p-tile, weight, rfFile
  std::string rfFile = "null";
  std::string fileName;
};

// Keywords of a trajectory line, in writing order, and the marker of the yearly values.
inline constexpr std::array<const char*, 8> kTrajKeywords = {"id",       "age",    "sexGp",  "year",
                                                             "risktype", "p-tile", "weight", "rfFile"};
inline constexpr const char* kTrajDataKeyword = "data";

}  // namespace vantrosk
