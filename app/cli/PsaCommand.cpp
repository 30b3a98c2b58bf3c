// "psa": probabilistic sensitivity analysis of a cohort run. The deterministic run first (with
// all its files), then N draws of the uncertain parameters of the pollutant's uncertainty file,
// each a full cohort run; the draws, their summary, the acceptability curve and the cost-effectiveness plane
// go to the run folder, the summary to stdout (one JSON object with --json).
// "--shard i/n" computes draws i, i+n, ... into psa_shard.json of its own run folder, and
// "psa merge" makes the whole PSA of the shards; "--slurm N-TASKS" writes the sbatch scripts of
// the shards as a Slurm job array and of the merge (and submits them with --submit).

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "cli/Commands.h"
#include "cli/Drawing.h"
#include "cli/SignalCancel.h"
#include "engine/CohortRun.h"
#include "engine/Psa.h"
#include "engine/Tool64.h"
#include "jobs/BatchPlan.h"
#include "jobs/CohortJob.h"
#include "jobs/JobErrors.h"
#include "jobs/ProgramFolder.h"
#include "jobs/PsaJob.h"
#include "jobs/PsaShards.h"
#include "jobs/SlurmScripts.h"
#include "model/ReferenceExposure.h"
#include "platform/ConsoleDialog.h"
#include "platform/Convert.h"
#include "platform/FileUtil.h"
#include "platform/Task.h"
#include "platform/TextCodec.h"

