#include "engine/Psa.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>

#include "engine/CohortRun.h"
#include "engine/ConcentrationScenario.h"
#include "engine/SetupRows.h"
#include "engine/Tool64.h"
#include "engine/TrajectoryRun.h"
#include "model/Utils.h"
#include "platform/Convert.h"
#include "platform/Dialog.h"
#include "platform/Errors.h"
#include "platform/ParallelFor.h"
#include "platform/Task.h"
#include "results/PrevalenceGrids.h"
#include "riskfactors/PsaSampling.h"
#include "riskfactors/ReferenceExposureLoader.h"

namespace vantrosk {
namespace {

// The pollutant's relative-risk tables of a disease's incidence, one per state that has one.
std::vector<TRRdata*> PollutantTables(const TDisease& disease, TRiskFactorType pollutant) {
  std::vector<TRRdata*> out;
  for (const auto& state : disease.states) {
    if (static_cast<int>(state->risks.size()) <= rt_incidence) continue;
    TRisk* incidence = state->risks[rt_incidence].get();
    if (incidence && incidence->RelRisk(pollutant)) out.push_back(incidence->RelRisk(pollutant));
  }
  return out;
}

int AgeGroupIndex(const TRRdata& table, double lowerAge) {
  for (int a = 0; a < table.nA; ++a)
    if (table.ageBounds[static_cast<size_t>(a)] == static_cast<float>(lowerAge)) return a;
  return -1;
}

std::vector<TResultDisease> ResultDiseasesOf(const TDiseaseList& list) {
  std::vector<TResultDisease> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back({list[i].disease, list[i].StateCount()});
  return out;
}

// What every draw shares: the run's trajectories, weights and economic inputs.
struct TPsaContext {
  const TTool64* tool = nullptr;
  TRiskFactorType pollutant = rf_no2;
  std::vector<TPsaParameter> parameters;
  std::vector<TResultDisease> resultDiseases;
  std::vector<TDiseases> rowDiseases;
  TCostMap combined;
  TEconomicInputs economics;
  TReferenceExposure reference;
  bool needReference = false;
  double threshold = kDefaultBreakEvenThreshold;
};

// The figures of one run from its sums, with the given costs per case and weights.
// `baseline` and `scenario`: probability grids laid out by the run's first table.
TPsaDraw Figures(const TPsaContext& c, const TCohortSums& sums, const TCostMap& combined,
                 const std::vector<TQolWeights>& qol, TStringGrid baseline, TStringGrid scenario) {
  const int startYear = c.tool->runSpec.startYear;
  // Only the draw's figures are kept: the grids hold the values they are computed from.
  WriteCohortPrevalence(baseline, sums.baselineDisease.data, false, c.resultDiseases, startYear, false);
  WriteCohortPrevalence(scenario, sums.scenarioDisease.data, false, c.resultDiseases, startYear, false);
  TEconomicInputs economics = c.economics;
  economics.threshold = c.threshold;
  const TQalyTotals qalys = CohortQalys(sums.lived, QolByDisease(qol), economics.healthRateTenths);
  const TEconomicSummary e = EconomicSummary(qalys, baseline, scenario, combined, c.rowDiseases, economics);
  // A draw far in a distribution's tail can overflow where the central run does not.
  if (const std::string why = NonFiniteFigure(e); !why.empty())
    throw std::runtime_error("A draw's results cannot be computed: " + why +
                             " (beyond the range of numbers)");
  TPsaDraw d;
  d.lifeExpectancyGain = sums.lifeExpectancyScenario - sums.lifeExpectancyBaseline;
  d.dalyGain = sums.dalyBaseline - sums.dalyScenario;
  d.qalyDifference = e.qalyDifference;
  d.costDifference = e.costDifference;
  d.icer = e.icer;
  d.breakEvenCost = e.thresholds.front().breakEvenCost;
  return d;
}

std::vector<TQolWeights> QolWeights(const TDiseaseList& list) {
  std::vector<TQolWeights> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back({list[i].disease, list[i].qolMale, list[i].qolFemale});
  return out;
}

TPsaContext MakeContext(const TTool64& tool, const TCohortRun& run, double threshold) {
  TPsaContext c;
  c.tool = &tool;
  c.pollutant = tool.riskFactor;
  c.resultDiseases = ResultDiseasesOf(tool.diseaseList);
  c.rowDiseases = CostRowDiseases(tool.CostMaps());
  c.combined = tool.combinedCosts;
  c.economics = run.economics;
  c.threshold = threshold;
  return c;
}

// A worker's own disease list and the relative-risk tables the draws change.
class TPsaWorker {
 public:
  explicit TPsaWorker(const TPsaContext& c) : c_(c) {
    const TTool64& tool = *c.tool;
    TDiseaseList::TRunChoices choices;
    choices.activeRF = tool.activeRiskFactors;
    choices.riskFactor = tool.riskFactor;
    TStringList used;
    TSilentDialog silent;
    if (!list_.getDiseaseList(tool.diseasesListPath, choices, used, silent))
      throw std::runtime_error("cannot load the diseases of " + tool.diseasesListPath.string());
    double reduction = 0;
    if (TryStrToFloat(tool.SetupValue(kKeyRrReduction), reduction) && reduction != 0) {
      list_.scaleASB((100 - reduction) / 100, c.pollutant, c.reference);
      reductionPower_ = (100 - reduction) / 100;
    }
    for (const auto& p : c.parameters) {
      if (p.kind != TPsaParameter::pkRelativeRisk) continue;
      for (TRRdata* t : PollutantTables(list_[p.diseaseIndex], c.pollutant))
        targets_.push_back({t, t->relativeRisks, AgeGroupIndex(*t, p.lowerAge), &p - c.parameters.data()});
    }
    // A concentration scenario's arm: the changes of the drawn coefficients.
    TScenario scenario;
    std::string why;
    if (ScenarioOfSetup([&](const std::string& key) { return tool.SetupValue(key); }, scenario, why) &&
        scenario.type != stShare)
      scenario_ = std::make_unique<TConcentrationScenario>(list_, c.pollutant, scenario);
  }

