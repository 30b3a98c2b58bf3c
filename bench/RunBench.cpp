// One default England run by phase (the shipped data, a working copy in a temporary folder):
// initialisation (data, population, trajectories, cost maps), the trajectories' yearly
// computation (1 and 2 threads), writing the grids and files, and the whole run as the command
// line runs it (trj 0) and as the window runs it, with the trajectory files (trj 1). Process
// start-up and whole command-line runs: ProcessBench.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/CohortRun.h"
#include "engine/RunSpec.h"
#include "engine/Tool64.h"
#include "engine/TrajectoryRun.h"
#include "platform/Dialog.h"

namespace vantrosk {
namespace {

namespace fs = std::filesystem;

// A working copy of the program folder, removed at the end.
struct TScratchProgram {
  fs::path work = fs::temp_directory_path() / ("vantrosk-run-bench-" + std::to_string(::getpid()));
  TScratchProgram() {
    fs::remove_all(work);
    fs::create_directories(work);
    fs::copy(VANTROSK_PROGRAM_DIR, work / "program", fs::copy_options::recursive);
  }
  ~TScratchProgram() {
    std::error_code ec;
    fs::remove_all(work, ec);
  }
};

// A finished default run of the pollutant range(0) in a working copy.
struct TRunFixture {
  TRunFixture(const benchmark::State& state, bool trajectoryFiles)
      : tool(scratch.work / "program", static_cast<TRiskFactorType>(state.range(0)), dialog), run(tool) {
    // The command line's run writes no trajectory files unless asked; the window's does.
    tool.writeTrajectories = trajectoryFiles;
    if (!tool.LoadSetup() || !run.RunCohortButtonClick()) throw std::runtime_error("the default run failed");
  }
  TScratchProgram scratch;
  TSilentDialog dialog;
  TTool64 tool;
  TCohortRun run;
};

void BM_RunInitialisation(benchmark::State& state) {
  TRunFixture f(state, state.range(1) != 0);
  for (auto _ : state)
    if (!f.tool.InitialiseRun()) state.SkipWithError("initialisation failed");
}

void BM_RunTrajectories(benchmark::State& state) {
  TRunFixture f(state, false);
  TCohortRunInputs in;
  in.trajectories = &f.tool.trajectories.trjList;
  in.scenarioWeights = f.tool.trajectories.interventionWeights.get();
  in.diseases = f.tool.diseaseList.Pointers();
  in.runSpec = &f.tool.runSpec;
  in.hasMultiStage = f.run.hasMultiStage;
  in.threads = static_cast<int>(state.range(1));
  for (auto _ : state) {
    TRecordingDialog quiet;
    const TCohortSums sums = RunTrajectories(in, quiet);
    if (!sums.ok) state.SkipWithError("the trajectories failed");
    benchmark::DoNotOptimize(sums.lifeExpectancyBaseline);
  }
}

void BM_RunWrite(benchmark::State& state) {
  TRunFixture f(state, state.range(1) != 0);
  for (auto _ : state)
    if (!f.run.RunCohort()) state.SkipWithError("writing failed");
}

void BM_RunWhole(benchmark::State& state) {
  TRunFixture f(state, state.range(1) != 0);
  for (auto _ : state)
    if (!f.run.RunCohortButtonClick()) state.SkipWithError("the run failed");
}

// pollutant: 8 NO2, 9 PM2.5 (TRiskFactorType)
BENCHMARK(BM_RunInitialisation)
    ->ArgsProduct({{rf_pm25, rf_no2}, {0, 1}})
    ->ArgNames({"pollutant", "trj"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunTrajectories)
    ->ArgsProduct({{rf_pm25, rf_no2}, {1, 2}})
    ->ArgNames({"pollutant", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RunWrite)
    ->ArgsProduct({{rf_pm25, rf_no2}, {0}})
    ->ArgNames({"pollutant", "trj"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunWhole)
    ->ArgsProduct({{rf_pm25, rf_no2}, {0, 1}})
    ->ArgNames({"pollutant", "trj"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantrosk

BENCHMARK_MAIN();
