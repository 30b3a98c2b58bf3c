#pragma once
// A disease state table's states as flat index lists, built once from the table's state list:
// what each state holds (for the shares), which case fatalities it adds up (for its death
// probability), its disability weight and the stage sweep of the moving diseases. Every table
// built from the same disease list, kind and maximum has the same layout, so one layout serves
// all trajectories of a run.

#include <cstddef>
#include <vector>

#include "engine/StageSweep.h"

namespace vantrosk {

class TdiseaseTable;

struct TStepLayout {
  // The layout of `table`'s states (the table must have states).
  explicit TStepLayout(const TdiseaseTable& table);

  std::size_t states = 0;  // the dead state is the last
  std::size_t dead = 0;
  int nDiseases = 0;
  int nStages = 0;
  std::vector<int> movingDiseases;  // list positions of the diseases that change stage
  // Per state k, entries heldBegin[k] .. heldBegin[k+1]-1: the diseases held, in the state's
  // order, with the flat stage slot of the stage held.
  std::vector<int> heldBegin, heldDisease, heldSlot;
  // The same restricted to multi-stage diseases: their stage slots (a one-stage disease's stage
  // share is its disease share, summed in the same order).
  std::vector<int> stagedBegin, stagedSlot;
  std::vector<int> oneStageDisease, oneStageSlot;  // every one-stage disease held by some state
  // The same lists by disease and by multi-stage slot: entries diseaseStatesBegin[d] ..
  // diseaseStatesBegin[d+1]-1 are the states holding disease d, in state order (the shares are
  // summed in that order).
  std::vector<int> diseaseStatesBegin, diseaseStates;
  std::vector<int> slotStatesBegin, slotStates;
  // Per alive state k, entries terminalBegin[k] .. terminalBegin[k+1]-1: the stage slots whose
  // case fatality the state adds to its death probability, in the state's order.
  std::vector<int> terminalBegin, terminalSlot;
  // Combined disability weight per state (0 for the disease-free and the dead state).
  std::vector<double> disability;
  TStageSweep sweep;  // copied by every user: Apply keeps scratch storage
};

// Shares of the whole cohort from the state probabilities `p`: per disease, per stage slot and
// dead. With no mass at all every share and pDead are 0.
void Shares(const TStepLayout& layout, const double* p, std::vector<double>& disease,
            std::vector<double>& stage, double& pDead);

// Adds one year to a table's life-years, years with disease, YLL, YLD, healthy age and DALYs
// (members of those names) from the year's state probabilities `next` (before the cut at 110).
// `a0`: the start age; `lifeExpStart`: the reference life expectancy at that age.
template <class TTable>
void AddYearTotals(TTable& t, const std::vector<double>& disability, const double* next, std::size_t count,
                   int a0, double lifeExpStart) {
  const std::size_t last = count - 1;
  t.lifeYears += 1 - next[last];
  t.diseaseYears += 1 - next[last] - next[0];
  t.yll = lifeExpStart - (a0 + t.lifeYears);
  // The years with disease less what the disability weights below 1 spare: with every weight 1
  // (no weights in the files) exactly the years with disease.
  double spared = 0;
  for (std::size_t k = 1; k + 1 < count && k < disability.size(); ++k)
    spared += next[k] * (1 - disability[k]);
  t.yld += 1 - next[last] - next[0] - spared;
  t.healthyAge = a0 + t.lifeYears - t.diseaseYears;
  t.daly = t.yll + t.yld;
}

}  // namespace vantrosk
