#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Ob_structure.h"

namespace vantrosk {
namespace {

struct HeaderCase {
  std::string line;
  THeaderKind kind;
  int keywordNumber;
  int in, out, state;
  std::string suffix;
  std::string description;
};

TEST(Ob_structure, ParsesValidHeaders) {
  const std::vector<HeaderCase> cases = {
      {"incidence", RiskHeader, 0, 0, 1, 1, "", "incidence [no suffix] RiskHeader[inc]"},
      {"remission", RiskHeader, 10, 1, 0, 1, "", "remission [no suffix] RiskHeader[rem]"},
      {"mortality", RiskHeader, 2, 1, 1, 1, "", "mortality [no suffix] RiskHeader[mor]"},
      {"remission|10|2|1", RiskHeader, 10, 2, 1, 2, "|10|2|1", "remission [In:2, Out:1] RiskHeader[rem]"},
      {"incidence|0|0|3", RiskHeader, 0, 0, 3, 3, "|0|0|3", "incidence [In:0, Out:3] RiskHeader[inc]"},
      // the number wins over the text
      {"incidence|10|1|0", RiskHeader, 10, 1, 0, 1, "|10|1|0", "incidence [In:1, Out:0] RiskHeader[rem]"},
      // three tokens: the plain keyword
      {"incidence|0|0", RiskHeader, 0, 0, 1, 1, "", "incidence [no suffix] RiskHeader[inc]"},
      {"relative_pm25", RelRiskHeader, 31, 0, 1, 1, "", "relative_pm25 [no suffix] RelRiskHeader[rf_pm25]"},
      {"relative_no2|30|0|1", RelRiskHeader, 30, 0, 1, 1, "|30|0|1",
       "relative_no2 [In:0, Out:1] RelRiskHeader[rf_no2]"},
      {"costs", CostHeader, 4, 0, 1, 1, "", "costs [no suffix] CostHeader"},
      {"SC_costs|15|2|2", CostHeader, 15, 2, 2, 2, "|15|2|2", "SC_costs [In:2, Out:2] CostHeader"},
      {"calibration|5|2|1", CalHeader, 5, 2, 1, 2, "|5|2|1", "calibration [In:2, Out:1] CalHeader"},
      {"common", commonHeader, 21, 0, 1, 1, "", "common [no suffix] commonHeader"},
      {"comment|7|0|0", OtherHeader, 7, 0, 0, 0, "|7|0|0", "comment [In:0, Out:0] OtherHeader"},
  };
  TOb_structure parser;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    THeaderRec rec;
    ASSERT_TRUE(parser.ParseHeader(c.line, rec));
    EXPECT_EQ(rec.kind, c.kind);
    EXPECT_EQ(rec.keywordNumber, c.keywordNumber);
    EXPECT_EQ(rec.inState, c.in);
    EXPECT_EQ(rec.outState, c.out);
    EXPECT_EQ(rec.state, c.state);
    EXPECT_EQ(rec.suffix, c.suffix);
    EXPECT_EQ(rec.hasSuffix, !c.suffix.empty());
    EXPECT_EQ(rec.headerText, c.suffix.empty() ? "" : c.line);
    EXPECT_EQ(rec.description, c.description);
  }
}

TEST(Ob_structure, TypedFieldsFollowTheKeywordNumber) {
  TOb_structure parser;
  THeaderRec rec;
  ASSERT_TRUE(parser.ParseHeader("incidence|10|1|0", rec));
  EXPECT_EQ(rec.riskType, rt_remission);
  EXPECT_EQ(rec.keyword, "incidence");
  ASSERT_TRUE(parser.ParseHeader("survival", rec));
  EXPECT_EQ(rec.riskType, rt_survival);
  ASSERT_TRUE(parser.ParseHeader("relative_tobac", rec));
  EXPECT_EQ(rec.riskFactor, rf_smk);
  ASSERT_TRUE(parser.ParseHeader("AB_costs", rec));
  EXPECT_EQ(rec.costType, ct_AB);
  ASSERT_TRUE(parser.ParseHeader("QoL|6|1|1", rec));
  EXPECT_EQ(rec.costType, ct_QoL);
  ASSERT_TRUE(parser.ParseHeader("ALBcalibration", rec));
  EXPECT_EQ(rec.riskFactor, rf_alb);
}

TEST(Ob_structure, CalibrationFlagIsSetWhenOutIsBelowIn) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"calibration|5|2|1", true},
      {"calibration|5|1|2", false},
      {"BPcalibration|24|1|1", false},
      {"SALCalibration", false},
  };
  TOb_structure parser;
  for (const auto& [line, downwards] : cases) {
    THeaderRec rec;
    ASSERT_TRUE(parser.ParseHeader(line, rec)) << line;
    EXPECT_EQ(rec.kind, CalHeader) << line;
    EXPECT_EQ(rec.CalibrationDownwards(), downwards) << line;
  }
}

TEST(Ob_structure, RejectsInvalidHeaders) {
  const std::vector<std::string> lines = {
      "Incidence",    "No2calibration", "",           "costs|34|0|1", "costs|x|0|1",
      "costs|-1|0|1", "costs|4|0|",     "costs|4||1", "|4|0|1x",      "incidence|99999999999|0|1",
      "incidence |0", "relative_no2 ",
  };
  TOb_structure parser;
  for (const auto& line : lines) {
    THeaderRec rec;
    EXPECT_FALSE(parser.ParseHeader(line, rec)) << "'" << line << "'";
  }
}

TEST(Ob_structure, SmallConversions) {
  EXPECT_EQ(TOb_structure::getDelimitedSuffix(2, 1), "|2|1");
  EXPECT_EQ(TOb_structure::getDelimitedSuffix(0, 10), "|0|10");
  EXPECT_EQ(TOb_structure::IntToDisease(24), dthO);
  const std::vector<std::pair<TMeasure, int>> cases = {
      {TMeasure::smk, 0},  {TMeasure::smk2, 1}, {TMeasure::smk2M, 1},  {TMeasure::smk3, 2},
      {TMeasure::smk4, 3}, {TMeasure::smk5, 4}, {TMeasure::smk3M, -1}, {TMeasure::bmi, -1},
  };
  for (const auto& [m, expected] : cases)
    EXPECT_EQ(TOb_structure::SmkSubMeasureToInt(m), expected) << MeasureName(static_cast<int>(m));
}

}  // namespace
}  // namespace vantrosk
