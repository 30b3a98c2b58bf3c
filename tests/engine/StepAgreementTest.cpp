// The fast yearly step against the pairwise reference: every state probability, prevalence and
// accumulator agrees to 1e-12 relative, year after year, over tables of every kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "DiseaseFixtures.h"
#include "TestSupport.h"
#include "engine/DiseaseTable.h"
#include "engine/FlatTable.h"
#include "engine/StepLayout.h"
#include "engine/YearStep.h"
#include "model/PersonState.h"
#include "platform/Dialog.h"

namespace vantrosk {
namespace {

using test::Flat;
using test::TFixtureText;
using test::TMultiStageFixture;
using test::TOneStageFixture;

TOneStageFixture OneStage(TDiseases d, double incidence, double remission, double caseFatality,
                          bool terminal) {
  TOneStageFixture f;
  f.disease = d;
  f.terminal = terminal;
  f.incidence = {{0, incidence * 0.2, incidence * 0.15},
                 {40, incidence, incidence * 0.8},
                 {70, incidence * 3, incidence * 2}};
  if (remission > 0) f.remission = Flat(remission);
  if (caseFatality > 0)
    f.caseFatality = {{0, caseFatality, caseFatality * 0.9}, {75, caseFatality * 2, caseFatality * 1.5}};
  f.prevalence = {{0, incidence * 2, incidence * 1.5}, {60, incidence * 6, incidence * 5}};
  f.no2RR = {1.0, 1.1, 1.3};
  return f;
}

TMultiStageFixture MultiStage(TDiseases d, int stages, bool terminal) {
  TMultiStageFixture f;
  f.disease = d;
  f.stages = stages;
  f.terminal = terminal;
  f.transitions = {{0, 1, {{0, 0.01, 0.008}, {60, 0.04, 0.03}}}, {1, 0, Flat(0.05)}};
  for (int s = 1; s < stages; ++s) {
    f.transitions.push_back({s, s + 1, Flat(0.1 + 0.02 * s)});
    f.transitions.push_back({s + 1, s, Flat(0.03)});
  }
  if (stages > 2) f.transitions.push_back({0, 2, Flat(0.004)});
  for (int s = 1; s <= stages; ++s) {
    f.prevalence.push_back(Flat(0.02 / s));
    if (s < stages) f.caseFatality.push_back(Flat(0.02 * s));  // the last stage has no survival data
  }
  f.no2RR = {1.0, 1.2, 1.5};
  return f;
}

struct TTableKind {
  std::string name;
  std::vector<TFixtureText> diseases;
  int startAge;
  int maxDiseases;
  int years;
  bool byPrevalence;
};

std::vector<TTableKind> TableKinds() {
  const auto u = test::Unspec({{0, 0.002, 0.0015}, {50, 0.01, 0.008}, {80, 0.08, 0.07}, {100, 0.3, 0.28}});
  auto one = [](TDiseases d, double i, double r, double c, bool t) {
    return Fixture(OneStage(d, i, r, c, t));
  };
  const std::vector<TFixtureText> mixed = {one(chd, 0.01, 0.02, 0.05, true), u,
                                           one(dia, 0.008, 0.01, 0, false), one(str, 0.005, 0, 0.1, true)};
  const std::vector<TFixtureText> multi = {u, Fixture(MultiStage(copd, 3, true)),
                                           Fixture(MultiStage(ckd, 2, false)),
                                           one(chd, 0.01, 0.02, 0.05, true), one(lu_C, 0.003, 0, 0.3, true)};
  // Five real diseases with high incidence: mass leaves through five-disease combinations, and
  // the four terminal ones have no joint state.
  const std::vector<TFixtureText> five = {u,
                                          one(chd, 0.08, 0.05, 0.02, true),
                                          one(str, 0.07, 0, 0.03, true),
                                          one(lu_C, 0.06, 0, 0.05, true),
                                          one(ki_C, 0.09, 0.1, 0.01, true),
                                          one(dia, 0.1, 0.02, 0, false)};
  return {
      {"one-stage, terminal and not, remission", mixed, 40, 4, 30, true},
      {"multi-stage diseases", multi, 55, 4, 25, true},
      {"four-disease rule and mass leaving", five, 50, 4, 20, true},
      {"three diseases at most", five, 50, 3, 10, true},
      {"cut at age 110", multi, 101, 4, 12, true},
      {"start from listed diseases", multi, 60, 4, 10, false},
  };
}

void ExpectClose(double fast, double ref, const std::string& what) {
  const double tol = 1e-12 * std::max(std::abs(fast), std::abs(ref));
  EXPECT_LE(std::abs(fast - ref), tol)
      << what << ": fast " << fast << " reference " << ref << " difference " << fast - ref;
}

void ExpectSameTables(const TdiseaseTable& fast, const TdiseaseTable& ref, const std::string& where) {
  ASSERT_EQ(fast.nStates, ref.nStates);
  for (int k = 0; k < ref.nStates; ++k)
    ExpectClose(fast.Probability(k), ref.Probability(k),
                where + " state " + ref.stateList[static_cast<size_t>(k)]->diseasesStr());
  for (size_t d = 0; d < ref.diseasePrevalence.size(); ++d)
    ExpectClose(fast.diseasePrevalence[d], ref.diseasePrevalence[d],
                where + " disease prevalence " + std::to_string(d));
  for (size_t s = 0; s < ref.stagePrevalence.size(); ++s)
    ExpectClose(fast.stagePrevalence[s], ref.stagePrevalence[s],
                where + " stage prevalence " + std::to_string(s));
  ExpectClose(fast.pDead, ref.pDead, where + " pDead");
  ExpectClose(fast.lifeYears, ref.lifeYears, where + " lifeYears");
  ExpectClose(fast.diseaseYears, ref.diseaseYears, where + " diseaseYears");
  ExpectClose(fast.healthyAge, ref.healthyAge, where + " healthyAge");
  ExpectClose(fast.yll, ref.yll, where + " yll");
  ExpectClose(fast.yld, ref.yld, where + " yld");
  ExpectClose(fast.daly, ref.daly, where + " daly");
  EXPECT_EQ(fast.ageNow, ref.ageNow);
}

float No2OfYear(int y) {
  return 12.0f + 2.5f * static_cast<float>(y);
}  // crosses 20.5 and 28.5 µg/m³

TASBrec PersonFor(const TTableKind& kind, int sexIndex) {
  TASBrec p;
  p.age = kind.startAge;
  p.sexIndex = sexIndex;
  p.sex = sexIndex + 1;
  p.activeRF[rf_no2] = true;
  p.initByPrevalence = kind.byPrevalence ? 1 : 0;
  if (!kind.byPrevalence) {
    p.diseaseFlags[1] = p.diseaseFlags[3] = true;  // copd and chd
    p.nStartDiseases = 2;
  }
  return p;
}

TEST(StepAgreement, FastStepMatchesThePairwiseStep) {
  for (const auto& kind : TableKinds()) {
    test::TempDir dir;
    const auto diseases = test::LoadDiseases(dir.path(), kind.diseases);
    for (int sexIndex : {0, 1}) {
      TSilentDialog dialog;
      const TASBrec person = PersonFor(kind, sexIndex);
      TdiseaseTable ref(person, diseases.list, ri_survival, kind.maxDiseases, dialog, seReference);
      TdiseaseTable fast(person, diseases.list, ri_survival, kind.maxDiseases, dialog, seFast);
      ASSERT_GT(ref.nStates, 2) << kind.name;
      ExpectSameTables(fast, ref, kind.name + " start");
      for (int y = 0; y < kind.years; ++y) {
        ref.StateUpdate(25, smk_non, 120, 8, 0, 0, 0, No2OfYear(y), 10);
        fast.StateUpdate(25, smk_non, 120, 8, 0, 0, 0, No2OfYear(y), 10);
        ExpectSameTables(fast, ref,
                         kind.name + " sex " + std::to_string(sexIndex) + " year " + std::to_string(y + 1));
        if (::testing::Test::HasFailure()) return;  // one report per kind is enough
      }
    }
  }
}

// The flat table of the cohort run, on the states of a table built for another person, against
// the table's own fast step: the same values bit for bit, with one cache and one set of buffers
// serving both sexes in turn, through the cut at 110 and the years after it.
TEST(StepAgreement, FlatTableEqualsTheFastStep) {
  for (const auto& kind : TableKinds()) {
    test::TempDir dir;
    const auto diseases = test::LoadDiseases(dir.path(), kind.diseases);
    TSilentDialog dialog;
    TASBrec other = PersonFor(kind, 1);
    other.age = kind.startAge + 7;
    const TdiseaseTable prototype(other, diseases.list, ri_survival, kind.maxDiseases, dialog, seFast);
    ASSERT_GT(prototype.nStates, 2) << kind.name;
    TYearInputsCache cache;
    TStepScratch scratch(*prototype.Layout());
    for (int sexIndex : {0, 1, 0}) {
      const TASBrec person = PersonFor(kind, sexIndex);
      TdiseaseTable table(person, diseases.list, ri_survival, kind.maxDiseases, dialog, seFast);
      TFlatTable flat(prototype, prototype.Layout(), person,
                      prototype.LifeExpBar(person.age, static_cast<TSex>(person.sex)));
      const int years = kind.years + (kind.startAge > 100 ? 5 : 0);
      for (int y = 0; y <= years; ++y) {
        const std::string where =
            kind.name + " sex " + std::to_string(sexIndex) + " year " + std::to_string(y);
        EXPECT_EQ(flat.diseasePrevalence, table.diseasePrevalence) << where;
        EXPECT_EQ(flat.stagePrevalence, table.stagePrevalence) << where;
        EXPECT_EQ(flat.pDead, table.pDead) << where;
        const std::vector<std::tuple<std::string, double, double>> totals = {
            {"lifeYears", flat.lifeYears, table.lifeYears},
            {"diseaseYears", flat.diseaseYears, table.diseaseYears},
            {"healthyAge", flat.healthyAge, table.healthyAge},
            {"yll", flat.yll, table.yll},
            {"yld", flat.yld, table.yld},
            {"daly", flat.daly, table.daly}};
        for (const auto& [name, got, expected] : totals) EXPECT_EQ(got, expected) << where << " " << name;
        EXPECT_EQ(flat.ageNow, table.ageNow) << where;
        if (::testing::Test::HasFailure()) return;
        table.StateUpdate(25, smk_non, 120, 8, 0, 0, 0, No2OfYear(y), 10);
        flat.StateUpdate(25, smk_non, 120, 8, 0, 0, 0, No2OfYear(y), 10, cache, scratch);
      }
    }
  }
}

TEST(StepAgreement, MassLeavesOnlyThroughCombinationsWithoutAState) {
  // With five diseases and high incidence the alive states lose mass that no state receives.
  const auto kinds = TableKinds();
  const auto& kind = kinds[2];
  test::TempDir dir;
  const auto diseases = test::LoadDiseases(dir.path(), kind.diseases);
  TSilentDialog dialog;
  TdiseaseTable t(PersonFor(kind, 0), diseases.list, ri_survival, 4, dialog, seFast);
  double total = 0;
  for (int y = 0; y < 15; ++y) t.StateUpdate(25, smk_non, 120, 8, 0, 0, 0, No2OfYear(y), 10);
  for (int k = 0; k < t.nStates; ++k) total += t.Probability(k);
  EXPECT_LT(total, 1.0 - 1e-6);
  EXPECT_GT(total, 0.5);
}

TEST(StepAgreement, TablesOnSeveralThreadsShareTheDiseaseList) {
  const auto kinds = TableKinds();
  const auto& kind = kinds[1];
  test::TempDir dir;
  const auto diseases = test::LoadDiseases(dir.path(), kind.diseases);
  auto run = [&](int sexIndex, TStepEngine engine, std::vector<double>& out) {
    TSilentDialog dialog;
    TdiseaseTable t(PersonFor(kind, sexIndex), diseases.list, ri_survival, 4, dialog, engine);
    for (int y = 0; y < 20; ++y) t.StateUpdate(25, smk_non, 120, 8, 0, 0, 0, No2OfYear(y), 10);
    for (int k = 0; k < t.nStates; ++k) out.push_back(t.Probability(k));
    out.push_back(t.lifeYears);
  };
  std::vector<double> serial[4], parallel[4];
  const TStepEngine engines[4] = {seFast, seFast, seReference, seFast};
  for (int i = 0; i < 4; ++i) run(i % 2, engines[i], serial[i]);
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) threads.emplace_back([&, i] { run(i % 2, engines[i], parallel[i]); });
  for (auto& th : threads) th.join();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(parallel[i], serial[i]) << i;
}

}  // namespace
}  // namespace vantrosk
