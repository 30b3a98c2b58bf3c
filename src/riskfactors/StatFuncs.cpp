#include "riskfactors/StatFuncs.h"

#include <cmath>

#include "riskfactors/NormalDistribution.h"

namespace vantrosk {

namespace {
constexpr double kDefaultSpread = 4.941642422609304;  // ln 140
constexpr double kNearOne = 1e-6;

double AwayFromOne(double p) {
  return std::fabs(1.0 - p) < kNearOne ? 1.0 - kNearOne : p;
}
}  // namespace

std::array<double, 2> TStatFuncs::NormalFromTwoPts(const std::array<double, 2>& pt1,
                                                   const std::array<double, 2>& pt2) {
  using vral::NormalDistribution::normsinv;
  const double p1 = AwayFromOne(pt1[0]);
  const double p2 = AwayFromOne(pt2[0]);
  const double x1 = pt1[1];
  const double x2 = pt2[1];
  double sd = kDefaultSpread;
  // Without a quantile of the second point the mean is its value.
  double z2 = pt2[0] > 0 ? normsinv(p2) : 0.0;
  if (pt1[0] > 0 && pt2[0] > 0) {
    const double z1 = normsinv(p1);
    if (std::fabs(z1 - z2) > 0) sd = (x1 - x2) / (z1 - z2);
  }
  return {x2 - sd * z2, sd};
}

void TStatFuncs::NormalFromTwoPts(double* out, const double* pt1, const double* pt2) {
  const auto r =
      NormalFromTwoPts(std::array<double, 2>{pt1[0], pt1[1]}, std::array<double, 2>{pt2[0], pt2[1]});
  out[0] = r[0];
  out[1] = r[1];
}

}  // namespace vantrosk
