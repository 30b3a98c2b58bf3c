#pragma once
// A trajectory's disease state table held as flat arrays: the probabilities of the states of a
// run's layout, the shares and the year totals, advanced by the fast step with the year inputs
// of the run's cache. It gives exactly the values of a TdiseaseTable stepped by the fast step,
// without building state objects; the cohort run uses it for every trajectory.

#include <memory>
#include <vector>

#include "engine/ASBrec.h"
#include "model/Persons.h"

namespace vantrosk {

class TdiseaseTable;
struct TStepLayout;
struct TStepScratch;
class TYearInputsCache;

class TFlatTable {
 public:
  // The table of `person` on the states of `prototype` (a table with states built for the same
  // disease list, kind and maximum), whose disease queries it uses; `layout` is prototype's.
  // `lifeExpStart`: prototype.LifeExpBar at the person's age and sex (shared by the trajectories
  // of one age and sex).
  TFlatTable(const TdiseaseTable& prototype, std::shared_ptr<const TStepLayout> layout, const TASBrec& person,
             double lifeExpStart);

  // One year, with the arguments of TdiseaseTable::StateUpdate; scratch and cache of the thread.
  void StateUpdate(float bmi, TSmkStatus smkStatus, float bpSys, float salt, float saltReduction, float oh,
                   float pa, float no2, float pm25, TYearInputsCache& cache, TStepScratch& scratch);

  int nStates = 0;
  std::vector<double> diseasePrevalence;  // shares of the whole cohort, as in TdiseaseTable
  std::vector<double> stagePrevalence;
  double pDead = 0;
  // The alive share and the disease shares at the end of the last step, before everyone still
  // alive at 110 is made dead (that year is lived), as TdiseaseTable keeps them.
  double aliveAtStepEnd = 0;
  std::vector<double> diseaseAtStepEnd;
  int ageNow = 0;
  int yearNow = 0;
  double lifeYears = 0;
  double diseaseYears = 0;
  double healthyAge = 0;
  double yll = 0;
  double yld = 0;
  double daly = 0;

 private:
  const TdiseaseTable& prototype_;
  std::shared_ptr<const TStepLayout> layout_;
  TASBrec person_;
  std::vector<double> p_, next_;
  std::vector<double> stageAtCut_;  // scratch for the shares before the cut at 110
  bool extinct_ = false;            // every alive state holds exactly 0: a year only moves the age on
  double lifeExpStart_ = 0;
};

}  // namespace vantrosk
