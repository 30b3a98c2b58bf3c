// The chart command's drawing: a chart of a run folder's result files, or the area's population
// tree, written as PNG, JPEG or SVG without a display (Qt's offscreen platform).

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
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
#include "engine/RunSpec.h"
#include "model/GridFuncs.h"
#include "platform/ConsoleDialog.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/FloatFormat.h"
#include "platform/StringGrid.h"
#include "platform/TextCodec.h"
#include "platform/TextCompare.h"
#include "platform/ValueListEditor.h"
#include "results/ResultFileReader.h"
#include "riskfactors/LocalPopulation.h"

namespace vantrosk::cli {
namespace {

namespace fs = std::filesystem;

struct TUsageError {
  std::string text;
};
struct TDataError {
  std::string text;
};

// A result file of the run folder as a grid. Rows whose title starts with `prefix` lose it,
// so that a baseline row and its scenario row carry the same title.
std::unique_ptr<TStringGrid> LoadResultGrid(const fs::path& folder, const std::string& stem,
                                            const std::string& prefix = {}) {
  const fs::path file = folder / (stem + ".txt");
  if (!fs::is_regular_file(file)) throw TDataError{"Cannot find the result file " + file.string()};
  auto grid = std::make_unique<TStringGrid>(1, 1);
  try {
    LoadResultFile(file, *grid);
  } catch (const EDataFileError& e) {
    throw TDataError{Cp1252ToUtf8(e.what())};
  }
  if (grid->RowCount() < 2 || grid->ColCount() < 2) throw TDataError{"No results in " + file.string()};
  for (int r = 1; r < grid->RowCount() && !prefix.empty(); ++r)
    if (grid->Cell(0, r).rfind(prefix, 0) == 0) grid->SetCell(0, r, grid->Cell(0, r).substr(prefix.size()));
  return grid;
}

// One arm's probabilities of the run folder's results.csv as a grid.
std::unique_ptr<TStringGrid> LoadProbabilities(const fs::path& folder, const std::string& arm) {
  const fs::path file = folder / "results.csv";
  if (!fs::is_regular_file(file)) throw TDataError{"Cannot find the result file " + file.string()};
  auto grid = std::make_unique<TStringGrid>(1, 1);
  try {
    LoadProbabilityGrid(file, arm, *grid);
  } catch (const EDataFileError& e) {
    throw TDataError{Cp1252ToUtf8(e.what())};
  }
  return grid;
}

// The run record as far as the chart titles need it, from the run's saved setup and the years
// of a result grid.
TS64runSpec RunRecordOf(const fs::path& folder, const TStringGrid& years) {
  const fs::path setupFile = folder / "setupFile.nhf";
  if (!fs::is_regular_file(setupFile)) throw TDataError{"Cannot find the run's setup " + setupFile.string()};
  TValueListEditor setup;
  setup.LoadFromFile(setupFile);
  TS64runSpec runSpec;
  runSpec.area = setup.Values("geographical area");
  runSpec.cohortText = setup.Values("cohort");
  const std::array<const char*, 3> genders = {"Male", "Female", "Male+Female"};
  for (int s = 0; s < 3; ++s)
    if (SameText(setup.Values("cohort gender"), genders[static_cast<size_t>(s)])) runSpec.sex = s;
  for (const char* key : {"[% move to area with low NO2]", "[% move to area with low PM2.5]"}) {
    if (setup.FindRow(key) < 0) continue;
    runSpec.interventionKey = key;
    runSpec.interventionSwitch = 1;
    const std::string value = setup.Values(key);
    int percent = 100;  // "100%: attributable to air pollution"
    TryStrToInt(value, percent);
    runSpec.interventionShare = static_cast<float>(percent * 0.01);
  }
  TryStrToInt(years.Cell(1, 0), runSpec.startYear);
  TryStrToInt(years.Cell(years.ColCount() - 1, 0), runSpec.stopYear);
  return runSpec;
}

// The program folder of a run folder <base>/Output/<area>/<run>.
fs::path ProgramFolderOf(const TChartOptions& o) {
  if (!o.base.empty()) return o.base;
  fs::path run = fs::absolute(o.runFolder).lexically_normal();
  if (run.filename().empty()) run = run.parent_path();  // written with a trailing "/"
  const fs::path base = run.parent_path().parent_path().parent_path();
  if (!fs::is_directory(base / "Data"))
    throw TUsageError{"Cannot tell the program folder of " + o.runFolder + "; give it with --base"};
  return base;
}

int RowOf(const TStringGrid& grid, const std::string& row) {
  int r = -1;
  if (!TryStrToInt(row, r)) {
    const std::string title = Utf8ToCp1252(row);
    for (int i = 1; i < grid.RowCount(); ++i)
      if (SameText(grid.Cell(0, i), title)) r = i;
    // The row's own words, without the arm's prefix: "Number alive" for "[B] Number alive".
    for (int i = 1; i < grid.RowCount() && r < 0; ++i) {
      const std::string& cell = grid.Cell(0, i);
      const size_t close = cell.rfind("] ", cell.find(' ') == std::string::npos ? 0 : cell.find(' '));
      if (!cell.empty() && cell[0] == '[' && close != std::string::npos &&
          SameText(cell.substr(close + 2), title))
        r = i;
    }
  }
  if (r < 1 || r >= grid.RowCount())
    throw TUsageError{"--row " + row + ": give a row number from 1 to " +
                      std::to_string(grid.RowCount() - 1) + " or a row title of the grid"};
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
    if (eq == std::string::npos) throw TUsageError{"--set " + set + ": expected \"KEY=VALUE\""};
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
      throw TUsageError{r < 0 ? "\"" + Cp1252ToUtf8(key) + "\" is not a chart setting"
                              : "\"" + Cp1252ToUtf8(value) + "\" is not a value of \"" + key + "\" (" +
                                    allowed + ")"};
    }
  return s;
}

// The area's densities, extracted from the program folder's population tables into `scratch`
// (the program folder is only read).
void ExtractPopulation(const fs::path& base, const fs::path& scratch, TS64runSpec& runSpec, TDialog& dialog) {
  std::array<int, 6> groups{8, 4, 20, 6, 5, 6};
  int maleTotal = 0, femaleTotal = 0;
  const bool ok = !ExtractLocalPopulationFile(0, PopulationFile(base, 0), runSpec.area, maleTotal, scratch,
                                              runSpec.maleDensities, groups, dialog)
                       .empty() &&
                  !ExtractLocalPopulationFile(1, PopulationFile(base, 1), runSpec.area, femaleTotal, scratch,
                                              runSpec.femaleDensities, groups, dialog)
                       .empty();
  runSpec.setupOk = ok;
  runSpec.maleTotal = maleTotal;
  runSpec.femaleTotal = femaleTotal;
}

int DrawChart(const TChartOptions& o) {
  const fs::path out = PictureFileName(o.out);
  if (PictureFormatOf(out) == TPictureFormat::pfUnknown)
    throw TUsageError{"--out " + o.out +
                      ": the file name must end in .png, .jpg, .jpeg or .svg (none: .png)"};
  for (const auto& [name, value] :
       {std::pair{"--y-min", o.yMin}, std::pair{"--y-max", o.yMax}, std::pair{"--x-min", o.xMin},
        std::pair{"--x-max", o.xMax}, std::pair{"--y-unit", o.yUnit}})
    if (value && !std::isfinite(*value)) throw TUsageError{std::string(name) + ": give a finite number"};
  if (o.yUnit && *o.yUnit == 0) throw TUsageError{"--y-unit: the divisor must not be 0"};
  for (const auto& [low, high, axis] : {std::tuple{o.yMin, o.yMax, "y"}, std::tuple{o.xMin, o.xMax, "x"}})
    if (low && high && !(*low < *high))
      throw TUsageError{std::string("--") + axis + "-min " + FloatToStr(*low) + " is not below --" + axis +
                        "-max " + FloatToStr(*high)};
  const auto settings = SettingsOf(o);
  const fs::path folder = o.runFolder;
  if (!fs::is_directory(folder)) throw TDataError{"Cannot find the run folder " + o.runFolder};

  TConsoleDialog dialog(stderr, false);
  TOffscreenChart chart(o.width, o.height, dialog);
  TResultPlots& plots = chart.Plots();
  plots.resultsAvailable = true;
  plots.settingOverrides = settings;

  bool drawn = false;
  if (o.kind == "population") {
    const fs::path base = ProgramFolderOf(o);
    const auto years = LoadResultGrid(folder, "Base_Prev");
    TS64runSpec runSpec = RunRecordOf(folder, *years);
    std::string scratchName = (fs::temp_directory_path() / "vantrosk-chart-XXXXXX").string();
    if (!mkdtemp(scratchName.data())) throw TDataError{"Cannot create a temporary folder"};
    const fs::path scratch = scratchName;
    try {
      ExtractPopulation(base, scratch, runSpec, dialog);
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
    const auto baseline = LoadProbabilities(folder, "baseline");
    const auto scenario = LoadProbabilities(folder, "scenario");
    const TS64runSpec runSpec = RunRecordOf(folder, *baseline);
    plots.LegendLastLine = true;
    for (const auto& [key, value] : settings)
      if (SameText(key, DrawKey::kLegendType)) plots.LegendLastLine = value == "name+weight";
    drawn = plots.drawDiseases(*baseline, *scenario, runSpec);
  } else if (o.kind == "cost-differences" || o.kind == "cumulative-cost-differences") {
    const auto costs = LoadResultGrid(folder, "Diff_Costs");
    const int row = o.kind == "cost-differences" ? kCombinedCostsRow : kCumulativeCombinedCostsRow;
    if (costs->RowCount() <= row) throw TDataError{"Diff_Costs.txt has no row " + std::to_string(row)};
    drawn = plots.DrawCostRow(*costs, row, RunRecordOf(folder, *costs));
  } else {  // row
    const auto grid = LoadResultGrid(folder, o.grid);
    drawn =
        plots.DrawDiseaseRow(*grid, RowOf(*grid, o.row.empty() ? "1" : o.row), RunRecordOf(folder, *grid));
  }
  if (!drawn) throw TDataError{"Nothing was drawn"};
  const std::string error = chart.Save(out);
  if (!error.empty()) throw TDataError{error};
  std::fprintf(stderr, "Wrote %s (%dx%d)\n", out.string().c_str(), o.width, o.height);
  return 0;
}

}  // namespace

int ChartCommand(const TChartOptions& o) {
  try {
    return DrawChart(o);
  } catch (const TUsageError& e) {
    std::fprintf(stderr, "Error: %s\n", e.text.c_str());
    return 2;
  } catch (const TDataError& e) {
    std::fprintf(stderr, "Error: %s\n", e.text.c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Error: %s\n", e.what());
    return 1;
  }
}

}  // namespace vantrosk::cli
