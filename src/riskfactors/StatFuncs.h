#pragma once
// Fitting a normal distribution through two points of a cumulative distribution.

#include <array>

namespace vantrosk {

class TStatFuncs {
 public:
  // A point {cumulative probability, value}; the result is {mean, standard deviation}.
  // A probability within 1e-6 of 1 is taken as 1 - 1e-6. Equal quantiles, or a probability
  // that is not above 0, give the spread ln 140; the mean then puts the second point on the
  // curve when its probability is above 0, else it is the second value.
  static std::array<double, 2> NormalFromTwoPts(const std::array<double, 2>& pt1,
                                                const std::array<double, 2>& pt2);
  // The same with the out/in arrays of the original interface.
  static void NormalFromTwoPts(double* out, const double* pt1, const double* pt2);
};

}  // namespace vantrosk
