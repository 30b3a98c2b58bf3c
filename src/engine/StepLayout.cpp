#include "engine/StepLayout.h"

#include <algorithm>

#include "engine/DiseaseTable.h"
#include "model/Disease.h"
#include "model/PersonState.h"

namespace vantrosk {
namespace {

// The moving diseases' stage counts and every state's stage of each (the dead state has none).
TStageSweep SweepOf(const TdiseaseTable& table, const std::vector<int>& moving) {
  std::vector<int> stageCounts;
  for (int d : moving) stageCounts.push_back(table.diseaseList[static_cast<size_t>(d)]->StateCount());
  const size_t dead = table.stateList.size() - 1;
  std::vector<std::vector<int>> combos;
  combos.reserve(dead);
  for (size_t k = 0; k < dead; ++k) {
    std::vector<int> c;
    c.reserve(moving.size());
    for (int d : moving) c.push_back(table.stateList[k]->stage[static_cast<size_t>(d)]);
    combos.push_back(std::move(c));
  }
  return TStageSweep(std::move(stageCounts), combos);
}

std::vector<int> MovingDiseases(const TdiseaseTable& table) {
  std::vector<int> out;
  if (table.riskKind == ri_survival)
    for (int d = 0; d < table.nDiseases; ++d)
      if (table.diseaseList[static_cast<size_t>(d)]->disease != uns) out.push_back(d);
  return out;
}

// The per-state lists begin/target inverted: for each of `targets` targets the states that list
// it, in state order (a state listing a target twice appears twice).
std::vector<int> ByTarget(const std::vector<int>& begin, const std::vector<int>& target, int targets,
                          std::vector<int>& states) {
  std::vector<int> count(static_cast<size_t>(targets) + 1, 0);
  for (int t : target) ++count[static_cast<size_t>(t) + 1];
  for (size_t t = 1; t < count.size(); ++t) count[t] += count[t - 1];
  std::vector<int> at(count.begin(), count.end() - 1);
  states.assign(target.size(), 0);
  for (size_t k = 0; k + 1 < begin.size(); ++k)
    for (int e = begin[k]; e < begin[k + 1]; ++e)
      states[static_cast<size_t>(at[static_cast<size_t>(target[static_cast<size_t>(e)])]++)] =
          static_cast<int>(k);
  return count;
}

}  // namespace

TStepLayout::TStepLayout(const TdiseaseTable& table)
    : states(table.stateList.size()),
      dead(table.stateList.size() - 1),
      nDiseases(table.nDiseases),
      nStages(table.nStages),
      movingDiseases(MovingDiseases(table)),
      sweep(SweepOf(table, movingDiseases)) {
  std::vector<bool> held(static_cast<size_t>(nDiseases), false);
  heldBegin.reserve(states + 1);
  stagedBegin.reserve(states + 1);
  terminalBegin.reserve(dead + 1);
  for (size_t k = 0; k < states; ++k) {
    const TpersonState& s = *table.stateList[k];
    heldBegin.push_back(static_cast<int>(heldDisease.size()));
    stagedBegin.push_back(static_cast<int>(stagedSlot.size()));
    if (k < dead) terminalBegin.push_back(static_cast<int>(terminalSlot.size()));
    for (int i = 0; i < s.nDiseases; ++i) {
      const int d = s.diseaseIndex[static_cast<size_t>(i)];
      const int slot = table.stageOffset[static_cast<size_t>(d)] + s.stage[static_cast<size_t>(d)] - 1;
      heldDisease.push_back(d);
      heldSlot.push_back(slot);
      held[static_cast<size_t>(d)] = true;
      if (table.diseaseList[static_cast<size_t>(d)]->StateCount() > 1) stagedSlot.push_back(slot);
      if (k < dead && s.hasTerminalDisease[static_cast<size_t>(d)]) terminalSlot.push_back(slot);
    }
  }
  heldBegin.push_back(static_cast<int>(heldDisease.size()));
  stagedBegin.push_back(static_cast<int>(stagedSlot.size()));
  for (int d = 0; d < nDiseases; ++d)
    if (held[static_cast<size_t>(d)] && table.diseaseList[static_cast<size_t>(d)]->StateCount() == 1) {
      oneStageDisease.push_back(d);
      oneStageSlot.push_back(table.stageOffset[static_cast<size_t>(d)]);
    }
  terminalBegin.push_back(static_cast<int>(terminalSlot.size()));
  disability = table.DisabilityOfStates();
  diseaseStatesBegin = ByTarget(heldBegin, heldDisease, nDiseases, diseaseStates);
  slotStatesBegin = ByTarget(stagedBegin, stagedSlot, nStages, slotStates);
}

void Shares(const TStepLayout& layout, const double* p, std::vector<double>& disease,
            std::vector<double>& stage, double& pDead) {
  // Each share adds its states' probabilities in state order.
  auto gather = [p](const std::vector<int>& begin, const std::vector<int>& states, std::vector<double>& to) {
    for (size_t t = 0; t + 1 < begin.size(); ++t) {
      double s = 0;
      for (int e = begin[t]; e < begin[t + 1]; ++e) s += p[states[static_cast<size_t>(e)]];
      to[t] = s;
    }
  };
  gather(layout.diseaseStatesBegin, layout.diseaseStates, disease);
  gather(layout.slotStatesBegin, layout.slotStates, stage);
  double sum = 0;
  for (size_t k = 0; k < layout.states; ++k) sum += p[k];
  auto oneStageShares = [&] {
    for (size_t i = 0; i < layout.oneStageDisease.size(); ++i)
      stage[static_cast<size_t>(layout.oneStageSlot[i])] =
          disease[static_cast<size_t>(layout.oneStageDisease[i])];
  };
  // All mass can leave only through combinations without a state; then there is no share to give.
  if (sum == 0) {
    oneStageShares();
    pDead = 0;
    return;
  }
  pDead = p[layout.dead] / sum;
  for (double& v : disease) v /= sum;
  for (double& v : stage) v /= sum;
  oneStageShares();
  if (pDead >= 1) std::fill(disease.begin(), disease.end(), 0.0);
}

}  // namespace vantrosk
