#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "riskfactors/PsaSampling.h"

namespace vantrosk {
namespace {

constexpr int kDraws = 4000;

std::vector<double> Draws(const std::function<double(TDrawRandom&)>& sample, const std::string& name = "p") {
  std::vector<double> v;
  for (int d = 1; d <= kDraws; ++d) {
    TDrawRandom r(7, static_cast<std::uint64_t>(d), name);
    v.push_back(sample(r));
  }
  return v;
}

double Mean(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return s / static_cast<double>(v.size());
}

double Sd(const std::vector<double>& v) {
  const double m = Mean(v);
  double s = 0;
  for (double x : v) s += (x - m) * (x - m);
  return std::sqrt(s / static_cast<double>(v.size() - 1));
}

// Empirical quantile: the value below which a share p of the draws lie.
double Quantile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

// The median is the central value and the 95 % interval has the published width on the log
// scale, centred on the central value (published intervals are rounded, so not always centred).
TEST(PsaSampling, LogNormalReproducesTheMedianAndThe95PercentInterval) {
  struct TCase {
    double central, lower, upper;
  };
  for (const TCase& c : std::vector<TCase>{{1.05, 1.02, 1.07}, {1.10, 0.99, 1.21}, {1.19, 0.88, 1.62}}) {
    const auto v = Draws([&](TDrawRandom& r) { return SampleLogNormal95(r, c.central, c.lower, c.upper); });
    const double width = std::log(c.upper) - std::log(c.lower);
    // Tolerances: about 4 standard errors of the quantiles of 4000 draws (0.007 and 0.011 x width).
    EXPECT_NEAR(std::log(Quantile(v, 0.5)), std::log(c.central), 0.03 * width) << c.central;
    EXPECT_NEAR(std::log(Quantile(v, 0.025)), std::log(c.central) - width / 2, 0.045 * width) << c.central;
    EXPECT_NEAR(std::log(Quantile(v, 0.975)), std::log(c.central) + width / 2, 0.045 * width) << c.central;
  }
}

TEST(PsaSampling, GammaAndBetaReproduceTheirMeansAndStandardErrors) {
  for (double rse : {0.05, 0.2, 0.5, 1.5}) {  // shape 400 .. 0.44: both branches of the gamma
    const auto v = Draws([&](TDrawRandom& r) { return SampleGamma(r, 250.0, rse); });
    EXPECT_NEAR(Mean(v), 250.0, 4 * 250.0 * rse / std::sqrt(kDraws)) << rse;
    EXPECT_NEAR(Sd(v) / 250.0, rse, 0.1 * rse) << rse;
    EXPECT_GT(*std::min_element(v.begin(), v.end()), 0.0);
  }
  struct TCase {
    double mean, se;
  };
  for (const TCase& c : std::vector<TCase>{{0.95, 0.02}, {0.5, 0.2}, {0.785, 0.05}, {0.05, 0.01}}) {
    const auto v = Draws([&](TDrawRandom& r) { return SampleBeta(r, c.mean, c.se); });
    EXPECT_NEAR(Mean(v), c.mean, 4 * c.se / std::sqrt(kDraws)) << c.mean;
    EXPECT_NEAR(Sd(v), c.se, 0.06 * c.se) << c.mean;
    EXPECT_GT(*std::min_element(v.begin(), v.end()), 0.0);
    EXPECT_LT(*std::max_element(v.begin(), v.end()), 1.0);
  }
  EXPECT_FALSE(BetaIsDefined(0.95, 0.3));  // se^2 >= mean (1 - mean)
  EXPECT_TRUE(BetaIsDefined(0.95, 0.02));
}

TEST(PsaSampling, NoSpreadGivesTheCentralValueExactly) {
  TDrawRandom r(1, 1, "x");
  for (double v : {1.0 / 3, 1.0431, 2.9}) {
    EXPECT_EQ(SampleLogNormal95(r, v, v, v), v);
    EXPECT_EQ(SampleGamma(r, v, 0), v);
  }
  EXPECT_EQ(SampleBeta(r, 0.7777, 0), 0.7777);
  EXPECT_EQ(SampleGamma(r, 0, 0.3), 0);  // a cost of 0 stays 0
}

TEST(PsaSampling, EachParameterOfEachDrawHasItsOwnReproducibleStream) {
  auto first = [](std::uint64_t seed, std::uint64_t draw, const std::string& name) {
    TDrawRandom r(seed, draw, name);
    return r.Uniform();
  };
  EXPECT_EQ(first(1, 5, "rr:asthma:0"), first(1, 5, "rr:asthma:0"));
  const std::vector<double> distinct = {first(1, 5, "rr:asthma:0"), first(2, 5, "rr:asthma:0"),
                                        first(1, 6, "rr:asthma:0"), first(1, 5, "rr:asthma:18"),
                                        first(1, 5, "cost:asthma")};
  for (size_t i = 0; i < distinct.size(); ++i)
    for (size_t j = i + 1; j < distinct.size(); ++j) EXPECT_NE(distinct[i], distinct[j]) << i << " " << j;
  // Uniforms stay inside the open interval, so the normal quantile is finite.
  TDrawRandom r(3, 3, "u");
  for (int i = 0; i < 10000; ++i) {
    const double u = r.Uniform();
    ASSERT_GT(u, 0.0);
    ASSERT_LT(u, 1.0);
  }
}

}  // namespace
}  // namespace vantrosk
