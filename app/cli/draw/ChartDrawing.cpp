// The chart command's drawing: a chart of a run folder's result files, or the area's population
// tree, written as PNG, JPEG or SVG without a display (Qt's offscreen platform).

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "charts/ChartFile.h"
#include "charts/Display.h"
#include "charts/MultiDraw.h"
#include "charts/OffscreenChart.h"
#include "charts/ResultPlots.h"
#include "cli/Drawing.h"
#include "engine/OutputFolders.h"
#include "jobs/JobErrors.h"
#include "jobs/RunFolderData.h"
#include "platform/ConsoleDialog.h"
#include "platform/Convert.h"
#include "platform/FloatFormat.h"
#include "platform/StringGrid.h"
#include "platform/TextCodec.h"

namespace vantrosk::cli {
namespace {

namespace fs = std::filesystem;

// The program folder of the run folder, or --base.
fs::path ProgramFolderOf(const TChartOptions& o) {
  if (!o.base.empty()) return o.base;
  const fs::path base = ProgramFolderOfRun(o.runFolder);
  if (base.empty())
    throw EUsageError("Cannot tell the program folder of " + o.runFolder + "; give it with --base");
  return base;
}

// The grid's row that --row names.
int RowOf(const TStringGrid& grid, const std::string& row) {
  const int r = ResultGridRow(grid, row);
  if (r < 0)
    throw EUsageError("--row " + row + ": give a row number from 1 to " +
                      std::to_string(grid.RowCount() - 1) + " or a row title of the grid");
  return r;
}

// The draw-list options as settings, applied after the chart's own.
std::vector<std::pair<std::string, std::string>> SettingsOf(const TChartOptions& o) {
  using namespace DrawKey;
  std::vector<std::pair<std::string, std::string>> s;
  auto add = [&](const char* key, const std::optional<std::string>& v) {
    if (v) s.emplace_back(key, Utf8ToCp1252(*v));
  };
  add(kGraphType, o.graphType);
  add(kLegendType, o.legend);
  add(kTitleX, o.titleX);
  add(kTitleY, o.titleY);
  add(kShowX, o.showX);
  add(kShowY, o.showY);
  add(kZeroY, o.zeroY);
  if (o.yDecimals) s.emplace_back(kDecimalsY, std::to_string(*o.yDecimals));
  if (o.yUnit) s.emplace_back(kYUnit, FloatToStr(*o.yUnit));
  const std::pair<const char*, const std::optional<double>*> ranges[] = {
      {kMinY, &o.yMin}, {kMaxY, &o.yMax}, {kMinX, &o.xMin}, {kMaxX, &o.xMax}};
  bool fixed = false;
  for (const auto& [key, value] : ranges)
    if (*value) {
      s.emplace_back(key, FloatToStr(**value));
      fixed = true;
    }
  if (fixed) s.emplace_back(kFixedScale, "true");
  for (const std::string& set : o.sets) {
    const auto eq = set.find('=');
    if (eq == std::string::npos) throw EUsageError("--set " + set + ": expected \"KEY=VALUE\"");
    s.emplace_back(Utf8ToCp1252(set.substr(0, eq)), Utf8ToCp1252(set.substr(eq + 1)));
  }
  TmultiDraw check;
  for (const auto& [key, value] : s)
    if (!check.SetSetting(key, value)) {
      const int r = check.ValueListEditor1.FindRow(key);
      std::string allowed;
      if (r >= 0)
        for (const auto& v : check.ValueListEditor1.ItemProps(r).PickList)
          allowed += (allowed.empty() ? "" : ", ") + v;
      throw EUsageError(r < 0 ? "\"" + Cp1252ToUtf8(key) + "\" is not a chart setting"
                              : "\"" + Cp1252ToUtf8(value) + "\" is not a value of \"" + key + "\" (" +
                                    allowed + ")");
    }
  return s;
}

int DrawChart(const TChartOptions& o) {
  const fs::path out = PictureFileName(o.out);
  if (PictureFormatOf(out) == TPictureFormat::pfUnknown)
    throw EUsageError("--out " + o.out +
                      ": the file name must end in .png, .jpg, .jpeg or .svg (none: .png)");
  for (const auto& [name, value] :
       {std::pair{"--y-min", o.yMin}, std::pair{"--y-max", o.yMax}, std::pair{"--x-min", o.xMin},
        std::pair{"--x-max", o.xMax}, std::pair{"--y-unit", o.yUnit}})
    if (value && !std::isfinite(*value)) throw EUsageError(std::string(name) + ": give a finite number");
  if (o.yUnit && *o.yUnit == 0) throw EUsageError("--y-unit: the divisor must not be 0");
  for (const auto& [low, high, axis] : {std::tuple{o.yMin, o.yMax, "y"}, std::tuple{o.xMin, o.xMax, "x"}})
    if (low && high && !(*low < *high))
      throw EUsageError(std::string("--") + axis + "-min " + FloatToStr(*low) + " is not below --" + axis +
                        "-max " + FloatToStr(*high));
  const auto settings = SettingsOf(o);
  const fs::path folder = o.runFolder;
  if (!fs::is_directory(folder)) throw ERunError("Cannot find the run folder " + o.runFolder);

  TConsoleDialog dialog(stderr, false);
  TOffscreenChart chart(o.width, o.height, dialog);
  TResultPlots& plots = chart.Plots();
  plots.resultsAvailable = true;
  plots.settingOverrides = settings;

  bool drawn = false;
  if (o.kind == "population") {
    const fs::path base = ProgramFolderOf(o);
    const auto years = LoadRunResultGrid(folder, "Base_Prev");
    TS64runSpec runSpec = RunRecordOf(folder, *years);
    std::string scratchName = (fs::temp_directory_path() / "vantrosk-chart-XXXXXX").string();
    if (!mkdtemp(scratchName.data())) throw ERunError("Cannot create a temporary folder");
    const fs::path scratch = scratchName;
    try {
      ExtractRunPopulation(base, scratch, runSpec, dialog);
      drawn = plots.drawPopulationTree(o.range, runSpec);
    } catch (...) {
      fs::remove_all(scratch);
      throw;
    }
    fs::remove_all(scratch);
  } else if (o.kind == "diseases") {
    // The window's disease chart: the probabilities of results.csv; with "name+weight" (the
    // default) the legend gives each disease's expected disease-days per person, and a blob's
    // area is that number.
    const auto baseline = LoadRunProbabilities(folder, "baseline");
    const auto scenario = LoadRunProbabilities(folder, "scenario");
    const TS64runSpec runSpec = RunRecordOf(folder, *baseline);
    plots.LegendLastLine = true;
    for (const auto& [key, value] : settings)
      if (SameText(key, DrawKey::kLegendType)) plots.LegendLastLine = value == "name+weight";
    drawn = plots.drawDiseases(*baseline, *scenario, runSpec);
  } else if (o.kind == "cost-differences" || o.kind == "cumulative-cost-differences") {
    const auto costs = LoadRunResultGrid(folder, "Diff_Costs");
    const int row = o.kind == "cost-differences" ? kCombinedCostsRow : kCumulativeCombinedCostsRow;
    if (costs->RowCount() <= row) throw ERunError("Diff_Costs.txt has no row " + std::to_string(row));
    drawn = plots.DrawCostRow(*costs, row, RunRecordOf(folder, *costs));
  } else {  // row
    const auto grid = LoadRunResultGrid(folder, o.grid);
    drawn =
        plots.DrawDiseaseRow(*grid, RowOf(*grid, o.row.empty() ? "1" : o.row), RunRecordOf(folder, *grid));
  }
  if (!drawn) throw ERunError("Nothing was drawn");
  const std::string error = chart.Save(out);
  if (!error.empty()) throw ERunError(error);
  std::fprintf(stderr, "Wrote %s (%dx%d)\n", out.string().c_str(), o.width, o.height);
  return 0;
}

}  // namespace

int ChartCommand(const TChartOptions& o) {
  try {
    return DrawChart(o);
  } catch (const EUsageError& e) {
    std::fprintf(stderr, "Error: %s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Error: %s\n", e.what());
    return 1;
  }
}

}  // namespace vantrosk::cli
