// The report command's drawing: the run's report (headline figures, charts, methods,
// run record) from the files the run left in its folder.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "charts/OffscreenChart.h"
#include "cli/Drawing.h"
#include "engine/RunManifest.h"
#include "jobs/JobErrors.h"
#include "jobs/RunReport.h"
#include "report/RunReportDocument.h"

namespace vantrosk::cli {

namespace fs = std::filesystem;

int ReportCommand(const TReportOptions& o) {
  const fs::path folder = o.runFolder;
  if (!fs::is_directory(folder)) throw EUsageError("Cannot find the run folder " + o.runFolder);
  std::string extension = fs::path(o.out).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension != ".pdf" && extension != ".html" && extension != ".htm")
    throw EUsageError("--out: give a file name ending in .pdf or .html");
  nlohmann::ordered_json summary;
  try {
    summary = ReadRunSummaryFile(folder);
  } catch (const std::runtime_error& e) {
    throw ERunError(std::string(e.what()) + " (runs of older versions have none: run again to report)");
  }
  // Without its manifest the report has no run record, which it says in its place.
  std::optional<TRunManifest> manifest;
  try {
    manifest = ReadManifest(folder / "manifest.json");
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "Warning: %s: the report has no run record\n", e.what());
  }
  TOffscreenApplication app;
  if (const std::string error = SaveRunReport(summary, manifest ? &*manifest : nullptr, o.out);
      !error.empty())
    throw ERunError(error);
  std::fprintf(stderr, "Wrote %s\n", o.out.c_str());
  return 0;
}

}  // namespace vantrosk::cli
