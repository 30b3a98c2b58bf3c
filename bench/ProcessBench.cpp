// vantrosk-cli as a user starts it, timed as whole processes: start-up alone (--version) and the
// default England run of each pollutant in a working copy of the shipped program folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs the program with `args`, its output discarded; throws unless it exits with 0.
void RunCli(std::vector<std::string> args) {
  args.insert(args.begin(), VANTROSK_CLI);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (failed || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("vantrosk-cli " + args[1] + " failed");
}

void BM_StartUp(benchmark::State& state) {
  for (auto _ : state) RunCli({"--version"});
}

// pollutant: 0 NO2, 1 PM2.5
void BM_ProcessRun(benchmark::State& state) {
  const fs::path work = fs::temp_directory_path() / ("vantrosk-process-bench-" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  fs::copy(VANTROSK_PROGRAM_DIR, work / "program", fs::copy_options::recursive);
  const std::string pollutant = state.range(0) == 0 ? "no2" : "pm25";
  for (auto _ : state) RunCli({"run", "--pollutant", pollutant, "--base", (work / "program").string()});
  fs::remove_all(work);
}

// Real time only: the child's processor time is not the benchmark's.
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProcessRun)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("pm25")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(40);

}  // namespace

BENCHMARK_MAIN();
