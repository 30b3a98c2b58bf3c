// The shipped program folder's epidemiology checked with the real readers and state table: the
// background mortality gives the life table's life expectancy at birth, and a cohort started
// from the stated prevalence keeps it over ten years with exposure held at England's levels.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/ASBrec.h"
#include "engine/DiseaseTable.h"
#include "engine/TrajectoryList.h"
#include "model/Disease.h"
#include "model/DiseaseList.h"
#include "model/Risk.h"
#include "platform/Dialog.h"
#include "platform/StringList.h"
#include "riskfactors/ReferenceExposureLoader.h"

namespace vantrosk {
namespace {

namespace fs = std::filesystem;

struct TPollutant {
  TRiskFactorType factor;
  const char* folder;
};
const TPollutant kPollutants[] = {{rf_no2, "NO2"}, {rf_pm25, "PM2_5"}};

fs::path EnglandFolder(const fs::path& base, const TPollutant& p) { return base / "Data" / p.folder / "England"; }

TDiseaseList::TRunChoices ChoicesFor(TRiskFactorType pollutant) {
  TDiseaseList::TRunChoices choices;
  choices.activeRF[pollutant] = true;
  choices.riskFactor = pollutant;
  return choices;
}

// Complete life expectancy at birth from yearly death risks 0..110: deaths fall at 0.1 years in
// the first year and mid-year after; whoever is left at 110 adds nothing more.
double LifeExpectancyAtBirth(const TDisease& unspec, TSex sex) {
  double alive = 1, years = 0;
  for (int age = 0; age <= TDisease::kMaxAge; ++age) {
    const double deaths = alive * unspec.getUncalibratedDeathRisk(sex, age);
    years += alive - deaths * (age == 0 ? 0.9 : 0.5);
    alive -= deaths;
  }
  return years;
}

TEST(ShippedDataConsistency, LifeExpectancyAtBirthMatchesTheLifeTable) {
  struct TCase {
    TSex sex;
    double expected;  // England and Wales 2013-2015, years
  };
  const std::vector<TCase> cases = {{sx_male, 79.3}, {sx_female, 83.0}};
  for (const auto& p : kPollutants) {
    const fs::path file = EnglandFolder(test::ProgramDir(), p) / "unspec.txt";
    ASSERT_TRUE(fs::is_regular_file(file)) << file;
    const auto unspec = TDiseaseList::loadDisease(file, ChoicesFor(p.factor));
    ASSERT_TRUE(unspec->mortality.present) << file;
    for (const auto& c : cases) {
      const double e0 = LifeExpectancyAtBirth(*unspec, c.sex);
      EXPECT_NEAR(e0, c.expected, 0.2) << p.folder << (c.sex == sx_male ? " male" : " female") << ": e0 " << e0
                                       << ", life table " << c.expected << ", difference " << e0 - c.expected;
    }
  }
}

// The stated prevalence of a disease at an age: all stages together.
double StatedPrevalence(const TDisease& d, TSex sex, int age) {
  if (d.StateCount() <= 1) return d.getPrevalenceRisk(sex, age);
  double sum = 0;
  for (int i = 0; i < d.StateCount(); ++i) {
    const TDiseaseState* stage = d.State(i);
    for (int k = 0; stage && k < stage->RiskCount(); ++k)
      if (stage->Risk(k) && stage->Risk(k)->riskType == rt_prevalence) sum += stage->Risk(k)->getBaseRisk(age, sex);
  }
  return sum;
}

// England's cohort of one sex and start age, in its three exposure groups held at their
// midpoints and weighted by England's shares, advanced `years` years. Returns each disease's
// share of the living.
std::vector<double> PrevalenceAmongTheLiving(const TDiseaseList& list, const TPollutant& p,
                                             const TReferenceExposure& england, int sexIndex, int startAge,
                                             int years, TDialog& dialog) {
  const auto groups = ExposureGroupsOf(p.factor);
  const auto& shares = england.shares[static_cast<size_t>(sexIndex)][static_cast<size_t>(std::min(startAge / 5, 15))];
  std::vector<double> cases(static_cast<size_t>(list.Count()), 0.0);
  double alive = 0;
  for (int g = 0; g < 3; ++g) {
    TASBrec person;
    person.age = startAge;
    person.ageGroup = std::min(startAge / 5, 15);
    person.sexIndex = sexIndex;
    person.sex = SexFromIndex(sexIndex);
    person.activeRF[p.factor] = true;
    person.initByPrevalence = 1;
    TdiseaseTable table(person, list.Pointers(), ri_survival, 4, dialog);
    if (table.nStates == 0) return {};
    const float x = groups[static_cast<size_t>(sexIndex)][static_cast<size_t>(g)].mid;
    for (int y = 0; y < years; ++y)
      table.StateUpdate(0, smk_non, 0, 0, 0, 0, 0, p.factor == rf_no2 ? x : 0.0f, p.factor == rf_pm25 ? x : 0.0f);
    const double w = shares[static_cast<size_t>(g)];
    for (size_t d = 0; d < cases.size(); ++d) cases[d] += w * table.diseasePrevalence[d];
    alive += w * (1 - table.pDead);
  }
  for (double& c : cases) c /= alive;
  return cases;
}

// Start ages 0 to 85: everyone starts with at most one disease, and above 85, where diseases
// overlap most, that start alone moves the prevalences by up to a quarter.
TEST(ShippedDataConsistency, PrevalenceStaysWithinAQuarterOverTenYears) {
  constexpr int kYears = 10;
  constexpr double kTolerance = 0.25;
  constexpr double kSmallest = 0.0005;  // stated prevalences below this are left out of the relative check
  for (const auto& p : kPollutants) {
    // The reference loader may rewrite a stale ".rfa", so it reads a copy.
    test::TempDir base;
    fs::create_directories(EnglandFolder(base.path(), p));
    fs::copy(EnglandFolder(test::ProgramDir(), p), EnglandFolder(base.path(), p), fs::copy_options::recursive);
    TRecordingDialog dialog;
    const TReferenceExposure england = LoadReferenceExposure(base.path(), p.factor, dialog);
    TDiseaseList list;
    TStringList used;
    ASSERT_TRUE(list.getDiseaseList(EnglandFolder(test::ProgramDir(), p) / "Diseases.bat", ChoicesFor(p.factor),
                                    used, dialog))
        << p.folder;
    int checked = 0;
    for (int sexIndex = 0; sexIndex < 2; ++sexIndex) {
      const TSex sex = SexFromIndex(sexIndex);
      for (int startAge = 0; startAge <= 85; startAge += 5) {
        const auto modelled = PrevalenceAmongTheLiving(list, p, england, sexIndex, startAge, kYears, dialog);
        ASSERT_EQ(modelled.size(), static_cast<size_t>(list.Count())) << p.folder << ": no state table";
        for (int d = 0; d < list.Count(); ++d) {
          if (list[d].disease == uns) continue;
          const double stated = StatedPrevalence(list[d], sex, startAge + kYears);
          if (stated < kSmallest) continue;
          ++checked;
          const double m = modelled[static_cast<size_t>(d)];
          EXPECT_LE(std::fabs(m / stated - 1), kTolerance)
              << p.folder << " " << list[d].name << (sexIndex == 0 ? " male" : " female") << " from age " << startAge
              << ": prevalence at " << startAge + kYears << " modelled " << m << ", stated " << stated
              << ", difference " << m - stated << " (" << 100 * (m / stated - 1) << "%)";
        }
      }
    }
    EXPECT_GT(checked, 0) << p.folder;
    std::ostringstream said;
    for (const auto& m : dialog.messages) said << m.text << "\n";
    EXPECT_TRUE(dialog.messages.empty()) << said.str();
  }
}

}  // namespace
}  // namespace vantrosk