  TPsaDraw Run(const std::vector<double>& values) {
    // Relative risks: each age group's values raised to ln(drawn) / ln(central), from the
    // values as loaded, then the diseases with a varied relative risk recalibrated.
    std::vector<bool> recalibrate(static_cast<size_t>(list_.Count()), false);
    for (TTarget& t : targets_) {
      const TPsaParameter& p = c_.parameters[static_cast<size_t>(t.parameter)];
      const double v = values[static_cast<size_t>(t.parameter)];
      const double power = v == p.central ? 1.0 : std::log(v) / std::log(p.central);
      t.power = power;
      const size_t perGroup = static_cast<size_t>(t.table->nS * t.table->nC);
      for (size_t k = 0; k < perGroup; ++k) {
        const size_t at = static_cast<size_t>(t.ageGroup) * perGroup + k;
        t.table->relativeRisks[at] =
            power == 1.0 ? t.original[at] : static_cast<float>(std::pow(t.original[at], power));
      }
      if (p.upper95 > p.lower95) recalibrate[static_cast<size_t>(p.diseaseIndex)] = true;
    }
    for (int i = 0; i < list_.Count(); ++i)
      if (recalibrate[static_cast<size_t>(i)]) list_[i].scaleASB(1.0, c_.pollutant, c_.reference);

    // Disability weights enter the DALYs of the run itself.
    for (size_t i = 0; i < c_.parameters.size(); ++i) {
      const TPsaParameter& p = c_.parameters[i];
      if (p.kind == TPsaParameter::pkDisabilityWeight)
        list_[p.diseaseIndex].disabilityWeights[static_cast<size_t>(p.stage - 1)] = values[i];
    }

    const TTool64& tool = *c_.tool;
    TCohortRunInputs in;
    in.trajectories = &tool.trajectories.trjList;
    in.scenarioWeights = tool.trajectories.interventionWeights.get();
    in.diseases = list_.Pointers();
    in.runSpec = &tool.runSpec;
    in.hasMultiStage = false;
    in.threads = 1;
    TStringGrid baseline, scenario;
    in.firstTable = [&](const TdiseaseTable& table) {
      const std::string header = std::to_string(tool.runSpec.startYear);
      table.writePrevalence(baseline, 1, 0, header);
      table.writePrevalence(scenario, 1, 0, header);
    };
    TRecordingDialog quiet;
    TCohortSums sums = RunTrajectories(in, quiet);
    if (scenario_ && sums.ok) {
      // The scenario arm: the drawn relative risks changed by the drawn coefficients.
      in.firstTable = nullptr;
      scenario_->Apply([&](const TRRdata* table, int ageGroup) {
        for (const TTarget& t : targets_)
          if (t.table == table && t.ageGroup == ageGroup) return t.power * reductionPower_;
        return reductionPower_;
      });
      const TCohortSums lowered = RunTrajectories(in, quiet);
      scenario_->Restore();
      sums = CombineArms(std::move(sums), lowered);
    }
    if (!sums.ok) throw std::runtime_error("a draw's cohort run failed");

    TCostMap combined = c_.combined;
    std::vector<TQolWeights> qol = QolWeights(list_);
    for (size_t i = 0; i < c_.parameters.size(); ++i) {
      const TPsaParameter& p = c_.parameters[i];
      const TDiseases d = list_[p.diseaseIndex].disease;
      if (p.kind == TPsaParameter::pkCost) combined[d] *= values[i];
      if (p.kind == TPsaParameter::pkQol)
        (p.sex == 0 ? qol[static_cast<size_t>(p.diseaseIndex)].male
                    : qol[static_cast<size_t>(p.diseaseIndex)].female) = values[i];
    }
    TPsaDraw draw = Figures(c_, sums, combined, qol, std::move(baseline), std::move(scenario));
    draw.parameters = values;
    return draw;
  }

