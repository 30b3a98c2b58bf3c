// The factorised yearly step. Within one table and one year every alive state has the same age,
// sex and exposure, so each disease's one-year stage-transition matrix is the same for every
// source state and only the death probability differs between states. The step scales each
// alive state's mass by its survival, moves it through every disease's matrix over the product
// space of stages (TStageSweep), keeps the mass of the listed states and adds the deaths to the
// dead state. It gives the pairwise step's result up to rounding.
#include <algorithm>
#include <vector>

#include "engine/DiseaseTable.h"
#include "engine/StageSweep.h"
#include "model/Disease.h"
#include "model/PersonState.h"

namespace vantrosk {

void TdiseaseTable::StateUpdateFast(float bmi, TSmkStatus smkStatus, float bpSys, float salt, float saltReduction,
                                    float oh, float pa, float no2, float pm25) {
  const size_t count = stateList.size();
  const size_t dead = count - 1;

  if (!sweep_) {
    movingDiseases_.clear();
    std::vector<int> stageCounts;
    if (riskKind == ri_survival)
      for (int d = 0; d < nDiseases; ++d)
        if (diseaseList[static_cast<size_t>(d)]->disease != uns) {
          movingDiseases_.push_back(d);
          stageCounts.push_back(diseaseList[static_cast<size_t>(d)]->StateCount());
        }
    std::vector<std::vector<int>> combos;
    combos.reserve(dead);
    for (size_t k = 0; k < dead; ++k) {
      std::vector<int> c;
      c.reserve(movingDiseases_.size());
      for (int d : movingDiseases_) c.push_back(stateList[k]->stage[static_cast<size_t>(d)]);
      combos.push_back(std::move(c));
    }
    sweep_ = std::make_unique<TStageSweep>(std::move(stageCounts), combos);
  }

  for (auto& s : stateList) WriteYearValues(*s, bmi, smkStatus, bpSys, salt, saltReduction, oh, pa, no2, pm25);
  const TSmkStatus lastStatus = stateList.back()->smkStatus;
  const TpersonState& first = *stateList.front();
  const TSex sex = static_cast<TSex>(first.sex);

  // One matrix per moving disease: row = stage now, column = stage a year later.
  std::vector<TStageMatrix> matrices;
  matrices.reserve(movingDiseases_.size());
  TRiskRec rec;
  FillRiskRec(first, rec);
  for (int d : movingDiseases_) {
    const TDisStateTransition& t = *diseaseList[static_cast<size_t>(d)]->Transitions();
    const auto n = static_cast<size_t>(t.nStates);
    TStageMatrix m(n * n);
    for (size_t from = 0; from < n; ++from) {
      t.getToutGivenIn(static_cast<int>(from), first.age, sex, rec);
      for (size_t to = 0; to < n; ++to) m[from * n + to] = rec.out[to];
    }
    matrices.push_back(std::move(m));
  }

  // Survivors move; the dead collect in the same order as the pairwise step adds them.
  std::vector<double> survivors(dead), moved(dead);
  std::vector<double> next(count, 0.0);
  double deaths = 0;
  const bool cut = first.age >= 110;
  // Death probabilities as getPdeath gives them, with each stage's case fatality asked once.
  const double background =
      unspecIndex >= 0 ? diseaseList[static_cast<size_t>(unspecIndex)]->getUncalibratedDeathRisk(sex, first.age) : 0.0;
  std::vector<double> caseFatality(static_cast<size_t>(nStages), 0.0);
  for (int d : movingDiseases_)
    if (diseaseList[static_cast<size_t>(d)]->terminal)
      for (int st = 1; st <= diseaseList[static_cast<size_t>(d)]->StateCount(); ++st)
        caseFatality[static_cast<size_t>(stageOffset[static_cast<size_t>(d)] + st - 1)] = CaseFatality(d, st, first);
  for (size_t k = 0; k < dead; ++k) {
    const TpersonState& s = *stateList[k];
    double pD = background;
    for (int i = 0; i < s.nDiseases; ++i) {
      const int d = s.diseaseIndex[static_cast<size_t>(i)];
      if (s.hasTerminalDisease[static_cast<size_t>(d)])
        pD += caseFatality[static_cast<size_t>(stageOffset[static_cast<size_t>(d)] + s.stage[static_cast<size_t>(d)] - 1)];
    }
    pD = cut ? 1.0 : std::min(pD, 1.0);
    deaths += pD * s.probability;
    survivors[k] = s.probability * (1 - pD);
  }
  next[dead] = deaths + stateList[dead]->probability;
  sweep_->Apply(matrices, survivors.data(), moved.data());
  for (size_t k = 0; k < dead; ++k) next[k] = moved[k];

  FinishStep(next, lastStatus);
}

}  // namespace vantrosk
