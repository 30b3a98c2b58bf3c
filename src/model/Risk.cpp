#include "model/Risk.h"

#include <algorithm>
#include <cmath>

#include "platform/Convert.h"

namespace vantrosk {

TRisk::TRisk(TRiskType type, int capacity_, int in, int out, int stateCount_)
    : riskType(type),
      key("|" + std::to_string(RiskTypeKeywordNumber(type)) + "|" + std::to_string(in) + "|" +
          std::to_string(out)),
      hasSuffix(stateCount_ > 1),
      inState(in),
      outState(out),
      state(in != 0 ? in : out),
      stateIndex((in != 0 ? in : out) - 1),
      stateCount(stateCount_),
      capacity(std::max(0, capacity_)) {
  name = RiskTypeName(type) + (hasSuffix ? key : std::string());
  Resize(capacity);
}

void TRisk::Resize(int n) {
  const auto size = static_cast<size_t>(std::max(0, n));
  ageBounds.assign(size, 0);
  maleRisks.assign(size, 0.0f);
  femaleRisks.assign(size, 0.0f);
  calibratedMale.assign(size, 0.0f);
  calibratedFemale.assign(size, 0.0f);
  survivalMale2.assign(size, 0.0f);
  survivalFemale2.assign(size, 0.0f);
  survivalMale3.assign(size, 0.0f);
  survivalFemale3.assign(size, 0.0f);
}

bool TRisk::FillFromList(const TStringList& lines, TLineRange& range) {
  const int h = DataLines::Find(lines, name);
  if (h < 0) return false;
  range.first = h;
  int at = h + 1;
  bool ok = DataLines::TryBool(lines, at, present);
  if (!ok) present = false;
  if (ok && present) {
    // A table that is there is read strictly: a malformed line names itself instead of
    // shifting every later value into the wrong age group.
    ++at;
    const int n = DataLines::Int(lines, at, "a group count");
    if (n < 0 || n > lines.Count()) throw ELineError(at, "expected a group count, found '" + lines[at] + "'");
    groupCount = n;
    if (n > capacity) capacity = n;
    Resize(capacity);
    // Survival holds case-fatality rates (per year); the other kinds yearly risks or shares.
    using DataLines::TValueRange;
    const TValueRange range_ =
        riskType == rt_survival ? TValueRange::kNonNegative : TValueRange::kProbability;
    DataLines::AgeTable(lines, at, n, kMaxAge, range_, ageBounds, maleRisks, femaleRisks);
    if (riskType == rt_survival) {
      survivalModel = DataLines::Int(lines, ++at, "the survival model (an integer)");
      if (survivalModel == 1 || survivalModel == 2) {
        for (int i = 0; i < n; ++i) {
          survivalMale2[i] =
              DataLines::Value(lines, ++at, "a first-year case fatality", TValueRange::kProbability);
          survivalFemale2[i] =
              DataLines::Value(lines, ++at, "a first-year case fatality", TValueRange::kProbability);
        }
      }
      if (survivalModel == 2) {
        int r = DataLines::Find(lines, "R[>5]");
        if (r >= 0) {
          for (int i = 0; i < n; ++i) {
            survivalMale3[i] =
                DataLines::Value(lines, ++r, "a case-fatality rate", TValueRange::kNonNegative);
            survivalFemale3[i] =
                DataLines::Value(lines, ++r, "a case-fatality rate", TValueRange::kNonNegative);
          }
        }
      }
    }
    calibratedMale = maleRisks;
    calibratedFemale = femaleRisks;
  }
  range.last = at;
  return ok;
}

TRRdata* TRisk::CreateInrrList(TRiskFactorType riskFactor, int nA, int nS, int nC) {
  auto table = std::make_unique<TRRdata>(riskFactor, nA, nS, nC);
  table->inState = inState;
  table->outState = outState;
  table->hasSuffix = hasSuffix;
  table->disease = disease;
  rrTables[riskFactor] = std::move(table);
  return rrTables[riskFactor].get();
}

void TRisk::setRelRiskDataFlags() {
  for (int f = 0; f < kRiskFactorCount; ++f) {
    const TRRdata* t = rrTables[f].get();
    relRiskPresent[f] = t && t->valid;
    calibrationPresent[f] = t && t->calibration && t->calibration->present;
  }
}

bool TRisk::Calibrate() {
  calibratedMale = maleRisks;
  calibratedFemale = femaleRisks;
  for (int f = 0; f < kRiskFactorCount; ++f) {
    const TRRdata* t = rrTables[f].get();
    if (!common || !common->active[f] || !t || !t->valid || !t->calibration || !t->calibration->present)
      continue;
    const TCalibration& cal = *t->calibration;
    calibrationApplied[f] = true;
    common->calibrationReference[f] = cal.reference;
    const int n = std::min(groupCount, cal.count);
    for (int i = 0; i < n; ++i) {
      if (cal.firstValues[i] > 0) calibratedMale[i] /= cal.firstValues[i];
      if (cal.secondValues[i] > 0) calibratedFemale[i] /= cal.secondValues[i];
    }
  }
  calibrated = true;
  setRiskAtYearArrays();
  return true;
}

void TRisk::Expand(const std::vector<float>& male, const std::vector<float>& female) {
  maleByAge.fill(0.0f);
  femaleByAge.fill(0.0f);
  for (int i = 0; i < groupCount; ++i) {
    const int from = std::max(0, ageBounds[i]);
    // Up to the next bound - 1; a next bound at or below this one leaves the group empty.
    const int to = i + 1 < groupCount ? std::max(from, std::min(kMaxAge + 1, ageBounds[i + 1])) - 1 : kMaxAge;
    for (int a = from; a <= to; ++a) {
      maleByAge[a] = male[i];
      femaleByAge[a] = female[i];
    }
  }
}

void TRisk::setRiskAtYearArrays() {
  Expand(calibratedMale, calibratedFemale);
}
void TRisk::setRiskAtYearArraysFromRead() {
  Expand(maleRisks, femaleRisks);
}

int TRisk::GroupOf(int age) const {
  for (int i = groupCount - 1; i >= 0; --i)
    if (ageBounds[i] <= age) return i;
  return -1;
}

bool TRisk::ExcludedSex(TSex sex) const {
  if (!common) return false;
  return (common->maleOnly && sex == sx_female) || (common->femaleOnly && sex == sx_male);
}

float TRisk::getTransitionRisk(int age, TSex sex, TRiskRec& riskRec, TRiskType) const {
  age = std::min(age, kMaxAge);
  if (groupCount <= 0 || age < ageBounds[0] || age < 0 || ExcludedSex(sex)) return 0.0f;
  double risk = sex == sx_male ? maleByAge[age] : femaleByAge[age];
  riskRec.baseRisk = static_cast<float>(risk);
  for (int f = 0; f < kRiskFactorCount; ++f)
    if (riskRec.active[f] && rrTables[f]) risk *= rrTables[f]->getRelRisk(age, sex, riskRec);
  return static_cast<float>(risk);
}

float TRisk::getBaseRisk(int age, TSex sex) const {
  if (riskType == rt_survival || !present) return 0.0f;
  if (riskType == rt_mortality && common && !common->terminal) return 0.0f;
  const int g = GroupOf(age);
  if (g < 0) return 0.0f;
  return sex == sx_male ? maleRisks[g] : femaleRisks[g];
}

float TRisk::getCaseFatality(int age, int previousAge, TSex sex) const {
  if (riskType != rt_survival || !present) return 0.0f;
  const int g = GroupOf(age);
  if (g < 0) return 0.0f;
  const bool male = sex == sx_male;
  const double lambda = male ? maleRisks[g] : femaleRisks[g];
  const int step = age - previousAge;
  switch (survivalModel) {
    case 0:
      return static_cast<float>(1.0 - std::exp(-lambda));
    case 1:
      if (step == 1) return male ? survivalMale2[g] : survivalFemale2[g];
      return static_cast<float>(1.0 - std::exp(-lambda));
    case 2:
      if (step == 1) return male ? survivalMale2[g] : survivalFemale2[g];
      if (step > 5)
        return static_cast<float>(1.0 - std::exp(-(male ? survivalMale3[g] : survivalFemale3[g])));
      return static_cast<float>(1.0 - std::exp(-lambda));
    default:
      return 0.0f;
  }
}

std::string TRisk::ageGpStr(int group, int& low, int& high) const {
  if (!present) return {};
  if (group >= groupCount || group < 0) {
    low = kMaxAge;
    high = kMaxAge;
    return {};
  }
  low = ageBounds[group];
  if (group == groupCount - 1) {
    high = kMaxAge;
    return ">" + std::to_string(static_cast<long long>(low) - 1);
  }
  high = ageBounds[group + 1];
  return std::to_string(low) + "-" + std::to_string(static_cast<long long>(high) - 1);
}

void TRisk::CalibrateNO2(const TReferenceExposure& reference) {
  const TRiskFactorType r = reference.riskFactor;
  const TRRdata* table = rrTables[r].get();
  if (!table) return;
  const int groups = reference.GroupCount();
  std::vector<float> male(static_cast<size_t>(groupCount), 1.0f),
      female(static_cast<size_t>(groupCount), 1.0f);
  TRiskRec rec;
  // A pollutant's relative risk depends on age only through the table's age group, so each mean
  // is taken once per (table age group, sex, exposure band) and reused for every age of the group.
  const size_t bands = static_cast<size_t>(std::max(groups, 0));
  std::vector<float> means(static_cast<size_t>(table->nA + 1) * 2 * bands);
  std::vector<bool> known(means.size(), false);
  auto meanRelRisk = [&](int a, int sexIndex, int m) {
    const size_t at =
        (static_cast<size_t>(table->AgeGroupOf(a) + 1) * 2 + static_cast<size_t>(sexIndex)) * bands +
        static_cast<size_t>(m);
    if (!known[at]) {
      means[at] = table->getMeanRelRisk(a, SexFromIndex(sexIndex), static_cast<float>(reference.bounds[m]),
                                        static_cast<float>(reference.bounds[m + 1]), rec);
      known[at] = true;
    }
    return means[at];
  };
  for (int k = 0; k < groupCount; ++k) {
    int from = 0, high = 0;
    ageGpStr(k, from, high);
    // Only the simulated ages 0..110 count; a group that starts at 110 still gets its own age's
    // average.
    const int low = std::clamp(from, 0, kMaxAge);
    const int last = std::clamp(high, low + 1, kMaxAge + 1);
    for (int sexIndex = 0; sexIndex < 2; ++sexIndex) {
      double sum = 0;
      for (int a = low; a < last; ++a) {
        const int ageGroup = std::min(std::max(a, 0) / 5, TReferenceExposure::kAgeGroups - 1);
        const std::vector<double>& shares = reference.shares[sexIndex][ageGroup];
        for (int m = 0; m < groups && m < static_cast<int>(shares.size()); ++m)
          sum += meanRelRisk(a, sexIndex, m) * shares[m];
      }
      (sexIndex == 0 ? male : female)[k] = static_cast<float>(sum / (last - low));
    }
  }
  rrTables[r]->AddCalibration(riskType, groupCount);
  rrTables[r]->setCalibration(reference.dataFileName, groupCount, male, female, 2015);
  setRelRiskDataFlags();
}

void TRisk::scaleASB(double power, TRiskFactorType pollutant) {
  if (!rrTables[pollutant]) return;
  rrTables[pollutant]->scaleASB(power);
  // Recalibrating starts again from the read risks, so an earlier calibration is not divided twice.
  Calibrate();
}

}  // namespace vantrosk
