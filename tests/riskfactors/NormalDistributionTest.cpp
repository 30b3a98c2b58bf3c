#include <cmath>
#include <limits>
#include <vector>

#include "TestSupport.h"
#include "riskfactors/NormalDistribution.h"
#include "riskfactors/StatFuncs.h"

namespace vantrosk {
namespace {

namespace nd = vral::NormalDistribution;

// Relative difference, absolute near zero.
double Diff(double a, double b) {
  return std::fabs(a - b) / std::max(1.0, std::fabs(b));
}

TEST(NormalDistribution, ErfAndErfcAgreeWithTheLibraryInEveryInterval) {
  // Both signs in each of Cody's intervals, their edges and the cut-off at 26.543.
  const std::vector<double> xs = {0.0, 1e-20, 1e-8, 0.1,  0.3, 0.46875, 0.46876, 0.5,  1.0,  1.5,  2.0,
                                  3.0, 3.99,  4.0,  4.01, 5.0, 6.5,     9.0,     12.0, 20.0, 26.0, 26.5};
  for (double x : xs) {
    for (double v : {x, -x}) {
      const double erf = nd::calerf(v, false);
      const double erfc = nd::calerf(v, true);
      EXPECT_LE(std::fabs(erf - std::erf(v)), 2e-16 * std::max(1.0, std::fabs(std::erf(v))) + 1e-300)
          << "erf(" << v << ") = " << erf << ", library " << std::erf(v);
      // Relative accuracy of erfc holds also far in the tail, where it is tiny.
      const double ref = std::erfc(v);
      EXPECT_LE(std::fabs(erfc - ref), 1e-14 * ref) << "erfc(" << v << ") = " << erfc << ", library " << ref;
      EXPECT_EQ(nd::erfc(v), erfc);
    }
  }
}

TEST(NormalDistribution, ErfcIsExactlyZeroOrTwoBeyondTheCutOff) {
  for (double x : {26.543, 27.0, 100.0, std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(nd::calerf(x, true), 0.0) << x;
    EXPECT_EQ(nd::calerf(-x, true), 2.0) << -x;
    EXPECT_EQ(nd::calerf(x, false), 1.0) << x;
    EXPECT_EQ(nd::calerf(-x, false), -1.0) << -x;
  }
}

TEST(NormalDistribution, NormcdfAndNormsinvAtFixedPoints) {
  EXPECT_EQ(nd::normcdf(0.0), 0.5);
  EXPECT_EQ(nd::normsinv(0.5), 0.0);
  EXPECT_EQ(nd::normsinv(0.0), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(nd::normsinv(1.0), std::numeric_limits<double>::infinity());
  struct Case {
    double p, z;
  };
  const std::vector<Case> cases = {{0.975, 1.959963984540054},     {0.025, -1.959963984540054},
                                   {0.8413447460685429, 1.0},      {1e-10, -6.361340902404056},
                                   {0.02425, -1.9729610513118845}, {0.5 + 1e-12, 2.506572823701861e-12}};
  for (const auto& c : cases)
    EXPECT_LE(Diff(nd::normsinv(c.p), c.z), 1e-13) << "p " << c.p << ": " << nd::normsinv(c.p);
}

TEST(NormalDistribution, NormsinvInvertsNormcdf) {
  // The lower half keeps full precision in p; above 0 the fold 1 - p loses digits as p nears 1.
  for (double x = -8.0; x <= 0.0; x += 0.125)
    EXPECT_LE(std::fabs(nd::normsinv(nd::normcdf(x)) - x), 1e-13 * std::max(1.0, std::fabs(x))) << x;
  for (double x = 0.125; x <= 5.0; x += 0.125)
    EXPECT_LE(std::fabs(nd::normsinv(nd::normcdf(x)) - x), 1e-9) << x;
  // The fold is exactly symmetric where 1 - p is exact.
  for (double p : {0.25, 0.125, 0.0078125, std::ldexp(1.0, -20), std::ldexp(1.0, -40)})
    EXPECT_EQ(nd::normsinv(1.0 - p), -nd::normsinv(p)) << p;
}

TEST(StatFuncs, NormalFromTwoPoints) {
  struct Case {
    std::array<double, 2> pt1, pt2;
    double mean, sd;
  };
  const double ln140 = std::log(140.0);
  const double z1 = nd::normsinv(1.0 - 1e-6);
  const std::vector<Case> cases = {
      // N(10, 2) through its 2.5% and 50% points.
      {{0.02275013194817921, 6.0}, {0.5, 10.0}, 10.0, 2.0},
      // N(-3, 0.5) through its 15.9% and 97.7% points.
      {{0.15865525393145707, -3.5}, {0.9772498680518208, -2.0}, -3.0, 0.5},
      // Equal probabilities: the default spread, the second point on the curve.
      {{0.3, 1.0}, {0.3, 5.0}, 5.0 - ln140 * nd::normsinv(0.3), ln140},
      // A probability of 1 counts as 1 - 1e-6 (so both points here have the same quantile).
      {{1.0, 4.0}, {1.0 - 1e-6, 8.0}, 8.0 - ln140 * z1, ln140},
      // A probability of 0: default spread; the mean keeps the second point on the curve.
      {{0.0, 4.0}, {0.5, 8.0}, 8.0, ln140},
      {{0.5, 4.0}, {0.0, 8.0}, 8.0, ln140},
      {{-0.1, 4.0}, {-0.2, 8.0}, 8.0, ln140},
  };
  for (const auto& c : cases) {
    const auto r = TStatFuncs::NormalFromTwoPts(c.pt1, c.pt2);
    EXPECT_LE(Diff(r[0], c.mean), 1e-12) << "mean " << r[0] << " expected " << c.mean;
    EXPECT_LE(Diff(r[1], c.sd), 1e-12) << "sd " << r[1] << " expected " << c.sd;
    double out[2];
    TStatFuncs::NormalFromTwoPts(out, c.pt1.data(), c.pt2.data());
    EXPECT_EQ(out[0], r[0]);
    EXPECT_EQ(out[1], r[1]);
  }
}

}  // namespace
}  // namespace vantrosk
