#pragma once
// The data-input workbook of one geographical area: four sheets ("Notes", "POPULATION DATA",
// "EXPOSURE DATA", "COSTS") built from the area's data files, framed by a dark red banner, with
// the values the user may edit in yellow cells. Sheets are built in inner coordinates and then
// framed: one column before column A and three rows before row 1 (so inner (0, 0) is B4).

#include <filesystem>
#include <string>

#include "files/ExcelFile.h"
#include "files/ExcelWorksheet.h"
#include "platform/Dialog.h"

namespace vantrosk::DataInput {

inline constexpr const char* kWorkbookFileName = "data_input.xlsm";
inline constexpr const char* kNotesSheet = "Notes";
inline constexpr const char* kPopulationSheet = "POPULATION DATA";
inline constexpr const char* kExposureSheet = "EXPOSURE DATA";
inline constexpr const char* kCostsSheet = "COSTS";

// Fill and text colours of the workbook.
inline constexpr VRAL::Excel::Colour kBannerColour{130, 36, 51};
inline constexpr VRAL::Excel::Colour kEditableColour{234, 171, 0};
inline constexpr VRAL::Excel::Colour kLabelColour{218, 215, 203};
inline constexpr VRAL::Excel::Colour kBannerTextColour{255, 255, 255};
inline constexpr VRAL::Excel::Colour kWarningTextColour{130, 36, 51};

// Number of five-year age groups of the exposure sheet (0-4 ... 70-74, 75+) and the year whose
// shares it shows.
inline constexpr int kExposureAgeGroups = 16;
inline constexpr int kExposureYear = 2015;

// Adds the frame: a column before column 0 and three rows before row 0; rows 0 and 1 and
// column 0 get the banner fill, empty banner cells a single blank.
void formatWorksheet(VRAL::Excel::Worksheet& sheet);
// Removes the frame (the first three rows and the first column).
void unformatWorksheet(VRAL::Excel::Worksheet& sheet);

// Zero-based (column, row) of a cell reference such as "B4"; throws std::runtime_error.
std::pair<int, int> CellPosition(const std::string& reference);
// "B4" for column 1, row 3.
std::string CellReference(int column, int row);

// Label of exposure age group g: "0-4" ... "70-74", "75+".
std::string AgeGroupLabel(int group);

class TDataInputWorkbook {
 public:
  // base: the program folder whose Data folder is read. Messages go to the dialog.
  TDataInputWorkbook(std::filesystem::path base, TDialog& dialog);

  VRAL::Excel::Worksheet notesToExcel() const;
  // Throws EFileError when a population file cannot be read.
  VRAL::Excel::Worksheet populationToExcel(const std::string& area) const;
  // Throws EWorkbookError when a pollutant's definition or distribution file is missing.
  VRAL::Excel::Worksheet riskFactorToExcel(const std::string& area) const;
  // Throws EWorkbookError for a missing disease list or disease file (after the message).
  VRAL::Excel::Worksheet costToExcel(const std::string& area) const;
  // The four sheets in order.
  VRAL::Excel::File Build(const std::string& area) const;

 private:
  std::filesystem::path base_;
  TDialog& dialog_;
};

}  // namespace vantrosk::DataInput
