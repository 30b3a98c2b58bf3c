#pragma once
// Zero-filled numeric arrays of the run (weights, yearly results). Callers index `data`
// directly: no bounds checks, no resize.

#include <vector>

namespace vantrosk {

class T1dArray {
 public:
  explicit T1dArray(int count_) : count(count_ < 0 ? 0 : count_), data(static_cast<size_t>(count), 0.0) {}
  int count;
  std::vector<double> data;
};

class T2dArray {
 public:
  T2dArray(int rows_, int cols_)
      : rows(rows_ < 0 ? 0 : rows_),
        cols(cols_ < 0 ? 0 : cols_),
        data(static_cast<size_t>(rows), std::vector<double>(static_cast<size_t>(cols), 0.0)) {}
  int rows;
  int cols;
  std::vector<std::vector<double>> data;  // [row][col]
};

}  // namespace vantrosk
