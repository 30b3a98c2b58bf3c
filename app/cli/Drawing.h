#pragma once
// What vantrosk-cli draws (charts, run reports, a PSA's pictures, a comparison's bars) is in a
// library of its own that the program loads when a command first draws, so the commands that
// draw nothing start without Qt's GUI libraries. Builds without the charts have no such library.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vantrosk {
class TDialog;
struct TCeacPoint;
struct TPsaResults;
struct TRunComparison;
}  // namespace vantrosk

namespace vantrosk::cli {

struct TChartOptions {
  std::string runFolder, kind, out, base, grid = "Diff_Prev", row;
  int width = 1200, height = 800, range = 0;
  std::optional<std::string> graphType, legend, titleX, titleY, showX, showY, zeroY;
  std::optional<int> yDecimals;
  std::optional<double> yUnit, yMin, yMax, xMin, xMax;
  std::vector<std::string> sets;
};

struct TReportOptions {
  std::string runFolder;
  std::string out;
};

// The drawing library's entry points. They throw EUsageError and ERunError as the commands do.
struct TDrawing {
  // The chart command: draws and prints its errors itself; returns the exit code.
  int (*chart)(const TChartOptions& options);
  // The report command; returns the exit code.
  int (*report)(const TReportOptions& options);
  // A PSA's acceptability curve and cost-effectiveness plane beside its files; the names of the
  // pictures written are added to `files`. An error text, empty on success.
  std::string (*psaPictures)(const std::filesystem::path& folder, const TPsaResults& results,
                             const std::vector<TCeacPoint>& ceac, TDialog& dialog,
                             std::vector<std::string>& files);
  // The comparison's grouped bars as a PNG, JPEG or SVG picture (by the extension) of 1200 x 800.
  void (*comparisonBars)(const TRunComparison& comparison, const std::filesystem::path& out);
};

// The drawing library, loaded on first use from beside the program (a build tree) or from
// ../lib/vantrosk/plugins (an installation). Throws ERunError saying what is missing when it
// cannot be loaded.
const TDrawing& Drawing();

}  // namespace vantrosk::cli

// The library's one exported symbol.
extern "C" const vantrosk::cli::TDrawing* vantrosk_cli_drawing();
