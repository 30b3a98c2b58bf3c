#pragma once
// One simulated year of a state table on flat arrays (the fast step), and what it needs from
// the disease data: the year's stage matrices, case fatalities and background mortality.
// Within one table and one year every alive state has the same age, sex and exposure, so each
// disease's stage-transition matrix is the same for every source state and only the death
// probability differs between states. The step scales each alive state's mass by its survival,
// moves it through every disease's matrix over the product space of stages (TStageSweep), keeps
// the mass of the listed states and adds the deaths to the dead state.

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/StageSweep.h"
#include "model/RiskRec.h"

namespace vantrosk {

struct TStepLayout;
class TdiseaseTable;

// The disease data of one year for one (age, sex, risk record).
struct TYearInputs {
  std::vector<TStageMatrix> matrices;  // one per moving disease: row = stage now, column = next year
  std::vector<double> caseFatality;    // per flat stage slot; 0 for diseases without the terminal flag
  double background = 0;               // background death probability per year
  // Per alive state of the layout: background plus the case fatalities of its terminal stages,
  // at most 1.
  std::vector<double> death;
};

// Buffers of the step, reused from year to year and table to table; one per thread.
struct TStepScratch {
  explicit TStepScratch(const TStepLayout& layout);
  TStageSweep sweep;
  std::vector<double> survivors;
};

// Fills in.death from its background and case fatalities.
void StateDeaths(const TStepLayout& layout, TYearInputs& in);

// next = the distribution a year after `p`. `cut`: the year ends at age 110 (every alive state
// dies). `p` and `next` hold one value per state and must not overlap.
void AdvanceYear(const TStepLayout& layout, const TYearInputs& in, bool cut, const double* p, double* next,
                 TStepScratch& scratch);

// The year's inputs by (age, sex, risk record), computed once through a table of the run's
// disease list and reused by every trajectory of the same sex, exposure and age. The key holds
// everything the queries read, compared bit for bit, so a reused entry is exactly what a fresh
// query gives. One cache per thread and per disease list (its values change in a PSA draw).
class TYearInputsCache {
 public:
  const TYearInputs& Get(const TdiseaseTable& table, int age, int sex, const TRiskRec& rec);

 private:
  // Everything the queries read but the age: a trajectory keeps one profile from year to year.
  struct TProfile {
    int sex = 0;
    int smkKind = 0;
    int smkState = 0;
    int exSmkSubState = 0;
    int yearsSinceQuit = 0;
    std::array<std::uint32_t, 2> exSmokerRR{};
    std::uint32_t active = 0;                                // one bit per risk factor
    std::array<std::uint32_t, kRiskFactorCount> exposure{};  // the floats' bits
    bool operator==(const TProfile&) const = default;
  };
  struct THash {
    std::size_t operator()(const TProfile& k) const;
  };
  struct TByAge {
    std::vector<TYearInputs> inputs;  // [age]
    std::vector<bool> known;
  };
  std::unordered_map<TProfile, TByAge, THash> profiles_;
  TProfile lastKey_;
  TByAge* last_ = nullptr;  // the profile of the previous query
};

}  // namespace vantrosk
