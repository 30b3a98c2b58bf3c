#include "engine/TrajectoryRun.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "engine/FlatTable.h"
#include "engine/RiskTraj.h"
#include "engine/RunSpec.h"
#include "engine/StepLayout.h"
#include "engine/YearStep.h"
#include "model/Disease.h"
#include "platform/Dialog.h"
#include "platform/ParallelFor.h"

namespace vantrosk {
namespace {

// What one trajectory leaves for the sums; per-year values are laid out year after year.
struct TTrajectoryResult {
  std::vector<double> disease;     // [year x diseases + disease]
  std::vector<double> stage;       // [year x stages + stage], multi-stage runs only
  std::vector<double> dead;        // [year]
  std::vector<double> aliveEnd;    // [simulated year]: before the cut at age 110
  std::vector<double> diseaseEnd;  // [simulated year x diseases + disease]: the same moment
  double lifeExpectancy = 0;       // start age + life-years
  double daly = 0;
  bool simulated = false;  // the trajectory was taken up (its table built)
  bool hasStates = true;
  TRecordingDialog messages;  // what the table said, replayed by the calling thread
};

// What the fast step's trajectories share: the first trajectory's table (its states, layout and
// disease queries; its messages are the first trajectory's), and per thread the year inputs
// already computed and the step's buffers.
struct TFastRun {
  std::unique_ptr<TdiseaseTable> prototype;
  std::map<std::pair<int, int>, double> lifeExpectancy;  // the prototype's LifeExpBar by (age, sex)
  struct TThread {
    TYearInputsCache cache;
    std::unique_ptr<TStepScratch> scratch;
  };
  std::vector<TThread> threads;
};

// The years of trajectory j on `table` (a TdiseaseTable or a TFlatTable at its start);
// `advance(values)` moves it one year. `yearDone(units)` is called after every simulated year.
template <typename TTable, typename Advance, typename YearDone>
void SimulateYears(const TCohortRunInputs& in, const TRiskTraj& traj, int j, int years, TTable& table,
                   TTrajectoryResult& out, Advance&& advance, YearDone&& yearDone) {
  // Every trajectory starts from its own first values; a year beyond its values keeps the last.
  std::array<float, kRiskFactorCount> yearValues{};
  auto takeValues = [&](int l) {
    for (int m = 0; m < kRiskFactorCount; ++m) {
      const auto& v = traj.rfValues[static_cast<size_t>(m)];
      if (traj.activeRF[static_cast<size_t>(m)] && l < static_cast<int>(v.size()))
        yearValues[static_cast<size_t>(m)] = static_cast<float>(v[static_cast<size_t>(l)]);
    }
    if (IsValidRiskFactor(traj.riskType) && l < static_cast<int>(traj.values.size()))
      yearValues[static_cast<size_t>(traj.riskType)] =
          static_cast<float>(traj.values[static_cast<size_t>(l)]);
  };
  takeValues(0);

  // Shares above 1 only come from inconsistent disease data; they count as 0 after the first
  // trajectory.
  const bool checkShares = j > 0;
  auto append = [&](std::vector<double>& to, std::vector<double>& shares) {
    if (checkShares)
      for (double& v : shares)
        if (v > 1) v = 0;
    to.insert(to.end(), shares.begin(), shares.end());
  };
  auto keep = [&] {
    append(out.disease, table.diseasePrevalence);
    if (in.hasMultiStage) append(out.stage, table.stagePrevalence);
    out.dead.push_back(table.pDead);
  };
  keep();
  for (int l = 1; l < years; ++l) {
    takeValues(l);
    advance(yearValues);
    keep();
    out.aliveEnd.push_back(table.aliveAtStepEnd);
    const size_t at = out.diseaseEnd.size();
    out.diseaseEnd.insert(out.diseaseEnd.end(), table.diseaseAtStepEnd.begin(), table.diseaseAtStepEnd.end());
    if (checkShares)
      for (size_t c = at; c < out.diseaseEnd.size(); ++c)
        if (out.diseaseEnd[c] > 1) out.diseaseEnd[c] = 0;
    yearDone(l == 1 ? 2 : 1);
  }
}

// The simulation of trajectory j on `thread`. `yearDone(units)` is called after every simulated year.
template <typename YearDone>
void SimulateTrajectory(const TCohortRunInputs& in, const TASBrec& base, int j, int years,
                        TTrajectoryResult& out, TFastRun& fast, int thread, YearDone&& yearDone) {
  const TRiskTraj& traj = *(*in.trajectories)[static_cast<size_t>(j)];
  TASBrec record = base;
  traj.WriteToASB(record);
  auto v = [](const std::array<float, kRiskFactorCount>& values, TRiskFactorType f) {
    return values[static_cast<size_t>(f)];
  };
  if (in.engine == seReference) {
    TdiseaseTable table(record, in.diseases, ri_survival, 4, out.messages, in.engine);
    out.simulated = true;
    if (table.nStates == 0) {
      out.hasStates = false;
      return;
    }
    if (j == 0 && in.firstTable) in.firstTable(table);
    SimulateYears(
        in, traj, j, years, table, out,
        [&](const auto& y) {
          table.StateUpdate(v(y, rf_bmi), smk_non, v(y, rf_bp), v(y, rf_salt), 0.0f, v(y, rf_oh), v(y, rf_pa),
                            v(y, rf_no2), v(y, rf_pm25));
        },
        yearDone);
    out.lifeExpectancy = record.age + table.lifeYears;
    out.daly = table.daly;
    return;
  }
  const TdiseaseTable& prototype = *fast.prototype;
  out.simulated = true;
  if (prototype.nStates == 0) {
    out.hasStates = false;
    return;
  }
  if (j == 0 && in.firstTable) in.firstTable(prototype);
  TFastRun::TThread& own = fast.threads[static_cast<size_t>(thread)];
  if (!own.scratch) own.scratch = std::make_unique<TStepScratch>(*prototype.Layout());
  TFlatTable table(prototype, prototype.Layout(), record, fast.lifeExpectancy.at({record.age, record.sex}));
  SimulateYears(
      in, traj, j, years, table, out,
      [&](const auto& y) {
        table.StateUpdate(v(y, rf_bmi), smk_non, v(y, rf_bp), v(y, rf_salt), 0.0f, v(y, rf_oh), v(y, rf_pa),
                          v(y, rf_no2), v(y, rf_pm25), own.cache, *own.scratch);
      },
      yearDone);
  out.lifeExpectancy = record.age + table.lifeYears;
  out.daly = table.daly;
}

}  // namespace

TASBrec CohortPersonRecord(const TS64runSpec& runSpec) {
  TASBrec r;
  r.bmi = 15;
  r.bpSys = 80;
  r.salt = 0.01;
  r.oh = r.boh = r.pa = 0;
  r.no2 = 0.4;
  r.pm25 = 3.04;
  r.smkStatus = 4;
  r.measure = 21;
  r.initByPrevalence = 1;
  r.setRFArrays();
  for (int f = 0; f < kRiskFactorCount; ++f) {
    if (!runSpec.activeRF[static_cast<size_t>(f)]) continue;
    r.startValue[static_cast<size_t>(f)] = runSpec.rfValues[static_cast<size_t>(f)];
    r.activeRF[static_cast<size_t>(f)] = true;
  }
  r.age = runSpec.age;
  r.ageGroup = std::min(runSpec.age / 5, 15);
  r.yearIndex = 0;
  r.sex = sx_male;
  return r;
}

TCohortSums RunTrajectories(const TCohortRunInputs& in, TDialog& dialog) {
  const auto& trajectories = *in.trajectories;
  const int n = static_cast<int>(trajectories.size());
  const int years = in.runSpec->stopYear + 1 - in.runSpec->startYear;
  const int nDiseases = static_cast<int>(in.diseases.size());
  int nStages = 0;  // flat stage order of the state tables
  for (const TDisease* d : in.diseases) nStages += d->StateCount();

  TCohortSums sums;
  const TASBrec base = CohortPersonRecord(*in.runSpec);
  std::vector<TTrajectoryResult> results(static_cast<size_t>(n));
  // The results' room is taken here, on the calling thread: a worker thread growing a heap of
  // its own for them costs more system calls than their years take to compute.
  const size_t count = static_cast<size_t>(std::max(years, 0));
  for (TTrajectoryResult& r : results) {
    r.disease.reserve(count * static_cast<size_t>(nDiseases));
    if (in.hasMultiStage) r.stage.reserve(count * static_cast<size_t>(nStages));
    r.dead.reserve(count);
    r.aliveEnd.reserve(count);
    r.diseaseEnd.reserve(count * static_cast<size_t>(nDiseases));
  }

  dialog.SetProgress(0);
  // Progress after year l of trajectory j: (j x Y + l + 1) x step, in single precision.
  const float step = n > 0 && years > 0 ? 100.0f / static_cast<float>(n * years) : 0.0f;
  auto position = [&](long units) { return static_cast<int>(std::lround(static_cast<float>(units) * step)); };

  const int threads = LoopThreads(in.threads, n);
  // The fast step's trajectories run on the states of the first trajectory's table.
  TFastRun fast;
  fast.threads.resize(static_cast<size_t>(threads));
  if (in.engine == seFast && n > 0) {
    TASBrec first = base;
    trajectories.front()->WriteToASB(first);
    fast.prototype = std::make_unique<TdiseaseTable>(first, in.diseases, ri_survival, 4,
                                                     results.front().messages, in.engine);
    // The reference life expectancy of each start age and sex, before the threads share it.
    for (const auto& trajectory : trajectories) {
      TASBrec record = base;
      trajectory->WriteToASB(record);
      const auto [at, added] = fast.lifeExpectancy.try_emplace({record.age, record.sex}, 0.0);
      if (added) at->second = fast.prototype->LifeExpBar(record.age, static_cast<TSex>(record.sex));
    }
  }
  // On one thread the bar moves after every simulated year; on several, after every trajectory
  // (a lock per year would cost more than the years themselves).
  long units = 0;
  const TLoopOutcome loop = ParallelFor(
      n, threads, in.task,
      [&](int j, int slot) {
        auto& result = results[static_cast<size_t>(j)];
        if (threads == 1) {
          units = static_cast<long>(j) * years;
          SimulateTrajectory(in, base, j, years, result, fast, slot,
                             [&](long u) { dialog.SetProgress(position(units += u)); });
        } else {
          SimulateTrajectory(in, base, j, years, result, fast, slot, [](long) {});
        }
        return result.hasStates;
      },
      [&](int done) {
        if (threads > 1) dialog.SetProgress(position(static_cast<long>(done) * years));
      });

  // Messages of the tables, and the first table without states, in trajectory order.
  int simulated = n;
  for (int j = 0; j < n; ++j) {
    auto& r = results[static_cast<size_t>(j)];
    for (const auto& m : r.messages.messages) dialog.MessageDlg(m.text, m.type, m.buttons);
    if (!r.simulated || !r.hasStates) {
      simulated = j;
      break;
    }
  }
  sums.tablesOk = simulated == n;
  sums.cancelled = simulated < n && loop.cancelled;

  sums.baselineDisease = T2dArray(years, nDiseases + 1);
  sums.scenarioDisease = T2dArray(years, nDiseases + 1);
  sums.baselineStage = T2dArray(years, nStages + 1);
  sums.scenarioStage = T2dArray(years, nStages + 1);
  sums.baselineAlive.assign(static_cast<size_t>(std::max(years, 0)), 0.0);
  sums.scenarioAlive.assign(static_cast<size_t>(std::max(years, 0)), 0.0);

  for (int j = 0; j < simulated; ++j) {
    const auto& r = results[static_cast<size_t>(j)];
    // Weights are single-precision shares: taken as such, a scenario weight that equals its
    // baseline weight adds exactly the same amounts (a 0 % scenario differs in nothing).
    const double w = static_cast<float>(trajectories[static_cast<size_t>(j)]->weight);
    const double v = static_cast<float>(in.scenarioWeights->data[static_cast<size_t>(j)]);
    sums.weightSum += static_cast<float>(w);
    for (int y = 0; y < years; ++y) {
      auto& bd = sums.baselineDisease.data[static_cast<size_t>(y)];
      auto& sd = sums.scenarioDisease.data[static_cast<size_t>(y)];
      const double* q = r.disease.data() + static_cast<size_t>(y) * static_cast<size_t>(nDiseases);
      for (int c = 0; c < nDiseases; ++c) {
        bd[static_cast<size_t>(c)] += w * q[static_cast<size_t>(c)];
        sd[static_cast<size_t>(c)] += v * q[static_cast<size_t>(c)];
      }
      const double dead = r.dead[static_cast<size_t>(y)];
      bd[static_cast<size_t>(nDiseases)] += w * dead;
      sd[static_cast<size_t>(nDiseases)] += v * dead;
      sums.baselineAlive[static_cast<size_t>(y)] += w * (1.0 - dead);
      sums.scenarioAlive[static_cast<size_t>(y)] += v * (1.0 - dead);
      if (in.hasMultiStage) {
        auto& bs = sums.baselineStage.data[static_cast<size_t>(y)];
        auto& ss = sums.scenarioStage.data[static_cast<size_t>(y)];
        const double* s = r.stage.data() + static_cast<size_t>(y) * static_cast<size_t>(nStages);
        for (int c = 0; c < nStages; ++c) {
          bs[static_cast<size_t>(c)] += w * s[static_cast<size_t>(c)];
          ss[static_cast<size_t>(c)] += v * s[static_cast<size_t>(c)];
        }
        bs[static_cast<size_t>(nStages)] += w * dead;
        ss[static_cast<size_t>(nStages)] += v * dead;
      }
    }
    sums.lifeExpectancyBaseline += w * r.lifeExpectancy;
    sums.lifeExpectancyScenario += v * r.lifeExpectancy;
    sums.dalyBaseline += w * r.daly;
    sums.dalyScenario += v * r.daly;
  }
  sums.lived.reserve(static_cast<size_t>(simulated));
  for (int j = 0; j < simulated; ++j) {
    const TRiskTraj& trj = *trajectories[static_cast<size_t>(j)];
    auto& r = results[static_cast<size_t>(j)];
    sums.lived.push_back({trj.sexGp, static_cast<float>(trj.weight),
                          static_cast<float>(in.scenarioWeights->data[static_cast<size_t>(j)]),
                          std::move(r.aliveEnd), std::move(r.diseaseEnd), nDiseases,
                          static_cast<double>(trj.age)});
  }
  sums.ok = sums.tablesOk && std::fabs(sums.weightSum - 1.0f) < 0.0001f;
  return sums;
}

}  // namespace vantrosk
