#include "model/Calibration.h"

#include "model/DataLines.h"

namespace vantrosk {

int CalibrationKeywordNumber(TRiskFactorType riskFactor) {
  switch (riskFactor) {
    case rf_bmi: return 5;
    case rf_smk: return 23;
    case rf_bp: return 24;
    case rf_salt: return 25;
    case rf_oh: return 26;
    case rf_boh: return 27;
    case rf_pa: return 28;
    case rf_alb: return 29;
    default: return 0;
  }
}

TCalibration::TCalibration(TRiskType riskType_, TRiskFactorType riskFactor_, int n)
    : name(CalibrationKeyword(riskFactor_)),
      riskType(riskType_),
      riskFactor(riskFactor_),
      count(n < 0 ? 0 : n),
      firstValues(static_cast<size_t>(count), 0.0f),
      secondValues(static_cast<size_t>(count), 0.0f) {}

std::string TCalibration::getSuffix(bool suffixed) const {
  if (!suffixed) return {};
  return "|" + std::to_string(CalibrationKeywordNumber(riskFactor)) + "|" + std::to_string(inState) + "|" +
         std::to_string(outState);
}

bool TCalibration::FillFromList(const TStringList& lines) {
  present = false;
  int year = 0;
  int y = DataLines::Find(lines, "CalibratingYear", 1);
  calibratingYear = (y > 0 && DataLines::TryInt(lines, y + 1, year)) ? year : 2012;

  int k = DataLines::Find(lines, name + suffix, 1);
  if (k <= 0) return false;
  bool flag = false;
  if (!DataLines::TryBool(lines, k + 1, flag) || !flag) return false;

  bool ok = k + 2 < lines.Count();
  if (ok) reference = lines[k + 2];
  int at = k + 3;
  int m = count;
  if (hasCountLine) ok &= DataLines::TryInt(lines, at++, m);
  for (int i = 0; i < count; ++i) {
    ok &= DataLines::TryFloat(lines, at++, firstValues[i]);
    ok &= DataLines::TryFloat(lines, at++, secondValues[i]);
  }
  if (hasCountLine && m != count) ok = false;
  present = ok;
  return present;
}

}  // namespace vantrosk
