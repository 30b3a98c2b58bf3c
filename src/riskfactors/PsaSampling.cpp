#include "riskfactors/PsaSampling.h"

#include <cmath>

#include "riskfactors/NormalDistribution.h"

namespace vantrosk {
namespace {

constexpr double kZ975 = 1.959963984540054;  // standard normal quantile of 0.975

std::uint64_t Mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// FNV-1a: a stable number for a parameter's name.
std::uint64_t NameHash(std::string_view name) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (unsigned char c : name) {
    h ^= c;
    h *= 0x100000001b3ULL;
  }
  return h;
}

}  // namespace

TDrawRandom::TDrawRandom(std::uint64_t seed, std::uint64_t draw, std::string_view parameter)
    : state_(Mix(Mix(Mix(seed) ^ draw) ^ NameHash(parameter))) {}

std::uint64_t TDrawRandom::Next() {
  state_ += 0x9e3779b97f4a7c15ULL;
  return Mix(state_);
}

double TDrawRandom::Uniform() {
  return (static_cast<double>(Next() >> 11) + 0.5) * 0x1.0p-53;
}

double TDrawRandom::Normal() {
  return vral::NormalDistribution::normsinv(Uniform());
}

double SampleLogNormal95(TDrawRandom& random, double central, double lower95, double upper95) {
  const double sigma = (std::log(upper95) - std::log(lower95)) / (2 * kZ975);
  const double z = random.Normal();
  if (!(sigma > 0)) return central;
  return central * std::exp(sigma * z);
}

double StandardGamma(TDrawRandom& random, double shape) {
  if (shape < 1) {
    // Gamma(k) = Gamma(k + 1) x U^(1/k).
    const double u = random.Uniform();
    return StandardGamma(random, shape + 1) * std::pow(u, 1 / shape);
  }
  const double d = shape - 1.0 / 3, c = 1 / std::sqrt(9 * d);
  for (;;) {
    double x, v;
    do {
      x = random.Normal();
      v = 1 + c * x;
    } while (v <= 0);
    v = v * v * v;
    const double u = random.Uniform();
    if (u < 1 - 0.0331 * x * x * x * x) return d * v;
    if (std::log(u) < 0.5 * x * x + d * (1 - v + std::log(v))) return d * v;
  }
}

double SampleGamma(TDrawRandom& random, double mean, double relativeSE) {
  if (!(relativeSE > 0) || mean == 0) return mean;
  const double shape = 1 / (relativeSE * relativeSE);
  return StandardGamma(random, shape) * mean / shape;
}

bool BetaIsDefined(double mean, double se) {
  if (se == 0) return true;
  return mean > 0 && mean < 1 && se > 0 && se * se < mean * (1 - mean);
}

double SampleBeta(TDrawRandom& random, double mean, double se) {
  if (!(se > 0) || mean <= 0 || mean >= 1) return mean;
  const double common = mean * (1 - mean) / (se * se) - 1;
  const double x = StandardGamma(random, mean * common);
  const double y = StandardGamma(random, (1 - mean) * common);
  return x / (x + y);
}

}  // namespace vantrosk
