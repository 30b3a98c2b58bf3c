#include "model/RiskKinds.h"

#include "model/NameTable.h"

namespace vantrosk {

namespace {
template <std::size_t N>
int NumberAt(const std::array<int, N>& table, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= N) return -1;
  return table[static_cast<std::size_t>(index)];
}
}  // namespace

std::string RiskTypeName(int type) {
  return NameAt(kRiskTypeNames, type);
}
std::string RiskTypeCode(int type) {
  return NameAt(kRiskTypeCodes, type);
}
int RiskTypeKeywordNumber(int type) {
  return NumberAt(kRiskTypeKeywordNumbers, type);
}
std::string CostTypeName(int type) {
  return NameAt(kCostTypeNames, type);
}
int CostTypeKeywordNumber(int type) {
  return NumberAt(kCostTypeKeywordNumbers, type);
}
std::string RisksName(int risk) {
  return NameAt(kRisksNames, risk);
}

}  // namespace vantrosk
