// The drawing library of vantrosk-cli: its entry table, and the pictures the PSA and compare
// commands draw after their own work.

#include "charts/BarChart.h"
#include "charts/CeacPictures.h"
#include "charts/ChartFile.h"
#include "charts/Display.h"
#include "charts/OffscreenChart.h"
#include "cli/Drawing.h"
#include "cli/draw/DrawingCommands.h"
#include "jobs/JobErrors.h"
#include "jobs/RunComparison.h"

namespace vantrosk::cli {
namespace {

std::string PsaPictures(const std::filesystem::path& folder, const TPsaResults& results,
                        const std::vector<TCeacPoint>& ceac, TDialog& dialog,
                        std::vector<std::string>& files) {
  TOffscreenApplication charts;
  if (std::string error = WritePsaPictures(folder, results, ceac, dialog); !error.empty()) return error;
  const std::vector<std::string> pictures = PsaPictureFiles();
  files.insert(files.end(), pictures.begin(), pictures.end());
  return {};
}

void ComparisonBars(const TRunComparison& c, const std::filesystem::path& out) {
  if (PictureFormatOf(out) == TPictureFormat::pfUnknown)
    throw EUsageError("--out " + out.string() +
                      ": the file name must end in .csv, .png, .svg, .jpg or .jpeg");
  TOffscreenApplication app;
  TDisplay frame(1200, 800);
  DrawGroupedBars(frame,
                  {c.chartTitle, c.chartTitleX, c.chartTitleY, c.chartGroups, c.runs, c.chartValues, {}});
  if (const std::string error = SavePicture(frame, out); !error.empty()) throw ERunError(error);
}

constexpr TDrawing kDrawing{ChartCommand, ReportCommand, PsaPictures, ComparisonBars};

}  // namespace
}  // namespace vantrosk::cli

extern "C" __attribute__((visibility("default"))) const vantrosk::cli::TDrawing* vantrosk_cli_drawing() {
  return &vantrosk::cli::kDrawing;
}
