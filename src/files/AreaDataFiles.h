#pragma once
// The data files of one geographical area that the data-input workbook shows and edits: the two
// population tables, each pollutant's risk-factor definition with its exposure distribution
// (".ab") file, and each pollutant's disease list with its disease files. Read-only helpers
// shared by the workbook writer and its read-back.

#include <array>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/Disease.h"
#include "model/RiskFactors.h"
#include "platform/Dialog.h"
#include "riskfactors/FileData.h"

namespace vantrosk::DataInput {

// Something in the area's data or in the workbook prevents the round trip; no file was changed.
class EWorkbookError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A text file as lines, each with its own line ending ("\r\n", "\n", "\r" or "" for a last
// line without one), so that a file can be written back with only chosen lines changed.
struct TTextLines {
  struct TLine {
    std::string text;
    std::string ending;
  };
  std::vector<TLine> lines;

  // Splits at CR LF, LF and lone CR, like TStringList (a final ending adds no empty line).
  static TTextLines Parse(const std::string& bytes);
  static TTextLines Load(const std::filesystem::path& file);  // throws EFileError
  std::string Text() const;
  int Count() const { return static_cast<int>(lines.size()); }
  // The text of line i (no ending).
  const std::string& operator[](int i) const { return lines[static_cast<size_t>(i)].text; }
  // Replaces the text of line i, keeping its ending.
  void Set(int i, std::string text) { lines[static_cast<size_t>(i)].text = std::move(text); }
};

// Fields of a tab-delimited line.
std::vector<std::string> SplitTabs(const std::string& line);
std::string JoinTabs(const std::vector<std::string>& fields);

// One pollutant's block on the exposure sheet and its folder below base/Data.
struct TPollutantBlock {
  TRiskFactorType riskFactor;
  const char* folder;  // "NO2" or "PM2_5"
  const char* title;   // "NO2" or "PM2.5"
  TMeasure measure;    // NO2M or PM25M
  float lowLimit;      // µg/m³: upper bound of the low exposure group
  float highLimit;     // µg/m³: lower bound of the high exposure group
  int rowOffset;       // inner row of the block's title: 0 and 20
};
const std::array<TPollutantBlock, 2>& PollutantBlocks();

// base/Data/MalesByAgebyCountryStudy.txt and base/Data/FemalesByAgebyCountryStudy.txt.
std::filesystem::path MalePopulationFile(const std::filesystem::path& base);
std::filesystem::path FemalePopulationFile(const std::filesystem::path& base);
// base/Data/<NO2|PM2_5>/<area>.
std::filesystem::path PollutantFolder(const std::filesystem::path& base, const TPollutantBlock& block,
                                      const std::string& area);

// Index of the header field equal to area, -1 when none is.
int FindAreaColumn(const std::string& headerLine, const std::string& area);

// An area's exposure distribution of one pollutant: the definition found in the pollutant's
// folder and its dynamic distribution file, taken from the definition's own folder (the file
// names stored in a definition go stale when the data folder is copied).
struct TExposureSource {
  std::filesystem::path rfaFile;
  std::filesystem::path abFile;
  std::unique_ptr<TFileData> data;
};
// Throws EWorkbookError when the folder holds no definition or its distribution file is missing.
// Does not rewrite the definition.
TExposureSource LoadExposureSource(const std::filesystem::path& base, const TPollutantBlock& block,
                                   const std::string& area);

// A disease of a disease list with the file it was loaded from.
struct TListedDisease {
  std::filesystem::path file;
  std::unique_ptr<TDisease> disease;
};
// Loads every disease named in listFile (each file beside the list, only the name part of a line
// counts; blank lines are skipped) with only the pollutant active. A missing list: the message
// "Disease list not found at: " + path, then EWorkbookError "Batch file not found". A missing
// disease file: "File not found: " + path, then EWorkbookError "File not found". A malformed
// disease file: EWorkbookError naming the file and line.
std::vector<TListedDisease> getDiseaseList(const std::filesystem::path& listFile, TRiskFactorType riskFactor,
                                           TDialog& dialog);

// The four costs per case in workbook column order (primary care, secondary care, medication,
// social care) and the cost types they come from: direct, absenteeism, indirect, social care.
inline constexpr std::array<TCostType, 4> kWorkbookCostTypes = {ct_costs, ct_AB, ct_IC, ct_SC};

// Cost value as the workbook shows it: the float's shortest decimal form, with 6 decimals.
std::string WorkbookNumber(float value);

}  // namespace vantrosk::DataInput
