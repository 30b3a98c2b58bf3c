#include "results/Qalys.h"

#include <algorithm>
#include <vector>

#include "results/HealthEconomics.h"

namespace vantrosk {

TQalyTotals CohortQalys(const std::vector<TLivedYears>& trajectories, const TQolByDisease& weights,
                        double healthRateTenths) {
  TQalyTotals t;
  std::vector<double> discount;  // by year, shared by every trajectory
  for (const TLivedYears& trj : trajectories) {
    const std::vector<double>& w = trj.sex == 1 ? weights.female : weights.male;
    const size_t n = std::min(static_cast<size_t>(std::max(trj.diseases, 0)), w.size());
    while (discount.size() < trj.alive.size())
      discount.push_back(HealthDiscountFactor(healthRateTenths, static_cast<int>(discount.size()) + 1));
    double qaly = 0, lifeYears = 0;
    for (size_t j = 0; j < trj.alive.size(); ++j) {
      double s = trj.alive[j];
      const double* p = trj.disease.data() + j * static_cast<size_t>(trj.diseases);
      for (size_t i = 0; i < n; ++i) s += p[i] * (w[i] - 1);
      // Several diseases held at once can push the sum of losses past the alive share.
      qaly += std::max(0.0, s) * discount[j];
      lifeYears += trj.alive[j];
    }
    t.baselineQaly += trj.weight * qaly;
    t.interventionQaly += trj.scenarioWeight * qaly;
    t.baselineLifeYears += trj.weight * lifeYears;
    t.interventionLifeYears += trj.scenarioWeight * lifeYears;
  }
  return t;
}

}  // namespace vantrosk
