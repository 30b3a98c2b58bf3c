#pragma once
// Random draws for probabilistic sensitivity analysis. Every parameter of every draw has a
// stream of its own, seeded from (seed, draw, parameter name), so a draw's values do not depend
// on which thread computes it, on the order of the draws or on the other parameters.

#include <cstdint>
#include <string_view>

namespace vantrosk {

// A SplitMix64 stream for one parameter of one draw.
class TDrawRandom {
 public:
  TDrawRandom(std::uint64_t seed, std::uint64_t draw, std::string_view parameter);
  // Uniform in the open interval (0, 1), 53 random bits.
  double Uniform();
  // Standard normal, by inversion of one uniform.
  double Normal();

 private:
  std::uint64_t Next();
  std::uint64_t state_;
};

// Log-normal with median `central` and the 95 % interval [lower95, upper95]: sigma on the log
// scale is the interval's log-width / (2 x 1.959964). Returns `central` exactly when the
// interval is empty.
double SampleLogNormal95(TDrawRandom& random, double central, double lower95, double upper95);
// Gamma with the given mean and relative standard error (shape 1/rse^2); `mean` exactly when
// rse is 0 or the mean is 0.
double SampleGamma(TDrawRandom& random, double mean, double relativeSE);
// Beta with the given mean in (0, 1) and standard error (method of moments); `mean` exactly when
// the standard error is 0 or the mean is 0 or 1. Requires se^2 < mean x (1 - mean).
double SampleBeta(TDrawRandom& random, double mean, double se);
// Whether a beta with this mean and standard error exists.
bool BetaIsDefined(double mean, double se);

// Standard gamma variate of the given shape (Marsaglia and Tsang, 2000).
double StandardGamma(TDrawRandom& random, double shape);

}  // namespace vantrosk
