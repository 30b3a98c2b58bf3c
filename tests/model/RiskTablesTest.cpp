// Common settings, relative-risk tables, calibration records, age-sex risk tables and cost tables.
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "model/Common.h"
#include "model/Cost.h"
#include "model/Risk.h"

namespace vantrosk {
namespace {

TStringList Lines(std::initializer_list<const char*> lines) {
  TStringList l;
  for (const char* s : lines) l.Add(s);
  return l;
}

TEST(Tcommon, ReadsTheCommonSectionAndReportsMissingSmokingType) {
  TStringList lines =
      Lines({"dis", "17", "common", "1", "maleOnly", "true", "femaleOnly", "0", "terminal", "false",
             "rrSmkRiskType", "2", "RFsActive", "0\t0\t0\t0\t0\t0\t0\t0\t1\t0", "dis-incidence", "source A"});
  Tcommon c(ckd, false, false, true);
  EXPECT_TRUE(c.FillFromList(lines));
  EXPECT_TRUE(c.maleOnly);
  EXPECT_FALSE(c.terminal);
  EXPECT_EQ(c.smkRiskType, 2);
  EXPECT_TRUE(c.active[rf_no2]);
  EXPECT_FALSE(c.active[rf_pm25]);
  EXPECT_EQ(c.dataReference[ri_incidence], "source A");
  EXPECT_EQ(c.dataReference[ri_survival], "<reference>");

  lines.Delete(lines.IndexOf("rrSmkRiskType"));
  Tcommon without(ckd, false, false, true);
  EXPECT_FALSE(without.FillFromList(lines));
  EXPECT_TRUE(without.maleOnly) << "the other values are still read";

  Tcommon none(ckd, false, false, true);
  EXPECT_FALSE(none.FillFromList(Lines({"dis", "17", "terminal", "0", "rrSmkRiskType", "2"})));
  EXPECT_FALSE(none.terminal) << "without \"common\" the other keywords are still read";
  EXPECT_EQ(none.smkRiskType, 2);
}

TEST(Tcommon, ActiveFactorsNeedExactlyTenFields) {
  struct Case {
    const char* text;
    bool no2;
    bool bmi;
  };
  const std::vector<Case> cases = {
      {"0\t0\t0\t0\t0\t0\t0\t0\t1\t0", true, false},
      {"1\t0\t0\t0\t0\t0\t0\t0\t0", false, false},    // nine fields: unchanged
      {"x\t0\t0\t0\t0\t0\t0\t0\t7\t0", true, false},  // not an integer counts as 0
      {"1\t0\t0\t0\t0\t0\t0\t0\t0\t0\t1", false, false},
  };
  for (const Case& c : cases) {
    Tcommon common(chd, false, false, true);
    common.ReadActiveRFs(c.text);
    EXPECT_EQ(common.active[rf_no2], c.no2) << c.text;
    EXPECT_EQ(common.active[rf_bmi], c.bmi) << c.text;
  }
}

// nA = 2 (ages 20, 60), 2 sexes, categories 0.4, 20.5, 28.5.
TStringList No2Table() {
  return Lines({"relative_no2", "1",      "2",      "20",     "60",      "2",       "3",       "0.4",
                "20.5",         "28.5",   "m\t1.0", "m\t1.1", "m\t1.2",  "f\t1.0",  "f\t1.15", "f\t1.25",
                "m\t1.0",       "m\t1.3", "m\t1.4", "f\t1.0", "f\t1.35", "f\t1.45", "next"});
}

TEST(TRRdata, LooksUpTheLastBoundNotAboveTheValue) {
  TStringList lines = No2Table();
  TRRdata table(rf_no2, 2, 2, 3);
  int position = 2;
  TLineRange range;
  ASSERT_TRUE(table.FillFromList(lines, position, range));
  EXPECT_EQ(position, 22);
  EXPECT_EQ(range.first, 2);
  EXPECT_EQ(range.last, 21);
  struct Case {
    int age;
    TSex sex;
    float no2;
    float expected;
  };
  const std::vector<Case> cases = {
      {19, sx_male, 25, 1.0f},    // below the first age bound
      {20, sx_male, 0.3f, 1.0f},  // below the first category
      {20, sx_male, 20.4f, 1.0f}, {20, sx_male, 20.5f, 1.1f}, {20, sx_female, 20.5f, 1.15f},
      {59, sx_male, 28.5f, 1.2f}, {60, sx_male, 28.5f, 1.4f}, {90, sx_female, 500, 1.45f},
  };
  TRiskRec rec;
  for (const Case& c : cases) {
    rec.exposure[rf_no2] = c.no2;
    EXPECT_FLOAT_EQ(table.getRelRisk(c.age, c.sex, rec), c.expected) << c.age << " " << c.no2;
  }
  TRRdata constant(rf_no2, 1, 2, 1);
  constant.ageBounds = {0};
  constant.categoryBounds = {0};
  constant.relativeRisks = {2.0f, 2.0f};
  constant.valid = true;
  EXPECT_FLOAT_EQ(constant.getMeanRelRisk(40, sx_male, 1, 30, rec), 2.0f);
}

TEST(TRRdata, AValueThatIsNoRelativeRiskStopsTheLoadAtItsLine) {
  for (const char* bad : {"m\tabc", "m 1.2", "m\t-0.5", "m\t1e39"}) {
    TStringList lines = No2Table();
    lines[12] = bad;
    TRRdata table(rf_no2, 2, 2, 3);
    int position = 2;
    TLineRange range;
    try {
      table.FillFromList(lines, position, range);
      ADD_FAILURE() << "expected ELineError for " << bad;
    } catch (const ELineError& e) {
      EXPECT_EQ(e.line(), 12) << bad;
      EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
    }
  }
}

TEST(TCalibration, SuffixAndSearchLine) {
  TCalibration no2(rt_incidence, rf_no2, 2);
  no2.inState = 2;
  no2.outState = 1;
  EXPECT_EQ(no2.getSuffix(true), "|0|2|1");
  EXPECT_EQ(no2.getSuffix(false), "");
  TCalibration smk(rt_incidence, rf_smk, 2);
  EXPECT_EQ(smk.getSuffix(true), "|23|0|1");

  // An unsuffixed table keeps its record under the bare keyword.
  TRRdata bare(rf_no2, 1, 2, 1);
  EXPECT_EQ(bare.AddCalibration(rt_incidence, 2)->suffix, "");
  TRRdata suffixed(rf_no2, 1, 2, 1);
  suffixed.hasSuffix = true;
  suffixed.inState = 0;
  suffixed.outState = 3;
  EXPECT_EQ(suffixed.AddCalibration(rt_incidence, 2)->suffix, "|0|0|3");
}

TEST(TCalibration, ReadsPairsCountLineAndYear) {
  TStringList lines =
      Lines({"d", "No2calibration", "1", "ref", "1.5", "1.6", "2.5", "2.6", "CalibratingYear", "2017"});
  TCalibration c(rt_incidence, rf_no2, 2);
  ASSERT_TRUE(c.FillFromList(lines));
  EXPECT_EQ(c.reference, "ref");
  EXPECT_FLOAT_EQ(c.secondValues[1], 2.6f);
  EXPECT_EQ(c.calibratingYear, 2017);

  TStringList counted = Lines({"d", "No2calibration|0|0|1", "1", "ref", "3", "1", "1", "2", "2", "3", "3"});
  TCalibration wrongCount(rt_incidence, rf_no2, 2);
  wrongCount.suffix = "|0|0|1";
  wrongCount.hasCountLine = true;
  // A section that says it is there and does not parse is a failed read with its line.
  EXPECT_THROW_MSG(wrongCount.FillFromList(counted), ELineError, "expected 2 calibration groups");
  EXPECT_EQ(wrongCount.calibratingYear, 2012);
  for (const char* bad : {"x", "-1", ""}) {
    TStringList broken = lines;
    broken[6] = bad;
    TCalibration c2(rt_incidence, rf_no2, 2);
    EXPECT_THROW_MSG(c2.FillFromList(broken), ELineError, "expected a male calibration value");
  }

  TStringList off = Lines({"d", "No2calibration", "false"});
  TCalibration absent(rt_incidence, rf_no2, 2);
  EXPECT_FALSE(absent.FillFromList(off));
}

// Incidence with groups from 20, 25 and 80.
TStringList IncidenceLines() {
  return Lines(
      {"d", "incidence", "true", "3", "20", "0.01", "0.02", "25", "0.03", "0.04", "80", "0.05", "0.06"});
}

TEST(TRisk, ExpandsGroupsToSingleYears) {
  TStringList lines = IncidenceLines();
  Tcommon common(chd, false, false, true);
  TRisk risk(rt_incidence, 3, 0, 1, 1);
  risk.common = &common;
  TLineRange range;
  ASSERT_TRUE(risk.FillFromList(lines, range));
  EXPECT_EQ(range.first, 1);
  EXPECT_EQ(range.last, 12);
  risk.Calibrate();
  TRiskRec rec;
  struct Case {
    int age;
    TSex sex;
    float expected;
  };
  const std::vector<Case> cases = {{0, sx_male, 0},        {19, sx_male, 0},        {20, sx_male, 0.01f},
                                   {24, sx_female, 0.02f}, {25, sx_male, 0.03f},    {79, sx_male, 0.03f},
                                   {80, sx_male, 0.05f},   {110, sx_female, 0.06f}, {111, sx_female, 0.06f}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(risk.getTransitionRisk(c.age, c.sex, rec, rt_incidence), c.expected) << c.age;

  int low = 0, high = 0;
  EXPECT_EQ(risk.ageGpStr(0, low, high), "20-24");
  EXPECT_EQ(high, 25);
  EXPECT_EQ(risk.ageGpStr(1, low, high), "25-79");
  EXPECT_EQ(risk.ageGpStr(2, low, high), ">79");
  EXPECT_EQ(low, 80);
  EXPECT_EQ(high, 110);
  EXPECT_EQ(risk.ageGpStr(3, low, high), "");
  EXPECT_EQ(low, 110);

  common.femaleOnly = true;
  EXPECT_FLOAT_EQ(risk.getTransitionRisk(50, sx_male, rec, rt_incidence), 0.0f);
  EXPECT_FLOAT_EQ(risk.getBaseRisk(50, sx_female), 0.04f);
}

TEST(TRisk, CalibrationDividesActiveFactorsAndMultipliesRelativeRisks) {
  TStringList lines = IncidenceLines();
  Tcommon common(chd, false, false, true);
  common.active[rf_no2] = true;
  TRisk risk(rt_incidence, 3, 0, 1, 1);
  risk.common = &common;
  TLineRange range;
  ASSERT_TRUE(risk.FillFromList(lines, range));
  TRRdata* rr = risk.CreateInrrList(rf_no2, 1, 2, 1);
  rr->ageBounds = {0};
  rr->categoryBounds = {10};
  rr->relativeRisks = {2.0f, 3.0f};
  rr->valid = true;
  rr->AddCalibration(rt_incidence, 3);
  rr->setCalibration("ref", 3, {2.0f, 0.0f, 4.0f}, {1.0f, 1.0f, 1.0f}, 2015);
  risk.setRelRiskDataFlags();
  risk.Calibrate();
  EXPECT_TRUE(risk.calibrationApplied[rf_no2]);
  EXPECT_EQ(common.calibrationReference[rf_no2], "ref");
  EXPECT_FLOAT_EQ(risk.calibratedMale[0], 0.005f);
  EXPECT_FLOAT_EQ(risk.calibratedMale[1], 0.03f) << "a calibration value of 0 leaves the risk";

  TRiskRec rec;
  rec.exposure[rf_no2] = 15;
  EXPECT_FLOAT_EQ(risk.getTransitionRisk(22, sx_male, rec, rt_incidence), 0.005f)
      << "factor not active for the person";
  rec.active[rf_no2] = true;
  EXPECT_FLOAT_EQ(risk.getTransitionRisk(22, sx_male, rec, rt_incidence), 0.01f);
  EXPECT_FLOAT_EQ(rec.baseRisk, 0.005f);
  EXPECT_FLOAT_EQ(risk.getTransitionRisk(22, sx_female, rec, rt_incidence), 0.06f);
}

TEST(TRisk, TableWithoutDataAndSurvivalModels) {
  TStringList off = Lines({"d", "incidence", "false"});
  TRisk empty(rt_incidence, 1, 0, 1, 1);
  TLineRange range;
  EXPECT_TRUE(empty.FillFromList(off, range));
  EXPECT_FALSE(empty.present);
  TRiskRec rec;
  EXPECT_FLOAT_EQ(empty.getBaseRisk(50, sx_male), 0.0f);
  EXPECT_FLOAT_EQ(empty.getTransitionRisk(50, sx_male, rec, rt_incidence), 0.0f);

  TStringList survival =
      Lines({"d", "survival", "1",    "2",    "0",    "0.1",   "0.2", "50",  "0.3", "0.4",
             "2", "0.01",     "0.02", "0.03", "0.04", "R[>5]", "0.5", "0.6", "0.7", "0.8"});
  TRisk s(rt_survival, 2, 1, 1, 1);
  ASSERT_TRUE(s.FillFromList(survival, range));
  EXPECT_EQ(s.survivalModel, 2);
  EXPECT_FLOAT_EQ(s.getCaseFatality(52, 51, sx_male), 0.03f);
  EXPECT_FLOAT_EQ(s.getCaseFatality(52, 45, sx_female), static_cast<float>(1 - std::exp(-0.8)));
  EXPECT_FLOAT_EQ(s.getCaseFatality(52, 49, sx_male), static_cast<float>(1 - std::exp(-0.3)));
  EXPECT_FLOAT_EQ(s.getBaseRisk(52, sx_male), 0.0f);

  survival[10] = "two";
  TRisk bad(rt_survival, 2, 1, 1, 1);
  EXPECT_THROW_MSG(bad.FillFromList(survival, range), ELineError, "survival model");
}

TEST(TRisk, No2CalibrationFromTheReferenceDistribution) {
  TStringList lines = Lines({"d", "incidence", "1", "1", "40", "0.01", "0.01"});
  Tcommon common(chd, false, false, true);
  common.active[rf_no2] = true;
  TRisk risk(rt_incidence, 1, 0, 1, 1);
  risk.common = &common;
  TLineRange range;
  ASSERT_TRUE(risk.FillFromList(lines, range));
  TRRdata* rr = risk.CreateInrrList(rf_no2, 1, 2, 2);
  rr->ageBounds = {0};
  rr->categoryBounds = {0, 20};
  rr->relativeRisks = {1.0f, 2.0f, 1.0f, 3.0f};
  rr->valid = true;

  TReferenceExposure ref;
  ref.riskFactor = rf_no2;
  ref.bounds = {0, 20, 40};
  ref.dataFileName = "NO2M_England.ab";
  for (int s = 0; s < 2; ++s)
    for (auto& shares : ref.shares[s]) shares = {0.5, 0.5};
  risk.CalibrateNO2(ref);
  ASSERT_TRUE(rr->calibration && rr->calibration->present);
  EXPECT_EQ(rr->calibration->reference, "NO2M_England.ab");
  EXPECT_EQ(rr->calibration->calibratingYear, 2015);
  // Group [0, 20) has mean RR 1 (but its last point, 20, counts 2): (100 + 2) / 101; group [20, 40] is 2.
  const double lowMale = 102.0 / 101.0, lowFemale = 103.0 / 101.0;
  EXPECT_NEAR(rr->calibration->firstValues[0], 0.5 * lowMale + 0.5 * 2.0, 1e-5);
  EXPECT_NEAR(rr->calibration->secondValues[0], 0.5 * lowFemale + 0.5 * 3.0, 1e-5);

  // Reduction: RR^0.5, then recalibrated from the read risk.
  risk.scaleASB(0.5, rf_no2);
  EXPECT_NEAR(rr->Value(0, 0, 1), std::sqrt(2.0), 1e-6);
  EXPECT_NEAR(risk.calibratedMale[0], 0.01 / rr->calibration->firstValues[0], 1e-7);
}

TEST(TCost, ReadsBlocksWithAndWithoutSuffix) {
  TStringList lines = Lines({"CostRef", "QoL", "true", "0.8", "0.75", "costs", "1", "2015", "500",
                             "CostPerCasePerYear", "800", "femalePopInCostYr", "x"});
  TCost qol(ct_QoL, 1, 1);
  TLineRange range;
  EXPECT_TRUE(qol.FillFromList(lines, range, false));
  EXPECT_FLOAT_EQ(qol.qualityOfLife1, 0.8f);
  EXPECT_FLOAT_EQ(qol.qualityOfLife2, 0.75f);
  EXPECT_EQ(qol.costYear, 2015);
  EXPECT_FLOAT_EQ(qol.cost, 0.0f);

  TCost direct(ct_costs, 1, 1);
  EXPECT_TRUE(direct.FillFromList(lines, range, false));
  EXPECT_FLOAT_EQ(direct.cost, 500);
  EXPECT_FLOAT_EQ(direct.costPerCase, 800);
  EXPECT_EQ(direct.malePopulation, -1);
  EXPECT_EQ(direct.femalePopulation, -1) << "an unparsable population is left";
  EXPECT_EQ(direct.reference, "") << "a CostRef on the first line is not found";

  TCost sc(ct_SC, 2, 2);
  TStringList keys;
  sc.ListPossibleCostHeaders(2, keys, true);
  EXPECT_EQ(keys[0], "SC_costs|15|2|2");
  EXPECT_EQ(keys[4], "SC_CostPerCasePerYear|15|2|2");
  EXPECT_FALSE(sc.FillFromList(lines, range, true));
  EXPECT_FALSE(sc.present);
}

}  // namespace
}  // namespace vantrosk
