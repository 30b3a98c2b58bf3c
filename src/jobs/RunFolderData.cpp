#include "jobs/RunFolderData.h"

#include <array>

#include "jobs/JobErrors.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/StringGrid.h"
#include "platform/TextCodec.h"
#include "platform/TextCompare.h"
#include "platform/ValueListEditor.h"
#include "results/ResultFileReader.h"
#include "riskfactors/LocalPopulation.h"

namespace vantrosk {

namespace fs = std::filesystem;

std::unique_ptr<TStringGrid> LoadRunResultGrid(const fs::path& folder, const std::string& stem) {
  const fs::path file = folder / (stem + ".txt");
  if (!fs::is_regular_file(file)) throw ERunError("Cannot find the result file " + file.string());
  auto grid = std::make_unique<TStringGrid>(1, 1);
  try {
    LoadResultFile(file, *grid);
  } catch (const EDataFileError& e) {
    throw ERunError(Cp1252ToUtf8(e.what()));
  }
  if (grid->RowCount() < 2 || grid->ColCount() < 2) throw ERunError("No results in " + file.string());
  return grid;
}

std::unique_ptr<TStringGrid> LoadRunProbabilities(const fs::path& folder, const std::string& arm) {
  const fs::path file = folder / "results.csv";
  if (!fs::is_regular_file(file)) throw ERunError("Cannot find the result file " + file.string());
  auto grid = std::make_unique<TStringGrid>(1, 1);
  try {
    LoadProbabilityGrid(file, arm, *grid);
  } catch (const EDataFileError& e) {
    throw ERunError(Cp1252ToUtf8(e.what()));
  }
  return grid;
}

TS64runSpec RunRecordOf(const fs::path& folder, const TStringGrid& years) {
  const fs::path setupFile = folder / "setupFile.nhf";
  if (!fs::is_regular_file(setupFile)) throw ERunError("Cannot find the run's setup " + setupFile.string());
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

int ResultGridRow(const TStringGrid& grid, const std::string& row) {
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
  return r >= 1 && r < grid.RowCount() ? r : -1;
}

void ExtractRunPopulation(const fs::path& base, const fs::path& scratch, TS64runSpec& runSpec,
                          TDialog& dialog) {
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

}  // namespace vantrosk
