#include "engine/SetupEditor.h"

#include <utility>

#include "engine/AreaCurrency.h"
#include "engine/ConcentrationScenario.h"
#include "engine/HelpTexts.h"
#include "engine/SetupRows.h"
#include "platform/Convert.h"
#include "platform/Dialog.h"
#include "platform/FileUtil.h"
#include "platform/FloatFormat.h"

namespace vantrosk {
namespace {

std::string Trim(const std::string& text) {
  const char* blanks = " \t";
  size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

void AddUnlessPresent(TStringList& list, const std::string& item) {
  if (list.IndexOf(item) < 0) list.Add(item);
}

}  // namespace

std::string singlePersonRiskStr(TRiskFactorType riskFactor) {
  return "single person risk[" + RiskFactorId(riskFactor) + "]";
}

std::string interventionStr(TRiskFactorType riskFactor) {
  return "intervention[" + RiskFactorId(riskFactor) + "]";
}

TSetupEditor::TSetupEditor(std::filesystem::path baseFolder, TRiskFactorType riskFactor, TDialog& dialog,
                           TStringList& inputFiles)
    : baseFolder_(std::move(baseFolder)), riskFactor_(riskFactor), dialog_(dialog), inputFiles_(inputFiles) {
  activeRiskFactors[static_cast<size_t>(riskFactor)] = true;
}

std::filesystem::path TSetupEditor::SetupFilePath() const {
  return baseFolder_ / (riskFactor_ == rf_pm25 ? "setupFile_pm25.nhf" : "setupFile_no2.nhf");
}

bool TSetupEditor::LoadSetupFile(const std::filesystem::path& file) {
  AddUnlessPresent(inputFiles_, file.string());
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    dialog_.MessageDlg("Setup file not found: " + file.string(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    return false;
  }
  TValueListEditor loaded;
  try {
    loaded.LoadFromFile(file);
  } catch (const EFileError& e) {
    dialog_.MessageDlg(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    return false;
  }
  ValueListEditor1 = std::move(loaded);
  return true;
}

void TSetupEditor::SetProps(const std::string& key, TEditStyle style, bool readOnly) {
  setItemProps(ValueListEditor1, key, style, readOnly);
}

void TSetupEditor::SetPickList(const std::string& key, std::vector<std::string> list) {
  int row = setItemProps(ValueListEditor1, key, TEditStyle::esPickList, true);
  if (row >= 0) ValueListEditor1.ItemProps(row).PickList = std::move(list);
}

int TSetupEditor::setItemProps(TValueListEditor& editor, const std::string& key, TEditStyle style,
                               bool readOnly) {
  int row = editor.FindRow(key);
  if (row < 0) return -1;
  editor.ItemProps(row).EditStyle = style;
  editor.ItemProps(row).ReadOnly = readOnly;
  return row;
}

void TSetupEditor::setEdit(TRiskFactorType /*riskFactor*/) {
  SetPickList(kKeyStartYear, StartYearPickList());
  SetPickList(kKeyStopYear, StopYearPickList());
  SetPickList(kKeyCohortGender, CohortGenderPickList());
  bool cohortDone = false;
  for (int i = 0; i < kRiskFactorCount; ++i) {
    if (!activeRiskFactors[static_cast<size_t>(i)] || (i != rf_no2 && i != rf_pm25)) continue;
    if (!cohortDone) SetPickList(kKeyCohort, CohortChoices());
    cohortDone = true;
    SetPickList(singlePersonRiskStr(static_cast<TRiskFactorType>(i)), SinglePersonRiskPickList());
    if (i == rf_no2) {
      SetPickList(kKeyNo2Intervention, InterventionPickList());
      SetPickList(kKeyRrReduction, ReductionPickList());
    } else {
      SetPickList(kKeyPm25Intervention, InterventionPickList());
    }
  }
  SetPickList(kKeyScenarioType, ScenarioTypePickList());
  setHelp(riskFactor_);
  SetProps(kKeyRiskFactor, TEditStyle::esSimple, true);
  SetPickList(kKeyDiscounting, DiscountingPickList());
  // The areas of the list are the values a user can choose; the launcher's choice is shown.
  auto areas = Areas();
  if (!areas.empty()) SetPickList(kKeyArea, std::move(areas));
  int areaRow = ValueListEditor1.FindRow(kKeyArea);
  if (areaRow >= 0) ValueListEditor1.SetValue(areaRow, LauncherAreaOrFirst());
  currencyArea_.reset();  // the files may have changed since the last setup
}

const std::string& TSetupEditor::Currency() const {
  std::string area = Value(kKeyArea);
  if (currencyArea_ != area) {
    currency_ = AreaCurrency(baseFolder_, riskFactor_, area);
    currencyArea_ = std::move(area);
  }
  return currency_;
}

int TSetupEditor::FindRow(const std::string& key) const {
  const int row = ValueListEditor1.FindRow(key);
  return row >= 0 ? row : ValueListEditor1.FindRow(CostRowKey(key));
}

std::string TSetupEditor::Caption(int row) const {
  return SetupRowCaption(ValueListEditor1.Key(row), Currency());
}

void TSetupEditor::setHelp(TRiskFactorType riskFactor) {
  auto file = CommentFilePath(baseFolder_, riskFactor);
  if (FillComments(file, ValueListEditor1.RowCount(), CommentGrid))
    AddUnlessPresent(inputFiles_, file.string());
}

int TSetupEditor::IndexInPickList(const std::string& key, const std::string& value) const {
  int row = ValueListEditor1.FindRow(key);
  if (row < 0) return -1;
  const auto& list = ValueListEditor1.ItemProps(row).PickList;
  for (size_t i = 0; i < list.size(); ++i)
    if (SameText(list[i], value)) return static_cast<int>(i);
  return -1;
}

void TSetupEditor::ResetToDefault() {
  if (LoadSetupFile(SetupFilePath())) setEdit(riskFactor_);
}

std::string TSetupEditor::NumericValueError(const std::string& key, const std::string& value) {
  const std::string meaning = NumericRowMeaning(key);
  double number = 0;
  if (meaning.empty()) return {};
  if (!TryStrToFloat(value, number))
    return "\"" + value + "\" is not a number: \"" + key + "\" takes " + meaning;
  double lowest = 0, highest = 0;
  if (NumericRowRange(key, lowest, highest) && !(number >= lowest && number <= highest))
    return "\"" + value + "\" is outside the range of \"" + key + "\": from " + FloatToStr(lowest) + " to " +
           FloatToStr(highest) + " (" + meaning + ")";
  return {};
}

std::string TSetupEditor::RowValueError(int row, const std::string& value) const {
  // The caption needs the area's currency: it is only read for a message.
  if (NumericValueError(ValueListEditor1.Key(row), value).empty()) return {};
  return NumericValueError(Caption(row), value);
}

std::string TSetupEditor::CheckNumericRows() const {
  for (int row = 0; row < ValueListEditor1.RowCount(); ++row) {
    std::string error = RowValueError(row, ValueListEditor1.Value(row));
    if (!error.empty()) return error;
  }
  return {};
}

bool TSetupEditor::ValueListEditor1Validate(int row, const std::string& previous) {
  if (row < 0 || row >= ValueListEditor1.RowCount()) return true;
  const std::string numeric = RowValueError(row, ValueListEditor1.Value(row));
  if (!numeric.empty()) {
    dialog_.MessageDlg(numeric, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    ValueListEditor1.SetValue(row, previous);
    return false;
  }
  if (!SameText(ValueListEditor1.Key(row), kKeyRrReduction)) return true;
  double value = 0;
  if (TryStrToFloat(ValueListEditor1.Value(row), value)) return true;
  dialog_.MessageDlg("The value you entered cannot be converted to a valid percentage.", TMsgDlgType::mtError,
                     {TMsgDlgBtn::mbOK});
  ValueListEditor1.SetValue(row, "0");
  return false;
}

bool TSetupEditor::ChooseValue(const std::string& key, const std::string& value, std::string& error) {
  int row = FindRow(key);
  if (row < 0 || ValueListEditor1.Key(row) == kSeparatorKey) {
    error = "The setup has no row \"" + key + "\"";
    return false;
  }
  const TItemProp& props = ValueListEditor1.ItemProps(row);
  std::string chosen = value;
  // The scenario type also goes by its short name ("lower-by").
  if (TScenarioType type; SameText(ValueListEditor1.Key(row), kKeyScenarioType) &&
                          ScenarioTypeOf(value, type) &&
                          value != ScenarioTypePickList()[static_cast<size_t>(type)])
    return ChooseValue(key, ScenarioTypePickList()[static_cast<size_t>(type)], error);
  if (props.EditStyle == TEditStyle::esPickList && !props.PickList.empty()) {
    const std::string* match = nullptr;
    for (const auto& entry : props.PickList)
      if (SameText(entry, value)) match = &entry;
    if (!match)
      for (const auto& entry : props.PickList)
        if (SameText(Trim(entry), Trim(value))) match = &entry;
    // A number is taken in the pick list's own form: "0" chooses "0.0", "3.50" chooses "3.5".
    double number = 0, offered = 0;
    if (!match && TryStrToFloat(Trim(value), number))
      for (const auto& entry : props.PickList)
        if (TryStrToFloat(entry, offered) && offered == number) match = &entry;
    if (!match) {
      const auto& list = props.PickList;
      std::string offered;
      if (list.size() <= 12) {
        for (const auto& entry : list) offered += (offered.empty() ? "\"" : ", \"") + entry + "\"";
      } else {
        offered = "\"" + list.front() + "\" to \"" + list.back() + "\" (" + std::to_string(list.size()) +
                  " values)";
      }
      error = QuotedValue(value) + " is not an allowed value of \"" + Caption(row) + "\"; choose one of " +
              offered;
      return false;
    }
    chosen = *match;
  } else if (props.ReadOnly) {
    error = "The setup row \"" + Caption(row) + "\" cannot be changed";
    return false;
  } else if (value.find_first_of("\r\n") != std::string::npos) {
    // The setup is saved as one key=value line per row; a line break would add rows.
    error = "The value of \"" + Caption(row) + "\" must be a single line";
    return false;
  } else if (error = RowValueError(row, value); !error.empty()) {
    return false;
  }
  ValueListEditor1.SetValue(row, chosen);
  ValueListEditor1Validate(row);
  return true;
}

std::vector<std::string> TSetupEditor::Areas() const {
  std::vector<std::string> areas;
  TStringList lines;
  try {
    lines.LoadFromFile(baseFolder_ / "Data" / "GeographicalAreas.txt");
  } catch (const EFileError&) {
    return areas;
  }
  for (const auto& line : lines)
    if (!line.empty()) areas.push_back(line);
  return areas;
}

std::string TSetupEditor::LauncherAreaOrFirst() const {
  if (!launcherArea.empty()) return launcherArea;
  auto areas = Areas();
  return areas.empty() ? std::string() : areas.front();
}

}  // namespace vantrosk
