// The name tables are part of the data format: texts and numbers must match the files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Vocabulary.h"

namespace vantrosk {
namespace {

TEST(Vocabulary, DiseaseNamesByValue) {
  struct Case {
    int value;
    std::string code, fileCode, name;
  };
  const std::vector<Case> cases = {
      {chd, "chd", "chd", "coronary heart disease"},
      {str, "str", "stroke", "stroke"},
      {gbd, "gbd", "gb_C", "gall bladder cancer"},
      {art, "art", "arthr", "arthritis"},
      {uns, "uns", "unspec", "unspecified"},
      {li_C, "li_C", "liver_C", "liver cancer"},
      {ckd, "ckd", "ckd", "dis17"},
      {d20, "d20", "ce_C", "cervical cancer"},
      {dthO, "dthO", "dthO", "deathsOnly"},
      {d31, "d31", "cm_L", "cm_Leukaemia"},
      {gll_d, "gll_d", "gallbladderD", "gallbladder disease"},
      {pro_C, "pro_C", "pro_C", "prostatecancer"},
      {Slp_Ap, "Slp_Ap", "Sleep_Ap", "Sleep Apnoea"},
      {LBW, "LBW", "LBW", "LBW"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(DiseaseCode(c.value), c.code);
    EXPECT_EQ(DiseaseFileCode(c.value), c.fileCode);
    EXPECT_EQ(DiseaseName(c.value), c.name);
    EXPECT_EQ(FindDiseaseByCode(c.code), c.value);
    EXPECT_EQ(FindDiseaseByFileCode(c.fileCode), c.value);
  }
  EXPECT_EQ(kDiseaseCount, 51);
  EXPECT_EQ(static_cast<int>(LBW), 50);
}

TEST(Vocabulary, NamesOutsideTheTablesAreEmpty) {
  for (int v : {-1, 51, 1000}) {
    EXPECT_FALSE(IsValidDisease(v));
    EXPECT_EQ(DiseaseName(v), "");
    EXPECT_EQ(DiseaseFileCode(v), "");
  }
  EXPECT_EQ(RiskFactorId(10), "");
  EXPECT_EQ(HeaderKeyword(34), "");
  EXPECT_EQ(HeaderKeyword(33), "DisabilityWeight");
  EXPECT_EQ(HeaderKeyword(-1), "");
  EXPECT_EQ(RiskTypeKeywordNumber(5), -1);
  EXPECT_EQ(MeasureName(29), "");
  EXPECT_EQ(SexTitle(3), "");
  EXPECT_EQ(FindDiseaseByName("Stroke"), -1);
}

TEST(Vocabulary, DisplayNamesAreUniqueSoTheyCanBeLookedUp) {
  for (int d = 0; d < kDiseaseCount; ++d) EXPECT_EQ(FindDiseaseByName(DiseaseName(d)), d) << DiseaseName(d);
}

TEST(Vocabulary, RiskFactorTables) {
  EXPECT_EQ(static_cast<int>(rf_no2), 8);
  EXPECT_EQ(static_cast<int>(rf_pm25), 9);
  EXPECT_EQ(RiskFactorId(rf_no2), "rf_no2");
  EXPECT_EQ(RiskFactorName(rf_pm25), "PM2.5");
  EXPECT_EQ(RiskFactorName(rf_boh), "excessive alcohol consumption");
  EXPECT_EQ(RelRiskKeyword(rf_bp), "relative_BPsys");
  EXPECT_EQ(CalibrationKeyword(rf_salt), "SALCalibration");
  EXPECT_EQ(CalibrationKeyword(rf_no2), "No2calibration");
  EXPECT_EQ(FindRiskFactorById("rf_pm25"), 9);
  EXPECT_EQ(FindRiskFactorByName("NO2"), 8);
}

// Every keyword number of a risk, relative-risk or cost kind must name the same text in the
// header keyword table, with the matching kind.
TEST(Vocabulary, KindTablesAgreeWithTheHeaderKeywordTable) {
  for (int t = 0; t < kRiskTypeCount; ++t) {
    const int n = RiskTypeKeywordNumber(t);
    EXPECT_EQ(HeaderKeyword(n), RiskTypeName(t));
    EXPECT_EQ(HeaderKeywordKind(n), RiskHeader);
  }
  for (int t = 0; t < kCostTypeCount; ++t) {
    const int n = CostTypeKeywordNumber(t);
    EXPECT_EQ(HeaderKeyword(n), CostTypeName(t));
    EXPECT_EQ(HeaderKeywordKind(n), CostHeader);
  }
  for (int f = 0; f < kRiskFactorCount; ++f) {
    const int n = FindHeaderKeyword(RelRiskKeyword(f));
    ASSERT_GE(n, 0) << RelRiskKeyword(f);
    EXPECT_EQ(HeaderKeywordKind(n), RelRiskHeader);
    const int cal = FindHeaderKeyword(CalibrationKeyword(f));
    if (f < rf_no2)
      EXPECT_EQ(HeaderKeywordKind(cal), CalHeader) << CalibrationKeyword(f);
    else
      EXPECT_EQ(cal, -1) << "calibration-record names of the pollutants are no header keywords";
  }
}

TEST(Vocabulary, OrderOfRiskAndCostTypesDiffersFromKeywordNumbers) {
  EXPECT_EQ(RiskTypeKeywordNumber(rt_remission), 10);
  EXPECT_EQ(RiskTypeKeywordNumber(rt_survival), 1);
  EXPECT_EQ(RiskTypeCode(rt_prevalence), "pre");
  EXPECT_EQ(CostTypeName(ct_AB), "AB_costs");
  EXPECT_EQ(CostTypeKeywordNumber(ct_AB), 32);
  EXPECT_EQ(CostTypeName(ct_SC), "SC_costs");
  EXPECT_EQ(CostTypeKeywordNumber(ct_SC), 15);
  EXPECT_EQ(RisksName(ri_relative), "relative");
  EXPECT_EQ(RisksName(ri_remission), "remission");
}

TEST(Vocabulary, HeaderKeywordLookupIsExactAndCaseSensitive) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"incidence", 0},       {"Incidence", -1},     {"SALCalibration", 25}, {"Salcalibration", -1},
      {"AB_costs", 32},       {"multistate", 16},    {"incidence ", -1},     {"", -1},
      {"No2calibration", -1}, {"relative_pm25", 31},
  };
  for (const auto& [text, number] : cases) EXPECT_EQ(FindHeaderKeyword(text), number) << "'" << text << "'";
  EXPECT_EQ(HeaderKeywordKind(21), commonHeader);
  EXPECT_EQ(HeaderKeywordKind(7), OtherHeader);
  EXPECT_EQ(HeaderKindName(RefHeader), "RefHeader");
  for (int n = 0; n < kHeaderKeywordCount; ++n) EXPECT_NE(HeaderKeywordKind(n), RefHeader);
}

