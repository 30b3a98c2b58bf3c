#pragma once
// Life-years and QALYs per person of a cohort run, counted on the years life expectancy counts:
// the share alive at the end of each simulated year (the start distribution is no year lived),
// each disease held lowering that year by its quality-of-life loss.

#include <vector>

namespace vantrosk {

// One trajectory's simulated years, as the trajectory run leaves them.
struct TLivedYears {
  int sex = 0;  // 0 male, 1 female: whose quality-of-life weights count
  // The single-precision weights life expectancy is summed with. Held as floats: GCC 12.2's
  // vectoriser drops a float round trip of two adjacent doubles (double w = (float)x).
  float weight = 0;          // baseline weight
  float scenarioWeight = 0;  // scenario weight
  // [year j]: the share alive at the end of simulated year j, before the cut at age 110.
  std::vector<double> alive;
  // [year j x diseases + disease in list order]: the share alive with each disease at the same moment.
  std::vector<double> disease;
  int diseases = 0;     // values per year in `disease`
  double startAge = 0;  // life expectancy is this plus the alive shares summed
};

// Quality-of-life weights in disease-list order (1 where the disease gives none).
struct TQolByDisease {
  std::vector<double> male, female;
};

struct TQalyTotals {
  double baselineQaly = 0, interventionQaly = 0;  // discounted
  // Undiscounted alive shares summed: life expectancy less the mean start age.
  double baselineLifeYears = 0, interventionLifeYears = 0;
};

// QALYs of one trajectory: sum over years j of H(j) x max(0, alive(j) + sum over diseases i of
// P(j, i) x (w_i - 1)), H(j) = 1 / (1 + tenths x 0.1 / 100)^j; weighted over the trajectories
// with the baseline and with the scenario weights.
TQalyTotals CohortQalys(const std::vector<TLivedYears>& trajectories, const TQolByDisease& weights,
                        double healthRateTenths);

}  // namespace vantrosk
