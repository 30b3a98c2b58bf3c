#pragma once
// The setup page of the main window as a model: the key/value editor of run parameters with
// its pick lists, the comments column beside it, "Reset to default" and the validation of
// typed values. The window shows it; the run reads the chosen values by key.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/RiskFactors.h"
#include "platform/StringGrid.h"
#include "platform/StringList.h"
#include "platform/ValueListEditor.h"

namespace vantrosk {

class TDialog;

class TSetupEditor {
 public:
  // inputFiles: the run's list of input files, to which the setup and comment files are added.
  TSetupEditor(std::filesystem::path baseFolder, TRiskFactorType riskFactor, TDialog& dialog,
               TStringList& inputFiles);

  // base/setupFile_no2.nhf or base/setupFile_pm25.nhf.
  std::filesystem::path SetupFilePath() const;
  // As the launcher opens a pollutant: when the file exists, clear the editor and load it; add
  // the path to the input files. A missing file is reported and leaves the editor as it was.
  bool LoadSetupFile(const std::filesystem::path& file);
  // Gives the rows their edit styles, read-only flags and pick lists for the active factors,
  // fills the comments column and sets "geographical area" to the launcher's area.
  void setEdit(TRiskFactorType riskFactor);
  // Sets the edit style and read-only flag of the key's row; returns the row, -1 when the
  // setup has no such row (nothing changes then).
  static int setItemProps(TValueListEditor& editor, const std::string& key, TEditStyle style, bool readOnly);
  // Position of value in the key's pick list, ignoring case; -1 when absent.
  int IndexInPickList(const std::string& key, const std::string& value) const;
  // "Reset to default": reload the pollutant's setup file and run setEdit again.
  void ResetToDefault();
  // Checks the value the user typed into a row. A "% reduction applied to RR" that is not a
  // number is reported and set to "0"; a cost, sensitivity or health-discounting value that is
  // not a number is reported and set back to `previous`. Returns false then.
  bool ValueListEditor1Validate(int row, const std::string& previous = "0");
  // Empty when the value suits the row; else why not (a numeric row given a non-number).
  static std::string NumericValueError(const std::string& key, const std::string& value);
  // The first numeric row of the setup whose value is not a number, as NumericValueError says;
  // empty when every one is (a setup file may hold anything).
  std::string CheckNumericRows() const;
  // Sets a value as a user choosing it would: the key is matched ignoring case; a pick-list row
  // takes only an entry of its list (matched ignoring case and surrounding blanks, stored as
  // listed); a read-only row without a list cannot be changed; a value holds no line break.
  // On refusal `error` says why.
  bool ChooseValue(const std::string& key, const std::string& value, std::string& error);
  // The row's key as the user sees it: the place of the currency in a cost row's key shows the
  // area's currency (see SetupRowCaption); the stored key stays as it is.
  std::string Caption(int row) const;
  // The currency of the chosen area's disease costs (Windows-1252), "?" when its files name none:
  // read from the disease files of the area the "geographical area" row holds when first asked
  // for after setEdit or a change of area (a run that shows no caption reads no costs for it).
  const std::string& Currency() const;
  // The row of a key, matched ignoring case; a cost row also by the caption the user sees
  // ("... (\xA3)"). -1 when absent.
  int FindRow(const std::string& key) const;
  // Value of a setup row (found as FindRow does); empty when absent.
  std::string Value(const std::string& key) const {
    const int row = FindRow(key);
    return row >= 0 ? ValueListEditor1.Value(row) : std::string();
  }

  // The areas of base/Data/GeographicalAreas.txt, in file order (empty lines left out).
  std::vector<std::string> Areas() const;
  // The launcher's selected area, or the first area of the list when none was selected.
  std::string LauncherAreaOrFirst() const;
  // Fills the comments column from the pollutant's comment file.
  void setHelp(TRiskFactorType riskFactor);

  TValueListEditor ValueListEditor1;                       // the setup rows
  TStringGrid CommentGrid{1, 0};                           // one comment per setup row
  std::array<bool, kRiskFactorCount> activeRiskFactors{};  // copied from the launcher
  std::string launcherArea;                                // area selected in the launcher; empty when none

 private:
  void SetPickList(const std::string& key, std::vector<std::string> list);
  // NumericValueError of a row's value, naming the row by its caption.
  std::string RowValueError(int row, const std::string& value) const;
  void SetProps(const std::string& key, TEditStyle style, bool readOnly);

  std::filesystem::path baseFolder_;
  TRiskFactorType riskFactor_;
  TDialog& dialog_;
  TStringList& inputFiles_;
  mutable std::optional<std::string> currencyArea_;  // the area currency_ was read for
  mutable std::string currency_ = "?";
};

// "single person risk[" + code name + "]" and "intervention[" + code name + "]".
std::string singlePersonRiskStr(TRiskFactorType riskFactor);
std::string interventionStr(TRiskFactorType riskFactor);

}  // namespace vantrosk