TEST(Vocabulary, RiskSelectorIsANumberingOfItsOwn) {
  EXPECT_EQ(RiskSelectorOf(rf_no2), 7);
  EXPECT_EQ(RiskSelectorOf(rf_pm25), 8);
  EXPECT_EQ(RiskSelectorOf(rf_bp), 2);  // kept as it is
  EXPECT_EQ(RiskSelectorOf(rf_alb), 7);
}

TEST(Vocabulary, SexIndexAndTSex) {
  EXPECT_EQ(SexFromIndex(0), sx_male);
  EXPECT_EQ(SexFromIndex(1), sx_female);
  EXPECT_EQ(static_cast<int>(SexFromIndex(1)), 2);
  EXPECT_EQ(SexName(1), "female");
  EXPECT_EQ(SexTitle(2), "Male+Female");
}

TEST(Vocabulary, SmokingStatusCollapses) {
  const std::vector<std::tuple<int, std::string, int, int>> cases = {
      {smk_non, "non smoker", 0, 1},     {smk_light, "light smoker", 1, 2}, {smk_heavy, "heavy smoker", 1, 2},
      {smk_never, "never smoked", 0, 0}, {smk_ex, "ex smoker", 0, 1},
  };
  for (const auto& [s, name, two, three] : cases) {
    EXPECT_EQ(SmkStatusName(s), name);
    EXPECT_EQ(SmkTwoState(s), two);
    EXPECT_EQ(SmkThreeState(s), three);
  }
}

TEST(Vocabulary, EventsAndCalendar) {
  EXPECT_EQ(EventName(ev_giveBirth), "give birth");
  EXPECT_EQ(EventMultiplicity(ev_disease), 1);
  EXPECT_EQ(EventMultiplicity(ev_dies), 0);
  EXPECT_EQ(EventMultiplicity(8), 0);
  EXPECT_EQ(MonthName(0), "Jan");
  EXPECT_EQ(MonthName(11), "Dec");
  EXPECT_EQ(DayName(0), "Sunday");
  EXPECT_EQ(DayName(6), "Saturday");
}

TEST(Vocabulary, MeasuresAndGroupBounds) {
  EXPECT_EQ(MeasureName(static_cast<int>(TMeasure::NO2M)), "NO2M");
  EXPECT_EQ(FindMeasureByName("PM25M"), 28);
  EXPECT_EQ(FindMeasureByName("smk3M"), 21);
  EXPECT_EQ(FindMeasureByName(""), -1);
  struct Case {
    TMeasure m;
    int groups;
    std::vector<double> bounds;
  };
  const std::vector<Case> cases = {
      {TMeasure::bmi, 5, {15, 20, 25, 30, 40, 45}},
      {TMeasure::bmi6, 6, {15, 20, 25, 30, 35, 40, 45}},
      {TMeasure::salt3M, 3, {0.01, 6, 12, 40}},
      {TMeasure::BOH2M, 2, {0, 5, 90}},
      {TMeasure::NO2M, 3, {0.4, 20.5, 28.5, 76.9}},
      {TMeasure::PM25M, 3, {3.04, 12.3, 13.5, 20.7}},
      {TMeasure::smk4, 4, {}},
      {TMeasure::NAM, 5, {}},
  };
  for (const auto& c : cases) {
    const int m = static_cast<int>(c.m);
    SCOPED_TRACE(MeasureName(m));
    EXPECT_EQ(MeasureGroupCount(m), c.groups);
    for (int i = 0; i < 7; ++i) {
      const double expected = i < static_cast<int>(c.bounds.size()) ? c.bounds[static_cast<size_t>(i)] : -1.0;
      EXPECT_DOUBLE_EQ(MeasureGroupBound(m, i), expected) << "bound " << i;
    }
  }
  EXPECT_EQ(MeasureGroupCount(29), 0);
  EXPECT_DOUBLE_EQ(MeasureGroupBound(27, 7), -1.0);
}

TEST(Vocabulary, ExSmokerDecayTable) {
  const TExSmokerDecay* lung = FindExSmokerDecay("lu_C");
  ASSERT_NE(lung, nullptr);
  EXPECT_EQ(lung->first, "0.15637");
  EXPECT_EQ(lung->second, "0.02065");
  ASSERT_NE(FindExSmokerDecay("stroke"), nullptr);  // by file code, not short code
  EXPECT_EQ(FindExSmokerDecay("str"), nullptr);
}

}  // namespace
}  // namespace vantrosk
