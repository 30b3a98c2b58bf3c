#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "model/Uncertainty.h"
#include "platform/Errors.h"
#include "platform/FileUtil.h"

namespace vantrosk {
namespace {

const std::string kGood =
    "comment\r\nfree text\r\nendComment\r\n"
    "disease\r\nasthma\r\nrelativeRisk\r\n2\r\n0\r\n1.05\r\n1.02\r\n1.07\r\n18\r\n1.1\r\n0.99\r\n1.21\r\n"
    "costRelativeSE\r\n0.2\r\nqolSE\r\n0.02\r\nendDisease\r\n"
    "disease\r\nlu_C\r\ndisabilityWeightSE\r\n0.01\r\nendDisease\r\n";

std::filesystem::path Write(const test::TempDir& dir, const std::string& text) {
  const auto file = dir.path() / "uncertainty.txt";
  WriteFileBytes(file, text);
  return file;
}

TEST(Uncertainty, ReadsEveryKeyword) {
  test::TempDir dir;
  const TUncertainty u = LoadUncertaintyFile(Write(dir, kGood));
  ASSERT_EQ(u.diseases.size(), 2u);
  const TDiseaseUncertainty* asthma = u.Find(static_cast<TDiseases>(FindDiseaseByFileCode("asthma")));
  ASSERT_NE(asthma, nullptr);
  ASSERT_EQ(asthma->relativeRisks.size(), 2u);
  EXPECT_EQ(asthma->relativeRisks[1].lowerAge, 18);
  EXPECT_EQ(asthma->relativeRisks[1].central, 1.1);
  EXPECT_EQ(asthma->relativeRisks[1].lower95, 0.99);
  EXPECT_EQ(asthma->relativeRisks[1].upper95, 1.21);
  EXPECT_EQ(asthma->costRelativeSE, 0.2);
  EXPECT_EQ(asthma->qolSE, 0.02);
  EXPECT_EQ(asthma->line, 4);
  const TDiseaseUncertainty* lung = u.Find(lu_C);
  ASSERT_NE(lung, nullptr);
  EXPECT_TRUE(lung->relativeRisks.empty());
  EXPECT_EQ(lung->disabilityWeightSE, 0.01);
  EXPECT_EQ(u.Find(chd), nullptr);
}

TEST(Uncertainty, ShippedFilesRead) {
  for (const char* folder : {"NO2", "PM2_5"}) {
    const TUncertainty u = LoadUncertaintyFile(UncertaintyFilePath(test::ProgramDir(), folder));
    EXPECT_FALSE(u.diseases.empty()) << folder;
    for (const auto& d : u.diseases) EXPECT_FALSE(d.relativeRisks.empty()) << folder << " " << d.fileCode;
  }
}

TEST(Uncertainty, MalformedFilesNameTheFileAndLine) {
  struct TCase {
    std::string text;
    std::string message;
  };
  const std::string head = "disease\r\nasthma\r\n";
  const std::vector<TCase> cases = {
      {"comment\r\nnever closed\r\n", "line 1: a comment block without"},
      {"asthma\r\n", "line 1: \"disease\" expected"},
      {"disease\r\nasthmatic\r\n", "line 2: unknown disease file code \"asthmatic\""},
      {head + "costSE\r\n0.2\r\nendDisease\r\n", "line 3: unknown keyword \"costSE\""},
      {head + "costRelativeSE\r\nabc\r\nendDisease\r\n", "line 4: a relative standard error"},
      {head + "qolSE\r\n-0.1\r\nendDisease\r\n",
       "line 4: a standard error of the quality-of-life weight must not"},
      {head + "relativeRisk\r\n1\r\n0\r\n1.05\r\n1.06\r\n1.07\r\nendDisease\r\n", "line 8: the 95 % limits"},
      {head + "relativeRisk\r\n1\r\n0\r\n1\r\n0.9\r\n1.1\r\nendDisease\r\n",
       "line 6: a central relative risk of 1"},
      {head + "relativeRisk\r\nx\r\n", "line 4: a number of age groups"},
      {head + "qolSE\r\n0.1\r\n", "line 5: a keyword or \"endDisease\" expected, the file ended"},
      {head + "endDisease\r\n" + head + "endDisease\r\n", "line 4: the disease \"asthma\" is given twice"},
  };
  test::TempDir dir;
  for (const TCase& c : cases) {
    const auto file = Write(dir, c.text);
    EXPECT_THROW_MSG(LoadUncertaintyFile(file), EDataFileError, file.string() + ", " + c.message);
  }
  EXPECT_THROW_MSG(LoadUncertaintyFile(dir.path() / "none.txt"), EDataFileError, "none.txt");
}

}  // namespace
}  // namespace vantrosk
