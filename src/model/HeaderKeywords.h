#pragma once
// The keywords that open a header line or a section of a disease file. A keyword's number is
// its identity in the files (the four-token header "incidence|0|0|1").

#include <array>
#include <string>
#include <string_view>

namespace vantrosk {

enum THeaderKind : int {
  RiskHeader = 0,
  RelRiskHeader,
  CostHeader,
  RefHeader,
  CalHeader,
  OtherHeader,
  commonHeader
};
inline constexpr int kHeaderKindCount = 7;
inline constexpr std::array<std::string_view, kHeaderKindCount> kHeaderKindNames = {
    "RiskHeader", "RelRiskHeader", "CostHeader", "RefHeader", "CalHeader", "OtherHeader", "commonHeader"};

struct THeaderKeyword {
  std::string_view keyword;
  THeaderKind kind;
};
inline constexpr int kHeaderKeywordCount = 34;
inline constexpr std::array<THeaderKeyword, kHeaderKeywordCount> kHeaderKeywords = {{
    {"incidence", RiskHeader},          // 0
    {"survival", RiskHeader},           // 1
    {"mortality", RiskHeader},          // 2
    {"relative", RelRiskHeader},        // 3
    {"costs", CostHeader},              // 4
    {"calibration", CalHeader},         // 5
    {"QoL", CostHeader},                // 6
    {"comment", OtherHeader},           // 7
    {"relative_tobac", RelRiskHeader},  // 8
    {"prevalence", RiskHeader},         // 9
    {"remission", RiskHeader},          // 10
    {"relative_BPsys", RelRiskHeader},  // 11
    {"relative_salt", RelRiskHeader},   // 12
    {"relative_oh", RelRiskHeader},     // 13
    {"relative_pa", RelRiskHeader},     // 14
    {"SC_costs", CostHeader},           // 15
    {"multistate", commonHeader},       // 16
    {"transitions", OtherHeader},       // 17
    {"relative_alb", RelRiskHeader},    // 18
    {"diseaseState", OtherHeader},      // 19
    {"relative_boh", RelRiskHeader},    // 20
    {"common", commonHeader},           // 21
    {"IC_costs", CostHeader},           // 22
    {"SMKcalibration", CalHeader},      // 23
    {"BPcalibration", CalHeader},       // 24
    {"SALCalibration", CalHeader},      // 25
    {"OHCalibration", CalHeader},       // 26
    {"BOHcalibration", CalHeader},      // 27
    {"PAcalibration", CalHeader},       // 28
    {"ALBcalibration", CalHeader},      // 29
    {"relative_no2", RelRiskHeader},    // 30
    {"relative_pm25", RelRiskHeader},   // 31
    {"AB_costs", CostHeader},           // 32
    {"DisabilityWeight", OtherHeader},  // 33: one weight per disease stage, 0..1
}};

inline constexpr int kDisabilityWeightKeyword = 33;

// Empty text outside 0..6.
std::string HeaderKindName(int kind);
// Keyword text of a number; empty text outside 0..33.
std::string HeaderKeyword(int number);
// Kind of a keyword number; OtherHeader outside 0..33.
THeaderKind HeaderKeywordKind(int number);
// Keyword number of the exact, case-sensitive text; -1 when it is not a keyword.
int FindHeaderKeyword(std::string_view keyword);

}  // namespace vantrosk
