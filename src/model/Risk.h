#pragma once
// An age-sex risk table: one kind of risk (incidence, remission, prevalence, mortality or
// survival) for one transition of one disease state, by age group, with the relative-risk tables
// of the factors that modify it. Calibrated, expanded to single years 0..110 and queried once
// per person and year. All queries are const and safe to call from several threads at once.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "model/Common.h"
#include "model/RRdata.h"
#include "model/ReferenceExposure.h"

namespace vantrosk {

class TRisk {
 public:
  static constexpr int kMaxAge = 110;

  // has suffix = stateCount > 1; the name carries the key when suffixed.
  TRisk(TRiskType type, int capacity, int in, int out, int stateCount);

  // Reads the table found as the line equal to name. False when the name is absent or a value
  // does not parse. A survival model line that is not an integer, or a first-set survival
  // parameter that is not a number, throws ELineError.
  bool FillFromList(const TStringList& lines, TLineRange& range);
  // Replaces the factor's relative-risk table with an empty one for this transition.
  TRRdata* CreateInrrList(TRiskFactorType riskFactor, int nA, int nS, int nC);
  // Refreshes relRiskPresent and calibrationPresent from the relative-risk tables.
  void setRelRiskDataFlags();
  // Calibrated risks = read risks divided, per active factor with a valid table and a present
  // calibration record, by its values (> 0 only); then expands to single years. Returns true.
  bool Calibrate();
  // Recomputes the calibration of the reference factor's relative risks from the reference
  // population's exposure distribution (population-average relative risk per group and sex).
  void CalibrateNO2(const TReferenceExposure& reference);
  // Expands the calibrated risks to single years 0..110 (ages below the first bound stay 0).
  void setRiskAtYearArrays();
  // The same from the read (uncalibrated) risks.
  void setRiskAtYearArraysFromRead();
  // Raises the pollutant's relative risks to `power` and recalibrates; nothing without such a table.
  void scaleASB(double power, TRiskFactorType pollutant);

  // By-age risk for the sex times the relative risk of every factor the record marks active;
  // 0 below the first bound and for the excluded sex. Writes the base into riskRec.baseRisk.
  // Ages above 110 count as 110. `type` is not used.
  float getTransitionRisk(int age, TSex sex, TRiskRec& riskRec, TRiskType type) const;
  // Read (uncalibrated) value of the age's group; 0 for survival tables, for mortality of a
  // disease that is not terminal, for a table without data and below the first bound.
  float getBaseRisk(int age, TSex sex) const;
  // Survival tables: the one-year case fatality of the age's group (last group whose bound is
  // <= age) under the table's survival model; 0 for other tables or without data.
  float getCaseFatality(int age, int previousAge, TSex sex) const;
  // Label of group `group` and its age range [low, high): "20-24", ">79" (range bound..110).
  std::string ageGpStr(int group, int& low, int& high) const;

  // Last group whose bound is <= age, -1 below range.
  int GroupOf(int age) const;
  const TRRdata* RelRisk(TRiskFactorType f) const { return rrTables[f].get(); }
  TRRdata* RelRisk(TRiskFactorType f) { return rrTables[f].get(); }

  Tcommon* common = nullptr;  // the disease's common settings (borrowed)
  TDiseases disease = uns;
  TRiskType riskType;
  std::string name;  // type name, followed by the key when suffixed
  std::string key;   // "|" + keyword number + "|" + in + "|" + out
  bool present = false;
  bool hasSuffix;
  int inState;
  int outState;
  int state;       // in state if non-zero, else out state (1-based)
  int stateIndex;  // state - 1
  int stateCount;
  int capacity;
  int groupCount = 0;
  std::vector<int> ageBounds;
  std::vector<float> maleRisks, femaleRisks;
  std::vector<float> calibratedMale, calibratedFemale;
  std::array<float, kMaxAge + 1> maleByAge{};
  std::array<float, kMaxAge + 1> femaleByAge{};
  std::array<std::unique_ptr<TRRdata>, kRiskFactorCount> rrTables;
  std::array<bool, kRiskFactorCount> relRiskPresent{};
  std::array<bool, kRiskFactorCount> calibrationPresent{};
  std::array<bool, kRiskFactorCount> calibrationApplied{};
  bool calibrated = false;
  bool combined = false;  // calibrated risks taken directly from a calibration record
  int survivalModel = 0;  // survival tables: 0, 1 or 2
  // Survival tables: second parameters (male, female) and the "R[>5]" set (male, female).
  std::vector<float> survivalMale2, survivalFemale2, survivalMale3, survivalFemale3;

 private:
  void Resize(int n);
  void Expand(const std::vector<float>& male, const std::vector<float>& female);
  bool ExcludedSex(TSex sex) const;
};

}  // namespace vantrosk
