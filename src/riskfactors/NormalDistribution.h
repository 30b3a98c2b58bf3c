#pragma once
// The standard normal distribution: W. J. Cody's erf/erfc (CALERF) and P. J. Acklam's
// inverse with one Halley refinement step. Pure functions.

namespace vantrosk::vral::NormalDistribution {

// erf(x) when complement is false, erfc(x) when it is true.
double calerf(double x, bool complement);
// erfc(x).
double erfc(double x);
// Cumulative standard normal probability at x.
double normcdf(double x);
// Quantile z with normcdf(z) = p for p in [0, 1]; -infinity at 0, +infinity at 1.
double normsinv(double p);

}  // namespace vantrosk::vral::NormalDistribution
