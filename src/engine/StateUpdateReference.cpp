// The pairwise yearly step: every target state collects from every source state. Quadratic in
// the number of states and querying every disease per pair; kept as the reference that the
// fast step is checked against, and selectable at run time.
#include <vector>

#include "engine/DiseaseTable.h"
#include "model/Disease.h"
#include "model/PersonState.h"

namespace vantrosk {

double TdiseaseTable::transitionProbability(const TpersonState& from, const TpersonState& to) const {
  if (!from.alive) return to.alive ? 0.0 : 1.0;
  double pD = getPdeath(from);
  if (to.age >= 110) pD = 1;
  TRiskRec rec;
  FillRiskRec(from, rec);
  if (!to.alive) return pD;
  double P = 1;
  if (riskKind == ri_survival) {
    const TSex sex = static_cast<TSex>(from.sex);
    for (int d = 0; d < nDiseases; ++d) {
      const TDisease& dis = *diseaseList[static_cast<size_t>(d)];
      if (dis.disease == uns) continue;
      dis.Transitions()->getToutGivenIn(from.stage[static_cast<size_t>(d)], from.age, sex, rec);
      P *= rec.out[static_cast<size_t>(to.stage[static_cast<size_t>(d)])];
    }
  }
  return P * (1 - pD);
}

void TdiseaseTable::StateUpdateReference(float bmi, TSmkStatus smkStatus, float bpSys, float salt,
                                         float saltReduction, float oh, float pa, float no2, float pm25) {
  std::vector<double> next(static_cast<size_t>(nStates), 0.0);
  TSmkStatus lastStatus = smkStatus;
  for (int t = 0; t < nStates; ++t) {
    const TpersonState& to = *stateList[static_cast<size_t>(t)];
    for (int f = 0; f < nStates; ++f) {
      TpersonState& from = *stateList[static_cast<size_t>(f)];
      WriteYearValues(from, bmi, smkStatus, bpSys, salt, saltReduction, oh, pa, no2, pm25);
      lastStatus = from.smkStatus;
      next[static_cast<size_t>(t)] += transitionProbability(from, to) * from.probability;
    }
  }
  FinishStep(next, lastStatus);
}

}  // namespace vantrosk
