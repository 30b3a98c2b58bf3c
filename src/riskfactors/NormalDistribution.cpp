#include "riskfactors/NormalDistribution.h"

#include <cmath>
#include <limits>

namespace vantrosk::vral::NormalDistribution {

namespace {

// Cody's coefficient sets: erf on [0, 0.46875] (A/B), erfc on (0.46875, 4] (C/D) and the
// asymptotic erfc above 4 (P/Q).
constexpr double kA[5] = {3.16112374387056560e00, 1.13864154151050156e02, 3.77485237685302021e02,
                          3.20937758913846947e03, 1.85777706184603153e-1};
constexpr double kB[4] = {2.36012909523441209e01, 2.44024637934444173e02, 1.28261652607737228e03,
                          2.84423683343917062e03};
constexpr double kC[9] = {5.64188496988670089e-1, 8.88314979438837594e00, 6.61191906371416295e01,
                          2.98635138197400131e02, 8.81952221241769090e02, 1.71204761263407058e03,
                          2.05107837782607147e03, 1.23033935479799725e03, 2.15311535474403846e-8};
constexpr double kD[8] = {1.57449261107098347e01, 1.17693950891312499e02, 5.37181101862009858e02,
                          1.62138957456669019e03, 3.29079923573345963e03, 4.36261909014324716e03,
                          3.43936767414372164e03, 1.23033935480374942e03};
constexpr double kP[6] = {3.05326634961232344e-1, 3.60344899949804439e-1, 1.25781726111229246e-1,
                          1.60837851487422766e-2, 6.58749161529837803e-4, 1.63153871373020978e-2};
constexpr double kQ[5] = {2.56852019228982242e00, 1.87295284992346725e00, 5.27905102951428412e-1,
                          6.05183413124413191e-2, 2.33520497626869185e-3};

constexpr double kThreshold = 0.46875;
constexpr double kXSmall = 2.220446049250313e-16;
constexpr double kXBig = 26.543;
constexpr double kOneOverSqrtPi = 0.5641895835477563;

// Acklam's coefficients: central region (a/b) and lower tail (c/d).
constexpr double ka[6] = {-3.969683028665376e+01, 2.209460984245205e+02,  -2.759285104469687e+02,
                          1.383577518672690e+02,  -3.066479806614716e+01, 2.506628277459239e+00};
constexpr double kb[5] = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                          6.680131188771972e+01, -1.328068155288572e+01};
constexpr double kc[6] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                          -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
constexpr double kd[4] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                          3.754408661907416e+00};
constexpr double kPLow = 0.02425;
constexpr double kSqrtTwoPi = 2.5066282746310007;

}  // namespace

double calerf(double x, bool complement) {
  const double y = std::fabs(x);
  double result;
  if (y <= kThreshold) {
    const double ysq = y > kXSmall ? y * y : 0.0;
    double xnum = kA[4] * ysq;
    double xden = ysq;
    for (int i = 0; i < 3; ++i) {
      xnum = (xnum + kA[i]) * ysq;
      xden = (xden + kB[i]) * ysq;
    }
    result = x * (xnum + kA[3]) / (xden + kB[3]);
    return complement ? 1.0 - result : result;
  }
  if (y <= 4.0) {
    double xnum = kC[8] * y;
    double xden = y;
    for (int i = 0; i < 7; ++i) {
      xnum = (xnum + kC[i]) * y;
      xden = (xden + kD[i]) * y;
    }
    result = (xnum + kC[7]) / (xden + kD[7]) * std::exp(-y * y);
  } else if (y >= kXBig) {
    result = 0.0;
  } else {
    const double ysq = 1.0 / (y * y);
    double xnum = kP[5] * ysq;
    double xden = ysq;
    for (int i = 0; i < 4; ++i) {
      xnum = (xnum + kP[i]) * ysq;
      xden = (xden + kQ[i]) * ysq;
    }
    result = ysq * (xnum + kP[4]) / (xden + kQ[4]);
    result = (kOneOverSqrtPi - result) / y * std::exp(-y * y);
  }
  if (complement) return x < 0 ? 2.0 - result : result;
  result = (0.5 - result) + 0.5;
  return x < 0 ? -result : result;
}

double erfc(double x) {
  return calerf(x, true);
}

double normcdf(double x) {
  return 0.5 * erfc(x * -0.7071067811865476);
}

double normsinv(double p) {
  double sign = 1.0;
  if (p > 0.5) {
    p = 1.0 - p;
    sign = -1.0;
  }
  if (p == 0.0) return -sign * std::numeric_limits<double>::infinity();
  double x;
  if (p < kPLow) {
    const double q = std::sqrt(-2.0 * std::log(p));
    x = (((((kc[0] * q + kc[1]) * q + kc[2]) * q + kc[3]) * q + kc[4]) * q + kc[5]) /
        ((((kd[0] * q + kd[1]) * q + kd[2]) * q + kd[3]) * q + 1.0);
  } else {
    const double q = p - 0.5;
    const double r = q * q;
    x = (((((ka[0] * r + ka[1]) * r + ka[2]) * r + ka[3]) * r + ka[4]) * r + ka[5]) * q /
        (((((kb[0] * r + kb[1]) * r + kb[2]) * r + kb[3]) * r + kb[4]) * r + 1.0);
  }
  if (x > -37.0) {
    const double e = normcdf(x) - p;
    const double u = e * kSqrtTwoPi * std::exp(0.5 * x * x);
    x = x - u / (1.0 + 0.5 * x * u);
  }
  return sign * x;
}

}  // namespace vantrosk::vral::NormalDistribution
