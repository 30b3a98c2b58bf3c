#pragma once
// A finished run read back from its folder: its result files as grids, the run record its charts
// are titled with, and the area's population from its program folder. For the commands that
// draw a run after it ended.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/RunSpec.h"

namespace vantrosk {

class TDialog;
class TStringGrid;

// The result file <folder>/<stem>.txt as a grid. Throws ERunError when the file is missing,
// malformed (naming file and line) or holds no results.
std::unique_ptr<TStringGrid> LoadRunResultGrid(const std::filesystem::path& folder, const std::string& stem);

// One arm ("baseline", "scenario") of the run folder's results.csv as a probability grid.
// Throws ERunError when the file is missing or malformed.
std::unique_ptr<TStringGrid> LoadRunProbabilities(const std::filesystem::path& folder,
                                                  const std::string& arm);

// The run record as far as chart titles need it, from the run's saved setup and the years of a
// result grid. Throws ERunError when the run folder has no saved setup.
TS64runSpec RunRecordOf(const std::filesystem::path& folder, const TStringGrid& years);

// The row of a result grid named by `row`: its number (1 is the first row below the years) or
// its title, with or without the arm's "[B] " prefix, ignoring case. -1 when none.
int ResultGridRow(const TStringGrid& grid, const std::string& row);

// The densities of the run record's area, extracted from base's population tables into
// `scratch` (base is only read); sets the totals, and setupOk when both sexes were extracted.
void ExtractRunPopulation(const std::filesystem::path& base, const std::filesystem::path& scratch,
                          TS64runSpec& runSpec, TDialog& dialog);

}  // namespace vantrosk
