#include "engine/ASBrec.h"

namespace vantrosk {

void TASBrec::setRFArrays() {
  startValue = {bmi, static_cast<double>(smkStatus), bpSys, salt, oh, boh, pa, alb, no2, pm25};
  startPercentile = {pBmi, 1.0, pBpSys, pSalt, pOh, pBoh, pPa, pAlb, pNo2, pPm25};
}

void TASBrec::readRFArrays() {
  bmi = startValue[rf_bmi];
  bpSys = startValue[rf_bp];
  salt = startValue[rf_salt];
  oh = startValue[rf_oh];
  boh = startValue[rf_boh];
  pa = startValue[rf_pa];
  alb = startValue[rf_alb];
  pBmi = startPercentile[rf_bmi];
  pBpSys = startPercentile[rf_bp];
  pSalt = startPercentile[rf_salt];
  pOh = startPercentile[rf_oh];
  pBoh = startPercentile[rf_boh];
  pPa = startPercentile[rf_pa];
  pAlb = startPercentile[rf_alb];
}

}  // namespace vantrosk
