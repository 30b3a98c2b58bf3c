#pragma once
// The text result files of a run folder as one workbook, and a workbook as plain text.

#include <filesystem>
#include <string>

#include "files/ExcelFile.h"

namespace vantrosk::VRAL::Excel {

// Fill of fixed labels and computed values in the workbooks the system writes.
inline constexpr Colour kFixedLabelFill{218, 215, 203};

// One sheet per text result file of folder ("*.txt" and "*.nhf", by name), named after the file
// (as a valid, unique sheet name); a field per cell, blanks around a number trimmed so that it is
// written as a number; the first row in the fixed-label fill. Throws EFileError when the folder
// is missing or holds no such file.
File RunFolderToWorkbook(const std::filesystem::path& folder);

// A sheet name that spreadsheet programs accept: "[]:*?/\" become "_", at most 31 characters,
// never empty, and different from taken (compared ignoring ASCII case).
std::string ValidSheetName(const std::string& wanted, const std::vector<std::string>& taken);

// Each sheet as a line "# NAME", then one line per row with the cell texts joined by tabs
// (trailing empty cells left out), then an empty line. Texts stay Windows-1252.
std::string WorkbookToText(const File& book);

}  // namespace vantrosk::VRAL::Excel