 private:
  struct TTarget {
    TRRdata* table;
    std::vector<float> original;  // the table as loaded
    int ageGroup;
    std::ptrdiff_t parameter;
    double power = 1;  // of the current draw
  };
  const TPsaContext& c_;
  TDiseaseList list_;
  std::vector<TTarget> targets_;
  std::unique_ptr<TConcentrationScenario> scenario_;  // a concentration scenario's arm, else none
  double reductionPower_ = 1;  // the setup's reduction of the relative risks, as a power
};

}  // namespace

std::vector<TPsaParameter> PsaParameters(const TTool64& tool, const TUncertainty& uncertainty) {
  std::vector<TPsaParameter> out;
  const TDiseaseList& list = tool.diseaseList;
  for (int i = 0; i < list.Count(); ++i) {
    const TDisease& disease = list[i];
    const TDiseaseUncertainty* u = uncertainty.Find(disease.disease);
    if (!u) continue;
    const std::string code = DiseaseFileCode(disease.disease);
    auto fail = [&](const std::string& what) {
      throw EDataFileError(uncertainty.file.string(), u->line, code + ": " + what);
    };
    for (const TRrUncertainty& r : u->relativeRisks) {
      const auto tables = PollutantTables(disease, tool.riskFactor);
      if (tables.empty()) fail("the disease has no relative-risk table for the pollutant");
      for (const TRRdata* t : tables)
        if (AgeGroupIndex(*t, r.lowerAge) < 0)
          fail("the relative-risk table has no age group from age " + NumberText(r.lowerAge));
      TPsaParameter p;
      p.kind = TPsaParameter::pkRelativeRisk;
      p.name = p.stream = "rr:" + code + ":" + NumberText(r.lowerAge);
      p.diseaseIndex = i;
      p.central = r.central;
      p.lower95 = r.lower95;
      p.upper95 = r.upper95;
      p.lowerAge = r.lowerAge;
      out.push_back(p);
    }
    TPsaParameter cost;
    cost.kind = TPsaParameter::pkCost;
    cost.name = cost.stream = "cost:" + code;
    cost.diseaseIndex = i;
    cost.spread = u->costRelativeSE;
    out.push_back(cost);
    for (int sex = 0; sex < 2; ++sex) {
      TPsaParameter q;
      q.kind = TPsaParameter::pkQol;
      q.stream = "qol:" + code;
      q.name = q.stream + (sex == 0 ? ":male" : ":female");
      q.diseaseIndex = i;
      q.sex = sex;
      q.central = sex == 0 ? disease.qolMale : disease.qolFemale;
      q.spread = u->qolSE;
      if (!BetaIsDefined(q.central, q.spread))
        fail("no beta distribution has the mean " + NumberText(q.central) + " and the standard error " +
             NumberText(q.spread));
      out.push_back(q);
    }
    for (size_t s = 0; s < disease.disabilityWeights.size(); ++s) {
      TPsaParameter w;
      w.kind = TPsaParameter::pkDisabilityWeight;
      w.name = w.stream = "dw:" + code + ":" + std::to_string(s + 1);
      w.diseaseIndex = i;
      w.stage = static_cast<int>(s) + 1;
      w.central = disease.disabilityWeights[s];
      w.spread = u->disabilityWeightSE;
      if (!BetaIsDefined(w.central, w.spread))
        fail("no beta distribution has the mean " + NumberText(w.central) + " (disability weight of stage " +
             std::to_string(s + 1) + ") and the standard error " + NumberText(w.spread));
      out.push_back(w);
    }
  }
  return out;
}

std::vector<double> DrawParameters(const std::vector<TPsaParameter>& parameters, std::uint64_t seed,
                                   int draw) {
  std::vector<double> values;
  values.reserve(parameters.size());
  for (const TPsaParameter& p : parameters) {
    TDrawRandom random(seed, static_cast<std::uint64_t>(draw), p.stream);
    switch (p.kind) {
      case TPsaParameter::pkRelativeRisk:
        values.push_back(SampleLogNormal95(random, p.central, p.lower95, p.upper95));
        break;
      case TPsaParameter::pkCost:
        values.push_back(SampleGamma(random, 1.0, p.spread));
        break;
      case TPsaParameter::pkQol:
      case TPsaParameter::pkDisabilityWeight:
        values.push_back(SampleBeta(random, p.central, p.spread));
        break;
    }
  }
  return values;
}

TPsaDraw DeterministicFigures(const TTool64& tool, const TCohortRun& run, double threshold) {
  return Figures(MakeContext(tool, run, threshold), run.sums, tool.combinedCosts,
                 QolWeights(tool.diseaseList), tool.grids.StringGrid3, tool.grids.StringGrid6);
}

std::vector<int> ShardDrawNumbers(const TPsaOptions& options) {
  std::vector<int> numbers;
  const int step = std::max(1, options.shards);
  for (int number = std::max(1, options.shard); number <= options.draws; number += step)
    numbers.push_back(number);
  return numbers;
}

TPsaResults RunPsa(const TTool64& tool, const TCohortRun& run, const TUncertainty& uncertainty,
                   const TPsaOptions& options, TTask& task) {
  TDialog& dialog = task.Dialog();
  TPsaContext c = MakeContext(tool, run, options.threshold);
  c.parameters = PsaParameters(tool, uncertainty);
  double reduction = 0;
  const bool reduced = TryStrToFloat(tool.SetupValue(kKeyRrReduction), reduction) && reduction != 0;
  bool varied = false;
  for (const auto& p : c.parameters)
    varied |= p.kind == TPsaParameter::pkRelativeRisk && p.upper95 > p.lower95;
  // Without a parameter the draws would report intervals of width 0 as if they were a finding.
  if (c.parameters.empty())
    throw EDataFileError(uncertainty.file.string(), 0,
                         "none of the run's diseases has a block of parameters to draw");
  if (reduced || varied) c.reference = LoadReferenceExposure(tool.baseFolder, tool.riskFactor, dialog);

  TPsaResults results;
  results.seed = options.seed;
  results.threshold = options.threshold;
  results.cohortSize = TCohortRun::ExposedCohortSize(tool.runSpec, tool.trajectories);
  results.currency = tool.diseaseList.CurrencyUnit();
  for (const auto& p : c.parameters) results.parameterNames.push_back(p.name);
  const std::vector<int> numbers = ShardDrawNumbers(options);
  const int n = static_cast<int>(numbers.size());
  results.draws.resize(static_cast<size_t>(n));

  // One copy of the disease list per thread, made when the thread takes its first draw.
  const int threads = LoopThreads(options.threads, n);
  std::vector<std::unique_ptr<TPsaWorker>> workers(static_cast<size_t>(threads));
  task.SetProgress(0);
  const TLoopOutcome loop = ParallelFor(
      n, threads, &task,
      [&](int i, int slot) {
        auto& worker = workers[static_cast<size_t>(slot)];
        if (!worker) worker = std::make_unique<TPsaWorker>(c);
        results.draws[static_cast<size_t>(i)] =
            worker->Run(DrawParameters(c.parameters, options.seed, numbers[static_cast<size_t>(i)]));
        return true;
      },
      [&](int done) { task.SetProgress(static_cast<double>(done) / n); });
  if (loop.cancelled) throw ECancelled();
  return results;
}

}  // namespace vantrosk