namespace vantrosk::cli {
namespace {

namespace fs = std::filesystem;

struct TPsaCommandOptions {
  std::string pollutant;
  std::string base;
  std::string area;
  std::string setupFile;
  std::vector<std::string> sets;
  std::string scenario, scenarioValue;  // --scenario, --value
  bool json = false;
  int threads = 0;
  int draws = 1000;
  std::uint64_t seed = 1;
  std::vector<double> wtp;
  double threshold = -1;  // negative: the setup's "Cost-effectiveness threshold (per QALY)"
  std::string shard;
  std::string record;  // a file to write the run folder's path into
  // Slurm
  int slurmTasks = 0;
  bool submit = false;
  int cpusPerTask = 1;
  std::vector<std::string> sbatchOptions;
  std::string slurmDir;
};

struct TPsaMergeOptions {
  std::vector<std::string> shards;
  std::string record;
  bool json = false;
};

int Fail(const std::string& message, int status = 1) {
  std::fprintf(stderr, "Error: %s\n", message.c_str());
  return status;
}
int Fail(int status, const std::string& message) {
  return Fail(message, status);
}

nlohmann::json OrNull(const std::optional<double>& v) {
  return v ? nlohmann::json(*v) : nlohmann::json(nullptr);
}

nlohmann::json FiguresJson(const TPsaDraw& d) {
  return {{"lifeExpectancyGain", d.lifeExpectancyGain},
          {"dalyGain", d.dalyGain},
          {"qalyDifference", d.qalyDifference},
          {"costDifference", d.costDifference},
          {"icer", OrNull(d.icer)},
          {"breakEvenCost", OrNull(d.breakEvenCost)}};
}

int PrintPsa(const std::string& folder, const TPsaResults& results, const std::vector<TCeacPoint>& ceac,
             const std::vector<std::string>& files, double seconds, bool json,
             const std::vector<std::string>& messages);

// The run folder's path on one line, for "psa merge" (an array task's run folder is named by
// the time it started).
void WriteRecord(const std::string& record, const fs::path& folder) {
  try {
    WriteFileAtomically(record, folder.string() + "\n");
  } catch (const EFileError& e) {
    throw ERunError(e.what());
  }
}

int PrintShard(const std::string& folder, const TPsaCommandOptions& o, const TPsaOutcome& outcome,
               double seconds, const std::vector<std::string>& messages) {
  if (o.json) {
    const nlohmann::json j = {{"ok", true},
                              {"runFolder", folder},
                              {"shard", o.shard},
                              {"draws", outcome.numbers},
                              {"files", outcome.files},
                              {"seconds", seconds},
                              {"messages", messages}};
    std::printf("%s\n", j.dump(2).c_str());
    return 0;
  }
  std::printf("Run folder: %s\n", folder.c_str());
  std::printf(
      "Shard %s: %zu of %d draws, seed %llu, run time %.2f s; psa merge makes the whole PSA of its shards\n",
      o.shard.c_str(), outcome.numbers.size(), o.draws, static_cast<unsigned long long>(o.seed), seconds);
  return 0;
}

// The absolute form of an option's path, for a script that runs elsewhere.
std::string Absolute(const std::string& path) {
  return path.empty() ? path : fs::absolute(path).lexically_normal().string();
}

// "--slurm N": the shards as a job array and the merge, as scripts (submitted with --submit).
int WritePsaSlurm(const TPsaCommandOptions& o, const fs::path& base) {
  if (o.slurmTasks > o.draws)
    throw EUsageError("--slurm " + std::to_string(o.slurmTasks) + " is more tasks than the " +
                      std::to_string(o.draws) + " draws");
  if (!o.shard.empty()) throw EUsageError("--slurm makes the shards itself: leave out --shard");
  if (o.submit && FindSbatch().empty())
    throw EUsageError(
        "sbatch is not on PATH: --submit needs Slurm's client here (or leave out --submit and run "
        "the printed command on a machine of the cluster)");
  TSlurmJob job;
  job.name = "vantrosk-psa";
  job.tasks = o.slurmTasks;
  job.cpusPerTask = o.cpusPerTask;
  job.options = o.sbatchOptions;
  job.folder =
      fs::absolute(o.slurmDir.empty() ? fs::current_path() : fs::path(o.slurmDir)).lexically_normal();
  job.stem = "psa";
  job.description = "Vantrosk PSA of " + o.pollutant + ": " + std::to_string(o.draws) + " draws in " +
                    std::to_string(o.slurmTasks) + " shards, seed " + std::to_string(o.seed);
  const std::string cli = RunningProgram().string();
  const std::string tasks = std::to_string(o.slurmTasks);
  auto shardRecord = [&](const std::string& task) {
    return (job.folder / ("psa-" + task + "-of-" + tasks + ".txt")).string();
  };
  job.taskCommand = {cli, "psa", "--pollutant", o.pollutant, "--base", base.string()};
  if (!o.area.empty()) job.taskCommand.insert(job.taskCommand.end(), {"--area", o.area});
  if (!o.setupFile.empty()) job.taskCommand.insert(job.taskCommand.end(), {"--setup", Absolute(o.setupFile)});
  for (const std::string& set : o.sets) job.taskCommand.insert(job.taskCommand.end(), {"--set", set});
  if (!o.scenario.empty()) job.taskCommand.insert(job.taskCommand.end(), {"--scenario", o.scenario});
  if (!o.scenarioValue.empty()) job.taskCommand.insert(job.taskCommand.end(), {"--value", o.scenarioValue});
  std::string wtp;
  for (double w : o.wtp) wtp += (wtp.empty() ? "" : ",") + NumberText(w);
  if (!wtp.empty()) job.taskCommand.insert(job.taskCommand.end(), {"--wtp", wtp});
  // Without --threshold every shard takes the setup's threshold row, as the unsharded PSA would.
  if (o.threshold >= 0)
    job.taskCommand.insert(job.taskCommand.end(), {"--threshold", NumberText(o.threshold)});
  job.taskCommand.insert(job.taskCommand.end(),
                         {"--draws", std::to_string(o.draws), "--seed", std::to_string(o.seed), "--threads",
                          std::to_string(o.cpusPerTask), "--shard", std::string(kSlurmTask) + "/" + tasks,
                          "--record", shardRecord(kSlurmTask)});
  job.mergeCommand = {cli, "psa", "merge"};
  for (int task = 1; task <= o.slurmTasks; ++task)
    job.mergeCommand.push_back(shardRecord(std::to_string(task)));
  job.mergeCommand.insert(job.mergeCommand.end(), {"--record", (job.folder / "psa-merged.txt").string()});

  const TSlurmScripts scripts = WriteSlurmScripts(job);
  std::printf("Slurm scripts: %s (array of %d tasks) and %s (the merge, into the run folder named in %s)\n",
              scripts.array.c_str(), o.slurmTasks, scripts.merge.c_str(),
              (job.folder / "psa-merged.txt").c_str());
  std::printf("%s", SubmitOrShowSlurmScripts(scripts, o.submit).c_str());
  return 0;
}

// The acceptability curve and the cost-effectiveness plane as pictures in the run folder, where
// this build draws charts.
std::string DrawPsaPictures(const fs::path& folder, const TPsaResults& results,
                            const std::vector<TCeacPoint>& ceac, TDialog& dialog,
                            std::vector<std::string>& files) {
#ifdef VANTROSK_HAVE_CHARTS
  try {
    return Drawing().psaPictures(folder, results, ceac, dialog, files);
  } catch (const ERunError& e) {
    return e.what();
  }
#else
  (void)folder, (void)results, (void)ceac, (void)dialog, (void)files;
#endif
  return {};
}

int MergePsa(const TPsaMergeOptions& o) {
  const auto start = std::chrono::steady_clock::now();
  TPsaMergeOutcome merged = MergePsaShards(o.shards);
  TConsoleDialog dialog(stderr, false);
  if (const std::string error =
          DrawPsaPictures(merged.runFolder, merged.results, merged.ceac, dialog, merged.files);
      !error.empty())
    return Fail(error);
  if (!o.record.empty()) WriteRecord(o.record, merged.runFolder);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return PrintPsa(Cp1252ToUtf8(merged.runFolder.string()), merged.results, merged.ceac, merged.files, seconds,
                  o.json, dialog.Messages());
}

int RunPsaCommand(const TPsaCommandOptions& o) {
  TShard shard;
  if (!o.shard.empty() && !ParseShard(o.shard, shard))
    throw EUsageError("--shard needs i/n with 1 <= i <= n, got \"" + o.shard + "\"");
  if (shard.count > o.draws)
    throw EUsageError("--shard " + o.shard + ": " + std::to_string(shard.count) + " shards of " +
                      std::to_string(o.draws) + " draws would leave a shard without draws");
  if (o.submit && o.slurmTasks == 0) throw EUsageError("--submit goes with --slurm N-TASKS");
  if (o.slurmTasks > 0) {
    std::error_code ec;
    if (!o.setupFile.empty() && !fs::is_regular_file(o.setupFile, ec))
      throw EUsageError("Setup file not found: " + o.setupFile);
    return WritePsaSlurm(o, fs::absolute(RequireWorkingProgramFolder(o.base)).lexically_normal());
  }
  TCohortJobRequest request;
  request.base = RequireWorkingProgramFolder(o.base);
  request.riskFactor = o.pollutant == "pm25" ? rf_pm25 : rf_no2;
  request.area = o.area;
  request.setupFile = o.setupFile;
  request.sets = o.sets;
  request.scenario = o.scenario;
  request.scenarioValue = o.scenarioValue;
  request.threads = o.threads;

  TConsoleDialog dialog(stderr, ::isatty(::fileno(stderr)) != 0);
  TTask task(dialog);
  TSignalCancel signalWatch(task);
  TCohortJob job = PrepareCohortJob(request, task);
  const TTool64& tool = *job.tool;
  TPsaJobOptions options;
  options.psa.draws = o.draws;
  options.psa.seed = o.seed;
  options.psa.threads = o.threads;
  options.psa.threshold = o.threshold;
  options.wtp = o.wtp;
  options.shard = !o.shard.empty();
  options.psa.shard = shard.index;
  options.psa.shards = shard.count;

  const auto start = std::chrono::steady_clock::now();
  TPsaOutcome outcome;
  try {
    outcome = RunPsaJob(*job.tool, *job.run, options, job.dialog.get());
    dialog.EndProgress();
    if (!options.shard)
      if (const std::string error =
              DrawPsaPictures(tool.RunFolder(), outcome.results, outcome.ceac, dialog, outcome.files);
          !error.empty())
        return Fail(error);
  } catch (const ECancelled&) {
    dialog.EndProgress();
    return signalWatch.Report(job.run->cancelled ? "the run left no run folder"
                                                 : "no PSA files were written; the deterministic run is in " +
                                                       Cp1252ToUtf8(tool.RunFolder().string()));
  } catch (const ERunError&) {
    dialog.EndProgress();
    throw;
  } catch (const std::exception& e) {
    dialog.EndProgress();
    return Fail(Cp1252ToUtf8(e.what()));
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const std::string folder = Cp1252ToUtf8(tool.RunFolder().string());
  if (!o.record.empty()) WriteRecord(o.record, tool.RunFolder());
  if (options.shard) return PrintShard(folder, o, outcome, seconds, dialog.Messages());
  return PrintPsa(folder, outcome.results, outcome.ceac, outcome.files, seconds, o.json, dialog.Messages());
}

int PrintPsa(const std::string& folder, const TPsaResults& results, const std::vector<TCeacPoint>& ceac,
             const std::vector<std::string>& files, double seconds, bool json,
             const std::vector<std::string>& messages) {
  const auto summaries = PsaSummaries(results.draws);

  if (json) {
    nlohmann::json summary = nlohmann::json::object();
    for (const auto& [name, s] : summaries)
      summary[name] = {{"draws", s.count},
                       {"mean", s.mean},
                       {"median", s.median},
                       {"lower95", s.lower},
                       {"upper95", s.upper}};
    nlohmann::json curve = nlohmann::json::array();
    for (const auto& p : ceac)
      curve.push_back({{"willingnessToPay", p.willingnessToPay},
                       {"probabilityCostEffective", p.probabilityCostEffective},
                       {"expectedNetMonetaryBenefit", p.expectedNetMonetaryBenefit}});
    const TPsaQuadrants q = QuadrantShares(results.draws);
    const nlohmann::json quadrants = {{"moreCostlyMoreEffective", q.moreCostlyMoreEffective},
                                      {"lessCostlyMoreEffective", q.lessCostlyMoreEffective},
                                      {"moreCostlyLessEffective", q.moreCostlyLessEffective},
                                      {"lessCostlyLessEffective", q.lessCostlyLessEffective}};
    nlohmann::json atThresholds = nlohmann::json::array();
    for (double lambda : ReportedThresholds(results.threshold)) {
      const TPsaThresholdStats t = ThresholdStats(results.draws, lambda, results.cohortSize);
      atThresholds.push_back({{"threshold", lambda},
                              {"netMonetaryBenefit",
                               {{"mean", t.netMonetaryBenefit.mean},
                                {"lower95", t.netMonetaryBenefit.lower},
                                {"upper95", t.netMonetaryBenefit.upper}}},
                              {"probabilityCostEffective", t.probabilityCostEffective},
                              {"evpiPerPerson", t.evpiPerPerson},
                              {"evpiArea", OrNull(t.evpiArea)}});
    }
    const nlohmann::json j = {{"ok", true},
                              {"runFolder", folder},
                              {"draws", results.draws.size()},
                              {"seed", results.seed},
                              {"breakEvenThreshold", results.threshold},
                              {"parameters", results.parameterNames},
                              {"deterministic", FiguresJson(results.deterministic)},
                              {"summary", summary},
                              {"icerOfMeans", OrNull(IcerOfMeans(results.draws))},
                              {"quadrants", quadrants},
                              {"thresholds", atThresholds},
                              {"cohortSize", OrNull(results.cohortSize)},
                              {"acceptabilityCurve", curve},
                              {"files", files},
                              {"seconds", seconds},
                              {"messages", messages}};
    std::printf("%s\n", j.dump(2).c_str());
    return 0;
  }
  std::printf("Run folder: %s\n", folder.c_str());
  std::printf("Draws: %zu, seed: %llu, parameters: %zu, run time: %.2f s\n", results.draws.size(),
              static_cast<unsigned long long>(results.seed), results.parameterNames.size(), seconds);
  std::printf("%-20s %14s %14s %14s %14s %14s\n", "figure", "deterministic", "mean", "median", "2.5%",
              "97.5%");
  const auto deterministic = PsaSummaries({results.deterministic});
  for (size_t i = 0; i < summaries.size(); ++i) {
    const auto& [name, s] = summaries[i];
    const auto& d = deterministic[i].second;
    std::printf("%-20s %14.6g", name.c_str(), d.count ? d.mean : 0.0);
    if (s.count)
      std::printf(" %14.6g %14.6g %14.6g %14.6g\n", s.mean, s.median, s.lower, s.upper);
    else
      std::printf(" %14s\n", "not defined");
  }
  if (const auto icer = IcerOfMeans(results.draws))
    std::printf("ICER of the mean differences: %.2f per QALY\n", *icer);
  const TPsaQuadrants q = QuadrantShares(results.draws);
  std::printf(
      "Share of draws: more costly and more effective %.3f, less costly and more effective %.3f, more "
      "costly and less effective %.3f, less costly and less effective %.3f\n",
      q.moreCostlyMoreEffective, q.lessCostlyMoreEffective, q.moreCostlyLessEffective,
      q.lessCostlyLessEffective);
  for (double lambda : ReportedThresholds(results.threshold)) {
    const TPsaThresholdStats t = ThresholdStats(results.draws, lambda, results.cohortSize);
    std::printf(
        "At %.0f per QALY: net monetary benefit %.2f per person (95%% %.2f to %.2f), probability "
        "cost-effective %.3f, EVPI %.2f per person",
        lambda, t.netMonetaryBenefit.mean, t.netMonetaryBenefit.lower, t.netMonetaryBenefit.upper,
        t.probabilityCostEffective, t.evpiPerPerson);
    if (t.evpiArea) std::printf(", %.0f for the area", *t.evpiArea);
    std::printf("\n");
  }
  std::printf("Files:");
  for (size_t i = 0; i < files.size(); ++i) std::printf("%s %s", i ? "," : "", files[i].c_str());
  std::printf("\n");
  return 0;
}

}  // namespace

void AddPsaCommand(CLI::App& app, std::function<int()>& run) {
  auto o = std::make_shared<TPsaCommandOptions>();
  CLI::App* cmd = app.add_subcommand("psa",
                                     "Probabilistic sensitivity analysis: the cohort run repeated with "
                                     "parameters drawn from their uncertainty");
  cmd->add_option("--pollutant", o->pollutant, "Pollutant")->check(CLI::IsMember({"no2", "pm25"}));
  cmd->add_option(
      "--base", o->base,
      "Program folder to run in (default: a working copy of the shipped one in the user's data folder)");
  cmd->add_option("--area", o->area,
                  "Geographical area (default: the setup file's, else the first area of the list)");
  cmd->add_option("--setup", o->setupFile, "Setup file (default: the pollutant's setup file)");
  cmd->add_option("--set", o->sets, "Change a setup value as a user would: \"KEY=VALUE\" (repeatable)");
  AddScenarioOptions(*cmd, o->scenario, o->scenarioValue);
  cmd->add_option("--draws", o->draws, "Number of draws")->check(CLI::Range(1, 1000000));
  // CLI11 would clamp "-1" or a number above 2^64 - 1 to a seed the user did not give.
  cmd->add_option("--seed", o->seed, "Seed of the draws: the same seed gives the same files")
      ->check(CLI::Validator(
          [](std::string& text) {
            std::uint64_t v = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            return !text.empty() && ec == std::errc() && end == text.data() + text.size()
                       ? std::string()
                       : QuotedValue(text) + " is not a seed (a whole number from 0 to 18446744073709551615)";
          },
          "SEED"));
  cmd->add_option("--threads", o->threads, "Draws in parallel (default: one per core)")
      ->check(CLI::NonNegativeNumber);
  cmd->add_option(
         "--wtp", o->wtp,
         "Willingness-to-pay thresholds per QALY, comma-separated (default: 0 to 100000 in steps of 1000)")
      ->delimiter(',')
      ->check(CLI::Validator(
          [](std::string& text) {
            double v = 0;
            const bool number = TryStrToFloat(text, v);
            return number && v >= 0 && std::isfinite(v)
                       ? std::string()
                       : QuotedValue(text) + " is not a willingness to pay (a number of at least 0)";
          },
          "WTP"));
  cmd->add_option(
         "--threshold", o->threshold,
         "Willingness to pay per QALY of the decision statistics and the break-even intervention cost "
         "(default: the setup's \"Cost-effectiveness threshold (per QALY)\", 20000)")
      ->check(CLI::Validator(
          [](std::string& text) {
            double v = 0;
            return TryStrToFloat(text, v) && v >= 0 && std::isfinite(v)
                       ? std::string()
                       : QuotedValue(text) + " is not a threshold per QALY (a number of at least 0)";
          },
          "THRESHOLD"));
  cmd->add_flag("--json", o->json, "Print one JSON object with the summary on stdout");
  cmd->add_option("--shard", o->shard,
                  "Compute only draws i, i+n, i+2n, ... (1 <= i <= n) into psa_shard.json of the run folder; "
                  "psa merge makes the whole PSA of the shards");
  cmd->add_option("--record", o->record, "Also write the run folder's path into this file (for psa merge)");
  cmd->add_option("--slurm", o->slurmTasks,
                  "Write the sbatch scripts of the PSA as a Slurm job array of N-TASKS shards and its merge, "
                  "instead of running it")
      ->check(CLI::Range(1, 100000));
  cmd->add_flag("--submit", o->submit, "With --slurm: submit the scripts with sbatch and print the job ids");
  cmd->add_option("--cpus-per-task", o->cpusPerTask, "With --slurm: cores of each array task (its --threads)")
      ->check(CLI::Range(1, 1024));
  cmd->add_option(
      "--sbatch", o->sbatchOptions,
      "With --slurm: a further sbatch option for both scripts, e.g. \"--partition=long\" (repeatable)");
  cmd->add_option(
      "--slurm-dir", o->slurmDir,
      "With --slurm: the folder of the scripts, logs and run folder records (default: the current one)");
  auto m = std::make_shared<TPsaMergeOptions>();
  CLI::App* merge = cmd->add_subcommand(
      "merge", "Make the whole PSA of its shards (run folders of psa --shard, or files naming them)");
  merge->add_option("shards", m->shards, "run folders of the shards, or the files psa --record wrote")
      ->required();
  merge->add_option("--record", m->record, "Also write the merged run folder's path into this file");
  merge->add_flag("--json", m->json, "Print one JSON object with the summary on stdout");
  merge->callback([&run, m] { run = [m] { return MergePsa(*m); }; });
  cmd->callback([&run, o, merge] {
    if (merge->parsed()) return;
    if (o->pollutant.empty()) {
      run = [] { return Fail(2, "psa needs --pollutant (or: psa merge FOLDERS...)"); };
      return;
    }
    run = [o] { return RunPsaCommand(*o); };
  });
}

}  // namespace vantrosk::cli
