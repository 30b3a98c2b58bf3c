// Risk trajectories: the ".trj" format (golden file), reading lines and files, and the person record.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/ASBrec.h"
#include "engine/RiskTraj.h"
#include "platform/FileUtil.h"

namespace vantrosk {
namespace {

namespace fs = std::filesystem;
using Fields = std::vector<std::string>;

fs::path GoldenFile() {
  return test::FixturesDir() / "engine" / "trajectory.trj";
}

// An NO2 trajectory as the list builder makes it: one factor, yearly exposure in µg/m³.
TRiskTraj MakeNo2Trajectory() {
  TRiskTraj t;
  t.id = 3;
  t.age = 40;
  t.sexGp = 1;
  t.year = 2018;
  t.riskType = rf_no2;
  t.activeRF[rf_no2] = 1;
  t.pTile = 0.25;
  t.weight = 0.0123;
  t.rfFile = "England_NO2.rfa";
  t.exposureGroup = 1;
  // 123456.789 shows the rounding to 8 significant digits before the 4 decimals.
  t.values = {20.5, 20.123456789, 123456.789, 0.00004, -1.23456789, 0.0};
  t.rfValues[rf_no2] = t.values;
  t.nYears = static_cast<int>(t.values.size());
  return t;
}

TEST(RiskTraj, SaveWritesTheGoldenFileWithTheTrjExtension) {
  test::TempDir dir;
  TRiskTraj t = MakeNo2Trajectory();
  t.SaveToFile((dir.path() / "traj_0.txt").string(), false);
  EXPECT_FALSE(fs::exists(dir.path() / "traj_0.txt"));
  ASSERT_TRUE(fs::exists(dir.path() / "traj_0.trj"));
  EXPECT_EQ(ReadFileBytes(dir.path() / "traj_0.trj"), ReadFileBytes(GoldenFile()));
}

TEST(RiskTraj, GoldenFileReadsBack) {
  TRiskTraj t(GoldenFile().string());
  ASSERT_TRUE(t.valid);
  EXPECT_EQ(t.fileName, GoldenFile().string());
  EXPECT_EQ(t.nLines, 1);
  EXPECT_EQ(t.id, 3);
  EXPECT_EQ(t.age, 40);
  EXPECT_EQ(t.sexGp, 1);
  EXPECT_EQ(t.year, 2018);
  EXPECT_EQ(t.riskType, rf_no2);
  EXPECT_EQ(t.activeRF[rf_no2], 1);
  EXPECT_EQ(t.activeRF[rf_pm25], 0);
  EXPECT_DOUBLE_EQ(t.pTile, 0.25);
  EXPECT_DOUBLE_EQ(t.pTileRF[rf_no2], 0.25);
  EXPECT_DOUBLE_EQ(t.pTileRF[rf_pm25], 0.5);
  EXPECT_DOUBLE_EQ(t.weight, 0.0123);
  EXPECT_EQ(t.rfFile, "England_NO2.rfa");
  EXPECT_EQ(t.rfFileNames[rf_no2], "England_NO2.rfa");
  EXPECT_EQ(t.rfFileNames[rf_bmi], "null");
  const std::vector<double> expected = {20.5, 20.1235, 123456.79, 0.0, -1.2346, 0.0};
  ASSERT_EQ(t.nYears, 6);
  EXPECT_EQ(t.values, expected);
  EXPECT_EQ(t.rfValues[rf_no2], expected);  // a copy of its own
  EXPECT_TRUE(t.rfValues[rf_pm25].empty());

  // Written again, the file is unchanged.
  test::TempDir dir;
  t.SaveToFile((dir.path() / "again.trj").string(), false);
  EXPECT_EQ(ReadFileBytes(dir.path() / "again.trj"), ReadFileBytes(GoldenFile()));
}

TEST(RiskTraj, LoadFromListCases) {
  struct Case {
    std::string name;
    Fields fields;
    bool ok;
    int age, sexGp, riskType, nYears;
    double weight, pTile;
    bool marked = true;  // the factor's activeRF entry is set
  };
  const Fields req = {"age", "18", "sexGp", "0", "year", "2020", "risktype", "9"};
  const auto with = [&](Fields extra) {
    Fields f = req;
    f.insert(f.end(), extra.begin(), extra.end());
    return f;
  };
  const std::vector<Case> cases = {
      {"required keywords only", with({"data", "12.3", "12.4"}), true, 18, 0, 9, 2, 1.0, 0.5},
      {"every keyword, any order",
       {"weight", "0.2", "rfFile", "x.rfa", "p-tile", "0.7", "risktype", "8", "year", "2020", "sexGp", "1",
        "age", "60", "id", "5", "data", "1"},
       true,
       60,
       1,
       8,
       1,
       0.2,
       0.7},
      {"id that is no integer", with({"id", "1.2", "data", "3"}), true, 18, 0, 9, 1, 1.0, 0.5},
      {"data is the last field", with({"data"}), false, 18, 0, 9, 0, 1.0, 0.5},
      {"no data keyword: values from field 0", req, false, 18, 0, 9, 8, 1.0, 0.5},
      {"age missing",
       {"sexGp", "0", "year", "2020", "risktype", "9", "data", "1"},
       false,
       0,
       0,
       9,
       0,
       1.0,
       0.5},
      {"age not a number",
       {"age", "x", "sexGp", "0", "year", "2020", "risktype", "9", "data", "1"},
       false,
       0,
       0,
       9,
       0,
       1.0,
       0.5},
      {"age beyond 110",
       {"age", "111", "sexGp", "0", "year", "2020", "risktype", "9", "data", "1"},
       false,
       111,
       0,
       9,
       0,
       1.0,
       0.5},
      {"sexGp 2",
       {"age", "18", "sexGp", "2", "year", "2020", "risktype", "9", "data", "1"},
       false,
       18,
       2,
       9,
       0,
       1.0,
       0.5},
      {"risktype beyond the factors",
       {"age", "18", "sexGp", "0", "year", "2020", "risktype", "10", "data", "1"},
       false,
       18,
       0,
       10,
       0,
       1.0,
       0.5},
      {"negative risktype",
       {"age", "18", "sexGp", "0", "year", "2020", "risktype", "-1", "data", "1"},
       false,
       18,
       0,
       -1,
       0,
       1.0,
       0.5},
      {"keyword in the last field",
       {"age", "18", "sexGp", "0", "year", "2020", "data", "1", "risktype"},
       false,
       18,
       0,
       0,
       0,
       1.0,
       0.5,
       false},
      {"p-tile not a number", with({"p-tile", "half", "data", "1"}), false, 18, 0, 9, 0, 1.0, 0.5},
      {"a value that is no number", with({"data", "1.5", "n/a", "2"}), false, 18, 0, 9, 3, 1.0, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TRiskTraj t;
    EXPECT_EQ(t.LoadFromList(c.fields), c.ok);
    EXPECT_EQ(t.valid, c.ok);
    EXPECT_EQ(t.age, c.age);
    EXPECT_EQ(t.sexGp, c.sexGp);
    EXPECT_EQ(t.riskType, c.riskType);
    EXPECT_EQ(t.nYears, c.nYears);
    EXPECT_DOUBLE_EQ(t.weight, c.weight);
    EXPECT_DOUBLE_EQ(t.pTile, c.pTile);
    for (int f = 0; f < kRiskFactorCount; ++f)
      EXPECT_EQ(t.activeRF[static_cast<size_t>(f)],
                f == c.riskType && c.marked && IsValidRiskFactor(c.riskType) ? 1 : 0);
  }
}

TEST(RiskTraj, LoadFromListDetails) {
  TRiskTraj t;
  EXPECT_TRUE(t.LoadFromList(Fields{}));  // nothing to read, nothing changes
  EXPECT_EQ(t.nYears, 0);
  EXPECT_EQ(t.year, 2015);

  // Values parsed before a failure stay; the bad one is 0.
  ASSERT_FALSE(t.LoadFromList(
      Fields{"age", "18", "sexGp", "0", "year", "2020", "risktype", "8", "data", "1.5", "x", "2"}));
  EXPECT_EQ(t.values, (std::vector<double>{1.5, 0.0, 2.0}));

  TRiskTraj b;
  ASSERT_TRUE(b.LoadFromList(Fields{"id", "7", "age", "30", "sexGp", "1", "year", "2019", "risktype", "9",
                                    "p-tile", "0.9", "rfFile", "pm.rfa", "data", "13.5"}));
  EXPECT_EQ(b.id, 7);
  EXPECT_DOUBLE_EQ(b.pTileRF[rf_pm25], 0.9);
  EXPECT_EQ(b.rfFileNames[rf_pm25], "pm.rfa");
  EXPECT_EQ(b.fieldTexts[0], "7");
  EXPECT_EQ(b.fieldTexts[4], "9");
}

TEST(RiskTraj, LoadFromFileChecksTheExtension) {
  test::TempDir dir;
  const std::string line = "age\t18\tsexGp\t0\tyear\t2020\trisktype\t8\tdata\t20.5\r\n";
  const std::vector<std::pair<std::string, bool>> cases = {
      {"a.trj", true},  {"b.TRJ", true}, {"c.txt", true},      {"d.TxT", true},
      {"e.csv", false}, {"f", false},    {"g.trj.bak", false},
  };
  for (const auto& [name, accepted] : cases) {
    const auto path = dir.path() / name;
    WriteFileBytes(path, line);
    TRiskTraj t(path.string());
    EXPECT_EQ(t.valid, accepted) << name;
    EXPECT_EQ(t.nYears, accepted ? 1 : 0) << name;
  }
  TRiskTraj missing((dir.path() / "missing.trj").string());
  EXPECT_FALSE(missing.valid);
  EXPECT_FALSE(missing.LoadFromFile(dir.path().string()));  // a folder
  // A trajectory read before is no longer valid after a refused load.
  TRiskTraj reused((dir.path() / "a.trj").string());
  ASSERT_TRUE(reused.valid);
  EXPECT_FALSE(reused.LoadFromFile((dir.path() / "missing.trj").string()));
  EXPECT_FALSE(reused.valid);
}

TEST(RiskTraj, SeveralLinesFillTheirOwnFactors) {
  test::TempDir dir;
  const auto path = dir.path() / "two.trj";
  WriteFileBytes(path,
                 "age\t18\tsexGp\t0\tyear\t2020\trisktype\t8\tp-tile\t0.3\tdata\t20.5\t21\r\n"
                 "age\t19\tsexGp\t1\tyear\t2021\trisktype\t9\tdata\t12.3\t12.4\r\n");
  TRiskTraj t(path.string());
  ASSERT_TRUE(t.valid);
  EXPECT_EQ(t.nLines, 2);
  EXPECT_EQ(t.riskType, rf_pm25);  // the last line wins for the per-person fields
  EXPECT_EQ(t.age, 19);
  EXPECT_EQ(t.values, (std::vector<double>{12.3, 12.4}));
  EXPECT_EQ(t.rfValues[rf_no2], (std::vector<double>{20.5, 21.0}));
  EXPECT_EQ(t.rfValues[rf_pm25], (std::vector<double>{12.3, 12.4}));
  EXPECT_DOUBLE_EQ(t.pTileRF[rf_no2], 0.3);
  EXPECT_EQ(t.activeRF[rf_no2], 1);
  EXPECT_EQ(t.activeRF[rf_pm25], 1);

  // One bad line spoils the file even when a later line is good.
  WriteFileBytes(path,
                 "age\t18\tsexGp\t0\tyear\t2020\trisktype\t8\tdata\r\n"
                 "age\t19\tsexGp\t1\tyear\t2021\trisktype\t9\tdata\t12.3\r\n");
  TRiskTraj bad(path.string());
  EXPECT_FALSE(bad.valid);
}

TEST(RiskTraj, MalformedFilesAreRefusedWithoutHarm) {
  test::TempDir dir;
  const std::vector<std::string> contents = {
      "\t\t\t\r\n",
      "data\r\n",
      "risktype\t99999999999999\tage\t1\tsexGp\t0\tyear\t1\tdata\t1\r\n",
      "age\t-5\tsexGp\t0\tyear\t2020\trisktype\t8\tdata\t1\r\n",
      std::string("\0\xff\t\x01", 4),
      "id\tage\tsexGp\tyear\trisktype\tdata\r\n",
  };
  for (const auto& content : contents) {
    const auto path = dir.path() / "bad.trj";
    WriteFileBytes(path, content);
    TRiskTraj t(path.string());
    EXPECT_FALSE(t.valid);
    TASBrec record;
    t.WriteToASB(record);  // still a usable record
  }
}

TEST(RiskTraj, EmptyFileAndNothingToWrite) {
  test::TempDir dir;
  const auto empty = dir.path() / "empty.trj";
  WriteFileBytes(empty, "");
  TRiskTraj read(empty.string());
  EXPECT_TRUE(read.valid);
  EXPECT_EQ(read.nYears, 0);

  TRiskTraj t;
  t.activeRF[rf_no2] = 1;  // active but without values
  t.rfValues[rf_pm25] = {1.0};
  t.nYears = 1;  // values but not active
  EXPECT_EQ(t.SaveToFile((dir.path() / "none.txt").string(), false).Count(), 0);
  EXPECT_EQ(ReadFileBytes(dir.path() / "none.trj"), "");

  TRiskTraj dry = MakeNo2Trajectory();
  const TStringList lines = dry.SaveToFile((dir.path() / "dry.trj").string(), true);
  EXPECT_EQ(lines.Count(), 1);
  EXPECT_FALSE(fs::exists(dir.path() / "dry.trj"));
}

TEST(RiskTraj, WriteToASB) {
  TRiskTraj t = MakeNo2Trajectory();
  t.age = 42;
  t.pTileRF[rf_bp] = 0.8;
  t.rfValues[rf_bp] = {135.0, 136.0};
  TASBrec r;
  t.WriteToASB(r);
  EXPECT_EQ(r.age, 42);
  EXPECT_EQ(r.ageGroup, 8);
  EXPECT_EQ(r.sex, sx_female);
  EXPECT_EQ(r.sexIndex, 1);
  EXPECT_EQ(r.trajId, 3);
  EXPECT_EQ(r.marker, -1);
  EXPECT_EQ(r.startYear, 2018);
  EXPECT_EQ(r.firstYear, 2018);
  EXPECT_EQ(r.lastYear, 2118);
  EXPECT_EQ(r.code, 7);
  EXPECT_EQ(r.yearIndex, 0);
  EXPECT_TRUE(r.allowRemission);
  EXPECT_TRUE(r.activeRF[rf_no2]);
  EXPECT_FALSE(r.activeRF[rf_bp]);
  // Start values: the first yearly value where there is one, else the factor's default.
  const std::vector<double> start = {15.0, 0.0, 135.0, 0.01, 0.0, 0.0, 0.0, 0.4, 20.5, 0.0};
  for (int f = 0; f < kRiskFactorCount; ++f)
    EXPECT_DOUBLE_EQ(r.startValue[static_cast<size_t>(f)], start[static_cast<size_t>(f)]) << f;
  EXPECT_DOUBLE_EQ(r.startPercentile[rf_no2], 0.25);
  EXPECT_DOUBLE_EQ(r.startPercentile[rf_bp], 0.8);
  EXPECT_DOUBLE_EQ(r.startPercentile[rf_bmi], 0.5);
  // Named fields: from the arrays, except the pollutants, which stay at their defaults.
  EXPECT_DOUBLE_EQ(r.bmi, 15.0);
  EXPECT_DOUBLE_EQ(r.bpSys, 135.0);
  EXPECT_DOUBLE_EQ(r.pBpSys, 0.8);
  EXPECT_DOUBLE_EQ(r.alb, 0.4);
  EXPECT_DOUBLE_EQ(r.no2, 0.4);
  EXPECT_DOUBLE_EQ(r.pm25, 3.04);

  const std::vector<std::pair<int, int>> ageGroups = {{0, 0}, {4, 0}, {5, 1}, {79, 15}, {90, 15}, {110, 15}};
  for (const auto& [age, group] : ageGroups) {
    t.age = age;
    t.sexGp = 0;
    t.WriteToASB(r);
    EXPECT_EQ(r.ageGroup, group) << age;
    EXPECT_EQ(r.sex, sx_male);
  }
}

TEST(ASBrec, NamedFieldsAndArrays) {
  TASBrec r;
  r.bmi = 27;
  r.smkStatus = smk_ex;
  r.bpSys = 130;
  r.salt = 8;
  r.oh = 10;
  r.boh = 2;
  r.pa = 150;
  r.alb = 120;
  r.no2 = 30;
  r.pm25 = 11;
  r.pBmi = 0.6;
  r.pNo2 = 0.7;
  r.setRFArrays();
  EXPECT_EQ(r.startValue, (std::array<double, 10>{27, 5, 130, 8, 10, 2, 150, 120, 30, 11}));
  EXPECT_DOUBLE_EQ(r.startPercentile[rf_bmi], 0.6);
  EXPECT_DOUBLE_EQ(r.startPercentile[rf_smk], 1.0);
  EXPECT_DOUBLE_EQ(r.startPercentile[rf_no2], 0.7);

  r.startValue = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  r.startPercentile[rf_alb] = 0.1;
  r.readRFArrays();
  EXPECT_DOUBLE_EQ(r.bmi, 1);
  EXPECT_DOUBLE_EQ(r.bpSys, 3);
  EXPECT_DOUBLE_EQ(r.alb, 8);
  EXPECT_DOUBLE_EQ(r.pAlb, 0.1);
  EXPECT_DOUBLE_EQ(r.no2, 30);  // the pollutants are left alone
  EXPECT_DOUBLE_EQ(r.pm25, 11);
}

}  // namespace
}  // namespace vantrosk
