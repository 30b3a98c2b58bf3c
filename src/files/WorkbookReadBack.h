#pragma once
// Reading the edited data-input workbook back into the area's data files: population counts
// into the two population tables, exposure shares into each pollutant's distribution (".ab")
// file, costs per case into the disease files. The whole workbook is checked first and every
// change is planned in memory; Commit then writes all files or none, keeping a copy of each
// replaced file under base/Data/.backup/<UTC time stamp>/. Only edited values are written:
// every other byte of a file, its line endings included, stays as it was.

#include <filesystem>
#include <string>
#include <vector>

#include "files/AreaDataFiles.h"
#include "files/ExcelFile.h"
#include "platform/Dialog.h"

namespace vantrosk::DataInput {

// One changed value of a data file.
struct TFieldChange {
  std::string field;  // what the value is, e.g. "England, age 42" or "CostPerCasePerYear"
  std::string oldValue;
  std::string newValue;
};

// A data file with its content when read and its planned content.
struct TFileChange {
  std::filesystem::path file;
  std::string oldBytes;
  std::string newBytes;
  std::vector<TFieldChange> fields;
};

// Exposure-group shares (0..1) of one age group and sex.
struct TExposureShares {
  double low = 0, medium = 0, high = 0;
  bool rescaled = false;  // low + medium left no high share: both became their shares of the sum
};

// A row of the exposure sheet whose low and medium shares were rescaled on the way in.
struct TRescaledShares {
  std::string row;         // e.g. "NO2 0-4 males"
  std::string cells;       // e.g. "Sheet \"EXPOSURE DATA\", cells C7:D7"
  double sumPercent = 0;   // low + medium as read, in %
  TExposureShares shares;  // as written, 0..1
};
// The shares of low and medium percentages (parsed and divided by 100 in single precision,
// high the rest) with every share kept at least 0.00001, so that ln(medium / low) and
// ln(high / low) are finite: a low (medium) share at or below the floor becomes the floor and
// the other is reduced by 0.000005; a high share at or below it makes low and medium their
// shares of the sum less 0.000005 each (and marks them rescaled).
TExposureShares FloorShares(float lowPercent, float mediumPercent);

class TWorkbookReadBack {
 public:
  TWorkbookReadBack(std::filesystem::path base, std::string area, TDialog& dialog);

  // Checks sheets 2 to 4 of the workbook against the area's data files and plans the changes.
  // False when something is wrong; Errors() then names each sheet and cell, or the data file
  // that could not be read. An edited row of exposure shares whose shares sum to 0 is wrong.
  bool Read(const VRAL::Excel::File& book);
  // The three readers; each takes its sheet as loaded (framed). Problems go to Errors().
  void excelToPopulation(VRAL::Excel::Worksheet sheet);
  void excelToRF(VRAL::Excel::Worksheet sheet);
  void excelToCost(VRAL::Excel::Worksheet sheet);

  // Files whose content changes, in the order first touched.
  std::vector<TFileChange> Changes() const;
  // The written rows of exposure shares that were rescaled because low + medium was 100 % or
  // more, in sheet order.
  const std::vector<TRescaledShares>& Rescaled() const { return rescaled_; }
  const std::vector<std::string>& Errors() const { return errors_; }

  // Writes every planned change, all or nothing: the files must still hold what was read; a
  // copy of each goes to the backup folder first; new contents are written beside the files
  // and then renamed over them (renames already done are undone when one fails). Returns the
  // backup folder, empty when nothing changes. Throws EWorkbookError when nothing was written.
  std::filesystem::path Commit();

 private:
  struct TPending {
    std::filesystem::path file;
    std::string oldBytes;
    TTextLines lines;
    std::vector<TFieldChange> fields;
  };
  TPending& Pending(const std::filesystem::path& file);
  void Error(const std::string& sheet, int innerColumn, int innerRow, const std::string& what);

  std::filesystem::path base_;
  std::string area_;
  TDialog& dialog_;
  std::vector<TPending> pending_;
  std::vector<std::string> errors_;
  std::vector<TRescaledShares> rescaled_;
};

// "Sheet \"COSTS\", cell D6" for an inner position of a framed sheet.
std::string CellName(const std::string& sheet, int innerColumn, int innerRow);

}  // namespace vantrosk::DataInput
