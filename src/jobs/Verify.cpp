#include "jobs/Verify.h"

#include <set>

#include "engine/OutputFolders.h"
#include "jobs/CohortJob.h"
#include "jobs/JobErrors.h"
#include "jobs/PsaJob.h"
#include "platform/FileUtil.h"
#include "platform/Task.h"
#include "platform/TextCodec.h"

namespace vantrosk {
namespace {

namespace fs = std::filesystem;

void RemoveRepeat(const fs::path& folder) {
  std::error_code ec;
  fs::remove_all(folder, ec);
}

// File names of a folder (not recursive), the manifest left out: its times always differ.
std::set<std::string> ResultFiles(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().filename() != "manifest.json")
      names.insert(entry.path().filename().string());
  return names;
}

// Pictures the front end draws from the PSA's ceac.csv and psa_draws.csv: the repeat, made
// without a front end, compares those files instead.
const std::set<std::string> kFrontEndPictures = {"ceac.png", "ceac.svg", "ce_plane.png", "ce_plane.svg"};

// The PSA as the manifest records it, after its deterministic run, in a run folder of its own.
TCohortJob RepeatPsa(const TCohortJobRequest& request, const TPsaManifest& psa, TTask& task) {
  TCohortJob job = PrepareCohortJob(request, task);
  TPsaJobOptions options;
  options.psa.draws = psa.draws;
  options.psa.seed = psa.seed;
  options.psa.threads = psa.threads;
  options.psa.threshold = psa.threshold;
  options.psa.shard = psa.shard;
  options.psa.shards = psa.shards;
  options.shard = psa.shards > 1;
  options.wtp = psa.wtp;
  try {
    RunPsaJob(*job.tool, *job.run, options, job.dialog.get());
    job.ok = true;
  } catch (const ECancelled&) {
    // A cancel during the draws leaves the repeated deterministic run: it is not a result.
    job.cancelled = true;
    if (job.run->results.saved) RemoveRepeat(job.tool->RunFolder());
  } catch (const std::exception& e) {
    job.error = Cp1252ToUtf8(e.what());
    if (job.run->results.saved) RemoveRepeat(job.tool->RunFolder());
  }
  return job;
}

}  // namespace

TVerifyOutcome VerifyRunFolder(const fs::path& runFolder, bool keepRepeated, TTask& task) {
  fs::path folder = fs::absolute(runFolder).lexically_normal();
  if (folder.filename().empty()) folder = folder.parent_path();  // "RUNFOLDER/"
  TVerifyOutcome outcome;
  try {
    outcome.manifest = ReadManifest(folder / "manifest.json");
  } catch (const std::runtime_error& e) {
    throw EUsageError(e.what());
  }
  const TRunManifest& m = outcome.manifest;
  // The run folder is <program folder>/Output/<area>/<run name>: the program folder is found
  // from where the folder is now, so a moved or copied program folder verifies too.
  const fs::path base = ProgramFolderOfRun(folder);
  if (base.empty()) throw EUsageError(folder.string() + " is not inside a program folder's Output folder");
  outcome.changedInputs = ChangedInputs(m, base);

  TCohortJobRequest request;
  request.base = base;
  request.riskFactor = m.pollutant == "pm25" ? rf_pm25 : rf_no2;
  request.area = m.area;
  request.setup = m.setup;
  request.engine = m.engine == "reference" ? seReference : seFast;
  request.threads = m.threads;
  request.writeTrajectories = m.trajectoriesWritten;
  const TCohortJob job = m.psa ? RepeatPsa(request, *m.psa, task) : RunCohortJob(request, task);
  if (job.cancelled) throw ECancelled();
  if (!job.ok) {
    std::string changed;
    for (const std::string& c : outcome.changedInputs) changed += (changed.empty() ? "" : ", ") + c;
    throw ERunError("the run could not be repeated: " + job.error +
                    (changed.empty() ? "" : " (inputs changed since the run: " + changed + ")"));
  }

  const fs::path again = job.tool->RunFolder();
  const std::set<std::string> before = ResultFiles(folder), after = ResultFiles(again);
  for (const std::string& name : before) {
    if (!after.count(name) && kFrontEndPictures.count(name))
      outcome.notCompared.push_back(name);
    else if (!after.count(name))
      outcome.differences.push_back(name + ": not written again");
    else if (ReadFileBytes(folder / name) != ReadFileBytes(again / name))
      outcome.differences.push_back(name + ": differs");
  }
  for (const std::string& name : after)
    if (!before.count(name)) outcome.differences.push_back(name + ": missing from the run folder");
  outcome.compared = before.size() - outcome.notCompared.size();
  if (keepRepeated) {
    outcome.repeated = again;
  } else {
    RemoveRepeat(again);
  }
  return outcome;
}

}  // namespace vantrosk
