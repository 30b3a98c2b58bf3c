#pragma once
// Kinds of age-sex risk tables, cost tables and disease-level risk data, and how survival
// data are applied.

#include <array>
#include <string>
#include <string_view>

namespace vantrosk {

// Age-sex risk table. Note the order differs from the keyword numbers (remission is 1 here, 10 there).
enum TRiskType : int { rt_incidence = 0, rt_remission, rt_prevalence, rt_mortality, rt_survival };
inline constexpr int kRiskTypeCount = 5;
inline constexpr std::array<std::string_view, kRiskTypeCount> kRiskTypeNames = {
    "incidence", "remission", "prevalence", "mortality", "survival"};
// Three-letter code used in parsed-header descriptions.
inline constexpr std::array<std::string_view, kRiskTypeCount> kRiskTypeCodes = {"inc", "rem", "pre", "mor",
                                                                                "sur"};
inline constexpr std::array<int, kRiskTypeCount> kRiskTypeKeywordNumbers = {0, 10, 9, 2, 1};

// Cost table: direct, indirect, absenteeism, social care, quality of life.
enum TCostType : int { ct_costs = 0, ct_IC, ct_AB, ct_SC, ct_QoL };
inline constexpr int kCostTypeCount = 5;
inline constexpr std::array<std::string_view, kCostTypeCount> kCostTypeNames = {
    "costs", "IC_costs", "AB_costs", "SC_costs", "QoL"};
inline constexpr std::array<int, kCostTypeCount> kCostTypeKeywordNumbers = {4, 22, 32, 15, 6};

// Disease-level risk data (legacy arrays and the disease risk query).
enum TRisks : int { ri_incidence = 0, ri_survival, ri_mortality, ri_relative, ri_prevalence, ri_remission };
inline constexpr int kRisksCount = 6;
inline constexpr std::array<std::string_view, kRisksCount> kRisksNames = {
    "incidence", "survival", "mortality", "relative", "prevalence", "remission"};

// ByPrevalence: survival loaded with the disease; BySimulation: an overriding set supplied later.
enum TSurvivalModel : int { ByPrevalence = 0, BySimulation = 1 };

// Empty text / -1 outside the enumeration.
std::string RiskTypeName(int type);
std::string RiskTypeCode(int type);
int RiskTypeKeywordNumber(int type);
std::string CostTypeName(int type);
int CostTypeKeywordNumber(int type);
std::string RisksName(int risk);

}  // namespace vantrosk
